// End to end on the shipped game scene and the first race level (index 9): nobody touches the
// screen after the start; the opponent runs the whole track on the road, steers to both sides
// after yarn and round obstacles, takes yarn, reaches the race finish first and the player loses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Registry.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/spline/SplineFollower.h"
#include "runners/StringCharacterAI.h"
#include "services/AnalitycsManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace runner_test {
namespace {

class OpponentRaceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app::RegisterAllComponents();
    game::AnalitycsManager::abTestValue = 0;
    input::SetScreenSize(540, 960);
  }
};

TEST_F(OpponentRaceTest, LeftAloneOnTheFirstRaceLevelTheOpponentWins) {
  PlayerPrefs::SetInt("LEVEL", 9);
  ASSERT_NE(SceneManager::LoadScene(1), nullptr);
  ASSERT_TRUE(rt().RunUntil(
      [] { return game::GameManager::agent && game::GameManager::agent->canStartPlaying; }, 600));
  game::GameManager* gm = game::GameManager::agent.Get();
  ASSERT_TRUE(gm->isRaceLevel());
  game::StringCharacterAI* ai = gm->aiCharacter.Get();
  ASSERT_NE(ai, nullptr);
  ASSERT_TRUE(ai->follower);
  // The player's level ends in one of the two; reaching the finish first would be a win.
  int wins = 0, losses = 0;
  gm->onGameWin.AddListener(gm, [&] { ++wins; });
  gm->onGameLost.AddListener(gm, [&] { ++losses; });
  gm->StartPlaying();
  ASSERT_TRUE(ai->isPlaying);

  float left = 0.0f, right = 0.0f, low = 0.0f, high = 0.0f, grown = 0.0f;
  std::string trace;
  const int start = Time::FrameCount();
  bool finished = rt().RunUntil(
      [&] {
        Vector3 p = ai->GetTransform()->LocalPosition();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        // Hanging from a swing rope it swings at the rope's length, below the road and above it.
        if (!ai->startedSwing) {
          low = std::min(low, p.y);
          high = std::max(high, p.y);
        }
        grown = std::max(grown, ai->scaleTarget);
        if ((Time::FrameCount() - start) % 60 == 0) {
          char line[96];
          std::snprintf(line, sizeof line, "t=%.0f percent=%.3f x=%.2f y=%.2f growth=%.2f\n",
                        (Time::FrameCount() - start) / 60.0, ai->follower->Percent(), p.x, p.y,
                        ai->scaleTarget);
          trace += line;
        }
        return ai->gameOver;
      },
      60 * 40);
  std::printf("%s", trace.c_str());
  ASSERT_TRUE(finished) << trace;
  EXPECT_LT(ai->follower->Percent(), 0.03) << "it stopped at the finish";
  EXPECT_TRUE(gm->finishedRaceFirst);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(losses, 1) << "the player lost the race: " << trace;
  EXPECT_EQ(wins, 0) << "the player never won it: " << trace;
  EXPECT_LT(left, -1.0f) << trace;
  EXPECT_GT(right, 1.2f) << trace;
  EXPECT_GT(grown, 0.0f) << "it took yarn";
  // Off the swing rope it runs on the road and never falls through it.
  EXPECT_GT(low, -0.5f) << trace;
  EXPECT_LT(high, 12.0f) << trace;
}

}  // namespace
}  // namespace runner_test
