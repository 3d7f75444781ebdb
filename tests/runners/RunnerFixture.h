#pragma once

#include <memory>

#include "platform/core/Log.h"

#include "core/FXManager.h"
// A runner on a straight 100-unit track built in code: the game state, the HUD, the cameras and
// the dispatcher; the track spline with a ground slab; a follower running toward percent 0 whose
// second child carries the runner with its rigid body, colliders, launch component, run,
// ground sensing, animator driver, power-ups and rope figure.

#include "core/CameraMan.h"
#include "core/GameManager.h"
#include "core/GlobalUpdateManager.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineFollower.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "tests/support/TestSupport.h"
#include "ui/UIManager.h"

namespace runner_test {

class RunnerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Side walls at world x = ±halfWidth, along the whole track.
  void AddWalls(float halfWidth);
  // Puts the follower at `percent` and the runner on its mount.
  void PlaceAt(double percent);
  // Runs fixed steps (and the frames around them) for `seconds` of game time.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::GameObject* MakeBox(const char* name, const engine::Vector3& position, const engine::Vector3& size,
                              const char* layer);

  game::FXManager* fx = nullptr;
  std::unique_ptr<engine::LogCapture> sounds_;
  float yarnBase_ = 0.0f;
  // The speed lines' emission per unit of distance.
  float SpeedLines() const { return fx->speedLines->rateOverDistance; }
  bool WheelieSmoke() const { return fx->wheelieSmoke->ActiveSelf(); }
  // The sound controller has one source and no presets, so each kind asked for logs a line once.
  bool SoundAsked(game::SFX_Type type) const {
    return sounds_ && sounds_->Count("no sound preset for " + engine::EnumName(type)) > 0;
  }
  int SoundsAsked() const { return sounds_ ? sounds_->Count("no sound preset for") : 0; }
  int Vibrations() const;
  // Yarn collected since set-up: each one raises the figure's growth target by a thirtieth of its
  // time to full size (no pool counts yarn here).
  int YarnsCollected() const;
  // Limbs torn or tearing.
  int TornLimbs() const;
  // Colour-change bursts shown so far (each one shown stays on until its pool hands it out again).
  int ChangedColourBursts() const {
    int n = 0;
    for (const auto& b : fx->changedColorPool) n += b && b->ActiveSelf();
    return n;
  }
  game::GameManager* gm = nullptr;
  game::UIManager* ui = nullptr;
  engine::SplineComputer* track = nullptr;
  engine::SplineFollower* follower = nullptr;
  engine::GameObject* runner = nullptr;
  game::CharacterManager* manager = nullptr;
  game::CharacterMovement* movement = nullptr;
  game::CharacterGravity* gravity = nullptr;
  game::CharacterAnimator* animator = nullptr;
  game::StringCharacter* figure = nullptr;
  game::PowerUpsController* powerUps = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::GameObject* fakeGround = nullptr;
};

}  // namespace runner_test
