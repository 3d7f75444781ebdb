/*
 * Records analytics calls as JSON lines. Each event method builds an object and hands it to
 * Record, which stamps it, appends it to the file and keeps it in memory. Remote values are served
 * from the context once a task queued by Initialize has set the ready flag; until then callers get
 * their defaults. Events sent before Initialize are logged as early but still recorded.
 */
#include "platform/services/LocalAnalytics.h"

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/IsoTime.h"

namespace engine {

std::string ProgressionStatusName(ProgressionStatus status) {
  return EnumName(status);
}

LocalAnalytics::LocalAnalytics(ServiceContext& context) : context_(context) {}

std::string LocalAnalytics::FilePath() const {
  return context_.UserDataFile("analytics.jsonl");
}

void LocalAnalytics::Initialize() {
  if (initialized_) return;
  // Set before the first Record, which would otherwise report session_start as sent too early.
  initialized_ = true;
  Record({{"event", "session_start"}});
  int frames = context_.config.analyticsRemoteReadyAfterFrames;
  if (frames < 0) {
    Log("analytics: initialised; the remote configuration is set never to become ready");
    return;
  }
  // The task captures this and runs some frames later, so it is tied to alive_, which this object
  // owns.
  context_.queue.Post(WhileAlive(alive_, [this] { remoteReady_ = true; }), frames);
}

std::string LocalAnalytics::GetRemoteConfigValue(const std::string& key, const std::string& defaultValue) {
  return remoteReady_ ? context_.remote.GetString(key, defaultValue) : defaultValue;
}

void LocalAnalytics::SetCustomDimension01(const std::string& value) {
  // Kept for the getter only; later event lines do not repeat it.
  dimension01_ = value;
  Record({{"event", "custom_dimension"}, {"index", 1}, {"value", value}});
}

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                         const std::string& progression02, const std::string& progression03,
                                         std::optional<int> score) {
  if (progression01.empty()) {
    Log("analytics: a progression event needs its first progression name; dropped");
    return;
  }
  Json e = {
      {"event", "progression"}, {"status", ProgressionStatusName(status)}, {"progression01", progression01}};
  if (!progression02.empty()) e["progression02"] = progression02;
  if (!progression03.empty()) e["progression03"] = progression03;
  // Tests presence, not value, so a score of 0 is written.
  if (score) e["score"] = *score;
  Record(std::move(e));
}

void LocalAnalytics::AddDesignEvent(const std::string& eventId, std::optional<double> value) {
  if (eventId.empty()) {
    Log("analytics: a design event needs an event id; dropped");
    return;
  }
  Json e = {{"event", "design"}, {"eventId", eventId}};
  if (value) e["value"] = *value;
  Record(std::move(e));
}

void LocalAnalytics::EndSession() {
  if (initialized_) Record({{"event", "session_end"}});
}

void LocalAnalytics::Record(Json event) {
  // The event must be an object with a string under "event".
  if (!initialized_) LogF("analytics: '", event["event"].get<std::string>(), "' sent before Initialize");
  Json line = {{"time", IsoTime::Utc(context_.Now())}};
  if (auto* rt = Runtime::Current()) line["frame"] = rt->Time().frameCount;
  // The caller's fields are merged last, so an event with its own "time" or "frame" overrides the
  // stamp.
  line.update(event);
  std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
  // Indent -1 keeps the object on one line. Invalid UTF-8 is replaced, since dump would throw on
  // it by default.
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out.flush();
  // The flush above brings buffered write errors out before this test. Only the first failure is
  // logged, but later events still try the file.
  if (!out && !writeFailed_) {
    writeFailed_ = true;
    LogF("analytics: cannot write ", FilePath(), "; events are kept in memory only");
  }
  events_.push_back(std::move(line));
}

}  // namespace engine
