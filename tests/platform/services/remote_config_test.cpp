/*
 * Checks where remote configuration values come from and what happens when their file is missing
 * or malformed. A value set as an override wins over the file, and the file wins over the default
 * passed by the caller. Some tests load a RemoteConfig of their own, while others go through
 * Services, where the analytics service adds a condition: its values stay hidden until its
 * configuration becomes ready on a later frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"
#include "tests/platform/services/ServicesFixture.h"

using namespace engine;

namespace {

class RemoteConfigTest : public services_testing::ServicesTest {};

TEST_F(RemoteConfigTest, TheShippedDefaultsFileReadsAndServesTheGamesKeys) {
  RemoteConfig remote;
  remote.LoadFile(testing_support::DataRoot() + "/config/remote.json");
  EXPECT_TRUE(remote.Has("BalanceStartStop"));
  // The default of -1 differs from the expected 0, so a missing key could not pass for the shipped
  // value.
  EXPECT_EQ(remote.GetInt("BalanceStartStop", -1), 0);
  EXPECT_EQ(remote.GetString("control_g", ""), "a");
}

TEST_F(RemoteConfigTest, StringsComeFromTheFlagThenTheFileThenTheDefault) {
  RemoteConfig remote;
  remote.LoadFile(BaseConfig().remoteFile);
  EXPECT_EQ(remote.GetString("control_g", "z"), "b");
  EXPECT_EQ(remote.GetString("BalanceStartStop", "z"), "2") << "a number in the file reads as its text";
  EXPECT_EQ(remote.GetString("missing", "z"), "z");
  remote.SetOverrides({{"control_g", "c"}, {"empty", ""}});
  EXPECT_EQ(remote.GetString("control_g", "z"), "c");
  EXPECT_EQ(remote.GetString("empty", "z"), "") << "an empty flag value is a value";
}

TEST_F(RemoteConfigTest, AMissingFileHoldsNothingAndABadOneIsALoadErrorNamingIt) {
  RemoteConfig remote;
  // The file is not created, and loading it does not throw; lookups then fall through to the
  // caller's default.
  remote.LoadFile(userData_->file("absent.json"));
  EXPECT_EQ(remote.GetInt("BalanceStartStop", 4), 4);
  struct Case {
    const char* text;
    const char* mentions;
  };
  // In order: text cut off midway, valid JSON whose root is not an object, and two values of kinds
  // that are refused, an array and null. The last two must name the offending key.
  const Case cases[] = {{"{\"a\": 1,", "bad.json"},
                        {"[1, 2]", "expected an object"},
                        {"{\"a\": [1]}", "\"a\""},
                        {"{\"a\": null}", "\"a\""}};
  for (const Case& c : cases) {
    std::string path = userData_->Write("bad.json", c.text);
    try {
      remote.LoadFile(path);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST_F(RemoteConfigTest, ConfigureRefusesABadFileAndKeepsWhatItHad) {
  ServiceConfig bad = BaseConfig();
  bad.remoteFile = userData_->Write("broken.json", "{oops");
  EXPECT_THROW(Services::Configure(bad), LoadError);
  // The 2 comes from the base configuration's file, so the failed Configure has not replaced or
  // emptied the earlier values.
  EXPECT_EQ(Services::Context().remote.GetInt("BalanceStartStop", 0), 2);
}

TEST_F(RemoteConfigTest, WithoutConfigureTheDataFolderDefaultsAreUsed) {
  // A new runtime on which Configure has not been called, unlike the one the fixture prepared.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>();
  EXPECT_EQ(Services::Context().remote.GetString("control_g", ""), "a");
  EXPECT_EQ(Services::Context().remote.File(), testing_support::DataRoot() + "/config/remote.json");
}

TEST_F(RemoteConfigTest, TheAnalyticsRemoteStringWaitsForItsConfigurationToBeReady) {
  ServiceConfig c = BaseConfig();
  // The base file holds "b" for this key, so reading "a" below shows that the override reaches
  // analytics too.
  c.remote = {{"control_g", "a"}};
  Configure(c);
  AnalyticsService& analytics = Services::Analytics();
  EXPECT_FALSE(analytics.IsRemoteConfigReady());
  analytics.Initialize();
  EXPECT_FALSE(analytics.IsRemoteConfigReady()) << "ready on a later frame, not inside Initialize";
  EXPECT_EQ(analytics.GetRemoteConfigValue("control_g", ""), "");
  Frames(1);
  EXPECT_TRUE(analytics.IsRemoteConfigReady());
  EXPECT_EQ(analytics.GetRemoteConfigValue("control_g", ""), "a");
  EXPECT_EQ(analytics.GetRemoteConfigValue("nothing", "dflt"), "dflt");
}

TEST_F(RemoteConfigTest, TheAnalyticsRemoteConfigurationCanBeSetNeverToBeReady) {
  ServiceConfig c = BaseConfig();
  // A negative frame count means the configuration does not become ready, however long the test
  // waits; 480 frames stand in for that here.
  c.analyticsRemoteReadyAfterFrames = -1;
  Configure(c);
  Services::Analytics().Initialize();
  Frames(16 * 30);
  EXPECT_FALSE(Services::Analytics().IsRemoteConfigReady());
  EXPECT_EQ(Services::Analytics().GetRemoteConfigValue("control_g", ""), "");
}

}  // namespace
