#pragma once

#include <memory>

#include "platform/core/Log.h"
// Rope limbs and figures built in code: a limb is an object with its rope (spline, spline mesh,
// renderer) at child 0, its trail emitter at child 1 and its bone at child 2, as in the templates.

#include <array>
#include <string>

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/spline/SplineFollower.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"
#include "tests/support/TestSupport.h"

namespace rope_test {

class RopeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A straight limb of `length` units along +z with `points` spline points.
  game::StringPart* MakeLimb(const std::string& name, float length = 2.0f, int points = 20,
                             engine::Transform* parent = nullptr, bool head = false);
  // The game manager, the player's runner hub, its figure with eleven limbs, and the pools.
  void MakeFigure(float maxScaleReachingTime = 3.0f);
  // `count` rope splines and `nodes` rope nodes handed to the pool.
  void MakePools(int splines = 47, int nodes = 800);
  float Seconds(float s) {
    Frames(static_cast<int>(s * 60.0f + 0.5f));
    return s;
  }

  // What the effect, sound and vibration services did, read from their own state.
  int WrongFxMaxParticles() const;
  int SoundsAsked() const { return sounds_ ? sounds_->Count("no sound preset for") : 0; }
  int Vibrations() const;

  game::GameManager* gm = nullptr;
  game::CharacterManager* cm = nullptr;
  game::StringCharacter* figure = nullptr;
  game::PoolManager* pool = nullptr;
  game::FXManager* fx = nullptr;
  engine::SplineFollower* follower = nullptr;
  std::array<game::StringPart*, 11> limbs{};

 private:
  // The scene's sound controller has no presets, so each kind asked for logs one line.
  std::unique_ptr<engine::LogCapture> sounds_;
};

}  // namespace rope_test
