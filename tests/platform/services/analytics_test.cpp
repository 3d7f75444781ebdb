#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/IsoTime.h"
#include "platform/services/LocalAnalytics.h"
#include "tests/platform/services/ServicesFixture.h"

using namespace engine;

namespace {

class AnalyticsTest : public services_testing::ServicesTest {
 protected:
  // A missing file gives an empty list, because getline fails at once on a stream that did not
  // open.
  std::vector<Json> FileLines() {
    std::vector<Json> lines;
    std::ifstream in(userData_->file("analytics.jsonl"));
    std::string line;
    while (std::getline(in, line)) lines.push_back(Json::parse(line));  // throws on a line that is not JSON
    return lines;
  }
};

TEST_F(AnalyticsTest, EventsAreAppendedAsOneJsonObjectPerLineWithTheirFields) {
  AnalyticsService& a = Services::Analytics();
  a.Initialize();
  // Three frames run first so that the frame field has a known value, checked below as 3.
  Frames(3);
  a.SetCustomDimension01("Control Group A");
  a.AddProgressionEvent(ProgressionStatus::Complete, "level_4", "world_1", "", 120);
  a.AddProgressionEvent(ProgressionStatus::Start, "level_5");
  a.AddDesignEvent("skin_unlocked:skin_3");
  a.AddDesignEvent("player_exit_advanced:Gameplay:LEVEL 4:0.4", 0.5);

  std::vector<Json> lines = FileLines();
  // One session_start from Initialize plus the five calls above.
  ASSERT_EQ(lines.size(), 6u);
  for (const Json& l : lines) {
    auto stamp = IsoTime::Parse(l.at("time").get<std::string>());
    ASSERT_TRUE(stamp.has_value()) << l.dump();
    // The fixture's clock stands still, so each stamp must match it exactly after the trip through
    // text.
    EXPECT_EQ(*stamp, now);
  }
  EXPECT_EQ(lines[0]["event"], "session_start");
  EXPECT_EQ(lines[1]["event"], "custom_dimension");
  EXPECT_EQ(lines[1]["index"], 1);
  EXPECT_EQ(lines[1]["value"], "Control Group A");
  EXPECT_EQ(lines[1]["frame"], 3);
  EXPECT_EQ(lines[2]["event"], "progression");
  EXPECT_EQ(lines[2]["status"], "Complete");
  EXPECT_EQ(lines[2]["progression01"], "level_4");
  EXPECT_EQ(lines[2]["progression02"], "world_1");
  // An empty name leaves its key out of the line altogether.
  EXPECT_FALSE(lines[2].contains("progression03"));
  EXPECT_EQ(lines[2]["score"], 120);
  EXPECT_EQ(lines[3]["status"], "Start");
  // No score was given, so the key is absent; a written 0 would look like a real score.
  EXPECT_FALSE(lines[3].contains("score"));
  EXPECT_EQ(lines[4]["event"], "design");
  EXPECT_EQ(lines[4]["eventId"], "skin_unlocked:skin_3");
  EXPECT_FALSE(lines[4].contains("value"));
  // The id is kept as given, with its colons, spaces and dot.
  EXPECT_EQ(lines[5]["eventId"], "player_exit_advanced:Gameplay:LEVEL 4:0.4");
  EXPECT_EQ(lines[5]["value"], 0.5);
  // What the file holds is what the service keeps in memory.
  EXPECT_EQ(Services::LocalAnalyticsService()->Events(), lines);
  EXPECT_EQ(Services::LocalAnalyticsService()->CustomDimension01(), "Control Group A");
}

TEST_F(AnalyticsTest, TheLogGrowsAcrossRunsAndTheSessionEndsAtQuit) {
  Services::Analytics().Initialize();
  Services::Analytics().Initialize();  // once only
  Services::Analytics().AddDesignEvent("first_run");
  // The quit has to come while the first runtime still exists; the session_end in the expected
  // list stands for it.
  rt().SendApplicationQuit();
  // make_unique runs before the assignment drops the old object, so without this reset two
  // runtimes would exist at once.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>();
  // A new runtime starts with fresh services, so the configuration is given again; the user-data
  // folder is the same, and the log is continued.
  Configure(BaseConfig());
  Services::Analytics().Initialize();
  Services::Analytics().AddDesignEvent("second_run");
  std::vector<std::string> events;
  for (const Json& l : FileLines())
    events.push_back(l["event"].get<std::string>() +
                     (l.contains("eventId") ? ":" + l["eventId"].get<std::string>() : ""));
  // The second session has no session_end because the file is read while that session is still
  // open.
  EXPECT_EQ(events, (std::vector<std::string>{"session_start", "design:first_run", "session_end",
                                              "session_start", "design:second_run"}));
}

TEST_F(AnalyticsTest, EventsWithoutANameAreDroppedWithALogLine) {
  LogCapture log;
  Services::Analytics().Initialize();
  Services::Analytics().AddDesignEvent("");
  Services::Analytics().AddProgressionEvent(ProgressionStatus::Fail, "");
  // Only the session_start line is left, and each of the two refused events logs its own message.
  EXPECT_EQ(FileLines().size(), 1u);
  EXPECT_EQ(log.Count("dropped"), 2);
}

TEST_F(AnalyticsTest, AnUnwritableLogKeepsEventsInMemoryAndSaysSoOnce) {
  ServiceConfig c = BaseConfig();
  c.userDataDir = userData_->file("not-a-folder/deeper");
  Configure(c);
  LogCapture log;
  Services::Analytics().Initialize();
  Services::Analytics().AddDesignEvent("kept");
  // Two events fail to reach the file, session_start and the design event, but the message comes
  // once.
  EXPECT_EQ(log.Count("cannot write"), 1);
  ASSERT_EQ(Services::LocalAnalyticsService()->Events().size(), 2u);
  EXPECT_EQ(Services::LocalAnalyticsService()->Events()[1]["eventId"], "kept");
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8StillWritesAValidLine) {
  Services::Analytics().Initialize();
  // The byte 0xff never occurs in valid UTF-8. The literal is split because the b of "byte" is a
  // hex digit and would otherwise be read as part of the escape.
  Services::Analytics().AddDesignEvent(std::string("bad\xff") + "byte");
  std::vector<Json> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  // Only the event name is compared, so the test leaves open how the bad byte is replaced.
  EXPECT_EQ(lines[1]["event"], "design");
}

// What a phone build does: a real service in place of the stand-in.
class CountingAnalytics : public AnalyticsService {
 public:
  // The count lives in the caller because Services takes ownership of this object; the pointer
  // must be valid whenever EndSession runs.
  explicit CountingAnalytics(int* ended) : ended_(ended) {}
  void Initialize() override {}
  bool IsInitialized() const override { return true; }
  bool IsRemoteConfigReady() const override { return true; }
  // The same answer for any key or default shows the caller which service replied.
  std::string GetRemoteConfigValue(const std::string&, const std::string&) override { return "real"; }
  void SetCustomDimension01(const std::string&) override {}
  void AddProgressionEvent(ProgressionStatus, const std::string&, const std::string&, const std::string&,
                           std::optional<int>) override {}
  void AddDesignEvent(const std::string&, std::optional<double>) override {}
  void EndSession() override { ++*ended_; }

 private:
  int* ended_;
};

TEST_F(AnalyticsTest, AServiceSetInPlaceOfTheStandInIsTheOneUsedToTheEnd) {
  int ended = 0;
  Services::SetAnalytics(std::make_unique<CountingAnalytics>(&ended));
  EXPECT_EQ(Services::LocalAnalyticsService(), nullptr);
  EXPECT_EQ(Services::Analytics().GetRemoteConfigValue("control_g", ""), "real");
  Services::Analytics().AddDesignEvent("not written by the stand-in");
  rt().SendApplicationQuit();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(FileLines().empty());
}

}  // namespace
