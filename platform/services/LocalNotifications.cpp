/*
 * Keeps a schedule of notifications in memory and mirrors it to a JSON file. The public calls go
 * through EnsureLoaded, which reads the file once and drops entries whose time has passed; changes
 * are then written back by Save. Ids come from a counter stored with the list, so they carry on
 * across runs. Nothing here displays a notification: entries wait in the list until they are
 * cancelled or fall due and are dropped.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/IsoTime.h"

namespace engine {
namespace {

// Missing texts become empty strings, but a missing fireTime still fails, because Parse rejects
// the empty string. Each problem is thrown as a LoadError naming the entry, for Load to catch.
ScheduledNotification ReadEntry(const Json& j, const std::string& where) {
  auto text = [&](const char* key) -> std::string {
    if (!j.contains(key)) return "";
    if (!j[key].is_string()) throw LoadError(where + ": \"" + key + "\": expected a string");
    return j[key].get<std::string>();
  };
  if (!j.is_object()) throw LoadError(where + ": expected an object");
  if (!j.contains("id") || !j["id"].is_number_integer())
    throw LoadError(where + ": \"id\": expected a whole number");
  ScheduledNotification n;
  n.id = j["id"].get<int>();
  n.title = text("title");
  n.text = text("text");
  n.smallIcon = text("smallIcon");
  n.largeIcon = text("largeIcon");
  n.customData = text("data");
  auto fire = IsoTime::Parse(text("fireTime"));
  if (!fire)
    throw LoadError(where + ": \"fireTime\": expected an ISO-8601 time such as 2026-12-28T19:00:00+01:00");
  n.fireTime = *fire;
  return n;
}

// The keys must match those ReadEntry looks up. The fire time is written to the second, which
// loses nothing because Send schedules on whole seconds.
Json WriteEntry(const ScheduledNotification& n) {
  return {{"id", n.id},
          {"title", n.title},
          {"text", n.text},
          {"fireTime", IsoTime::Local(n.fireTime)},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"data", n.customData}};
}

// Keeps a file that could not be read next to where it was, under a name not yet taken.
void MoveAside(const std::string& path) {
  std::error_code ec;
  std::string target = path + ".unreadable";
  // Tries .unreadable, then .unreadable-2, .unreadable-3 and so on, so earlier rejected files are
  // not overwritten.
  for (int i = 2; std::filesystem::exists(target, ec); ++i)
    target = path + ".unreadable-" + std::to_string(i);
  std::filesystem::rename(path, target, ec);
  LogF("notifications: the schedule was moved aside to ", target);
}

}  // namespace

LocalNotifications::LocalNotifications(ServiceContext& context) : context_(context) {}

std::string LocalNotifications::FilePath() const {
  return context_.UserDataFile("notifications.json");
}

void LocalNotifications::Initialize(bool cancelPending) {
  initialized_ = true;
  // Forces a fresh read, replacing whatever list was in memory. The file is read even when
  // everything is to be cancelled, because the id counter comes from it.
  loaded_ = false;
  EnsureLoaded();
  if (cancelPending) CancelAll();
}

void LocalNotifications::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a missing or rejected file is not tried again on each call; the
  // schedule then simply starts empty.
  loaded_ = true;
  Load();
  size_t before = scheduled_.size();
  DropPassed();
  if (scheduled_.size() != before) Save();
}

void LocalNotifications::Load() {
  scheduled_.clear();
  std::string path = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  try {
    Json j = ReadJsonFile(path);
    if (!j.is_object() || !j.contains("notifications") || !j["notifications"].is_array())
      throw LoadError(path + ": expected {\"notifications\": [...]}");
    // Entries are collected apart and moved over only when all have been read. One bad entry
    // therefore rejects the whole file instead of leaving half a schedule.
    std::vector<ScheduledNotification> read;
    int maxId = 0;
    for (size_t i = 0; i < j["notifications"].size(); ++i) {
      read.push_back(ReadEntry(j["notifications"][i], path + ": notifications[" + std::to_string(i) + "]"));
      maxId = std::max(maxId, read.back().id);
    }
    scheduled_ = std::move(read);
    // The counter never falls to an id in use: with ids 3 and 7, a stored nextId of 5 gives 8,
    // while 12 stays 12. Without entries or a stored value it is 1.
    nextId_ = std::max(maxId + 1,
                       j.contains("nextId") && j["nextId"].is_number_integer() ? j["nextId"].get<int>() : 1);
  } catch (const LoadError& e) {
    LogF("notifications: ", e.what());
    // Moved out of the way because the next Save writes to this path and would replace the file's
    // contents.
    MoveAside(path);
  }
}

void LocalNotifications::Save() {
  Json list = Json::array();
  for (const auto& n : scheduled_) list.push_back(WriteEntry(n));
  Json j = {{"nextId", nextId_}, {"notifications", std::move(list)}};
  // Written beside and renamed over, so a crash mid-write never leaves half a schedule.
  std::string path = FilePath();
  std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename. If writing fails, the return leaves the
    // previous schedule file as it was.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
      LogF("notifications: cannot write ", temp, "; the schedule is kept in memory only");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) LogF("notifications: cannot replace ", path, ": ", ec.message());
}

// An entry due exactly now counts as passed. This changes only the list; callers that may not save
// anyway compare sizes to see whether they must.
void LocalNotifications::DropPassed() {
  auto now = context_.Now();
  auto passed = [&](const ScheduledNotification& n) {
    if (n.fireTime > now) return false;
    LogF("notifications: '", n.title, "' was due at ", IsoTime::Local(n.fireTime), "; dropped");
    return true;
  };
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), passed), scheduled_.end());
}

// Returns the new id, or -1 for a negative delay, which is refused before an id is used up.
int LocalNotifications::Send(const NotificationRequest& r) {
  if (r.hours < 0 || r.minutes < 0 || r.seconds < 0) {
    LogF("notifications: '", r.title, "' has a negative delay (", r.hours, " h ", r.minutes, " min ",
         r.seconds, " s); not scheduled");
    return -1;
  }
  if (!initialized_) LogF("notifications: '", r.title, "' sent before Initialize");
  EnsureLoaded();
  DropPassed();
  ScheduledNotification n;
  n.id = nextId_++;
  n.title = r.title;
  n.text = r.text;
  n.smallIcon = r.smallIcon;
  n.largeIcon = r.largeIcon;
  n.customData = r.customData;
  // Now is cut to the whole second first: at 12:00:00.7, a delay of 1 h 30 min gives 13:30:00.
  n.fireTime = std::chrono::floor<std::chrono::seconds>(context_.Now()) + std::chrono::hours(r.hours) +
               std::chrono::minutes(r.minutes) + std::chrono::seconds(r.seconds);
  LogF("notifications: '", n.title, "' scheduled for ", IsoTime::Local(n.fireTime));
  int id = n.id;
  scheduled_.push_back(std::move(n));
  // Earliest first; being stable, the sort keeps entries with equal times in the order they were
  // sent.
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  Save();
  return id;
}

void LocalNotifications::CancelAll() {
  // Loading first matters even though the list is cleared: Save writes nextId_ too, and without
  // the stored value old ids would be handed out again.
  EnsureLoaded();
  scheduled_.clear();
  Save();
}

// Time moves on between calls, so passed entries are dropped here as well, and this query can
// rewrite the file. The caller gets a copy, and changing it does not affect the schedule.
std::vector<ScheduledNotification> LocalNotifications::Pending() {
  EnsureLoaded();
  size_t before = scheduled_.size();
  DropPassed();
  if (scheduled_.size() != before) Save();
  return scheduled_;
}

}  // namespace engine
