// The shipped game scene wires the availability poll to every screen button that asks for a
// rewarded video: each has a loading icon as its direct child, listed by the rewarded-video
// manager, so the poll can turn the button off while no video can be shown.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using nlohmann::json;

const std::set<std::string> kVideoPlacements = {"SkipLevel", "SimpleRevive", "Collectx2", "AddSkinProgress",
                                                "StartWithMoto"};

// Collects, below `n` at `path`, the paths of buttons calling a video placement on the managers.
void VideoButtons(const json& n, const std::string& path, std::set<std::string>& out) {
  for (const json& c : n.value("components", json::array()))
    if (c.value("type", "") == "Button")
      for (const json& call : c.value("onClick", json::array()))
        if (call["target"].value("ref", "") == "managers" && kVideoPlacements.count(call.value("method", "")))
          out.insert(path);
  for (const json& child : n.value("children", json::array()))
    VideoButtons(child, path + "/" + child.value("name", ""), out);
}

TEST(VideoButtonsData, EveryScreenVideoButtonHasAListedLoadingIcon) {
  for (const char* scene : {"scenes/game.json", "scenes/game_b.json"}) {
    std::ifstream in(testing_support::DataRoot() + "/" + scene);
    ASSERT_TRUE(in) << scene;
    json doc = json::parse(in);
    std::set<std::string> buttons;
    std::set<std::string> icons;
    for (const json& o : doc["objects"]) {
      if (o.value("id", "") == "ui") VideoButtons(o, "ui", buttons);
      for (const json& c : o.value("components", json::array()))
        if (c.value("type", "") == "RewardedVideoManager")
          for (const json& icon : c.value("RewardedVideosLoadingIcons", json::array()))
            icons.insert(icon.value("ref", ""));
    }
    ASSERT_FALSE(buttons.empty()) << scene;
    std::set<std::string> expected;
    for (const std::string& b : buttons) expected.insert(b + "/Loading");
    EXPECT_EQ(icons, expected) << scene;
  }
}

}  // namespace
