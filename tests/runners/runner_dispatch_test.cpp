// The update dispatcher drives the runner's steps; switched off, the run stands still.

#include <gtest/gtest.h>

#include "core/GlobalUpdateManager.h"
#include "tests/runners/RunnerFixture.h"

using namespace engine;

namespace runner_test {
namespace {

TEST_F(RunnerTest, SwitchingTheDispatcherOffFreezesTheRunnersSteps) {
  game::GlobalUpdateManager* dispatcher = game::GlobalUpdateManager::agent.Get();
  ASSERT_NE(dispatcher, nullptr);
  manager->StartPlaying();
  Run(0.5f);
  EXPECT_GT(follower->followSpeed, 1.0f) << "the movement step sets the run speed";

  dispatcher->SetEnabled(false);
  follower->followSpeed = 0.0f;
  double at = follower->percent();
  Run(0.5f);
  EXPECT_EQ(follower->followSpeed, 0.0f) << "no movement step ran while the dispatcher was off";
  EXPECT_DOUBLE_EQ(follower->percent(), at);

  dispatcher->SetEnabled(true);
  Run(0.5f);
  EXPECT_GT(follower->followSpeed, 1.0f);
  EXPECT_LT(follower->percent(), at);
}

}  // namespace
}  // namespace runner_test
