#pragma once
// The yarn-roll finish: the figure rolls up into a yarn ball and rolls on along +z over the score
// lanes, further the healthier and bigger it arrived (at most 290 units past the finish line),
// unwinding as it goes; where it stops, the last lane lit pays the bonus level's gems.

#include "finishes/FinishHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Curves.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class FinishYarnRoll : public FinishHandler {
 public:
  // World z at which the roll ends.
  float rollTarget = 0.0f;
  // The figure's body score (0..1) when the roll began.
  float endBodyScore = 0.0f;
  // Extra ball scale: tweened in at the start and shrunk back to 0 as the ball rolls.
  float additionalScale = 0.0f;
  // The smoothed world height of the ball.
  float currentBallY = 0.0f;
  // Ramps of the rolling speed and of the spin.
  float speedMultiplier = 1.0f;
  float rotationMultiplier = 1.0f;
  // Body score to extra scale.
  engine::AnimationCurve additionalScaleEase;
  engine::Ref<engine::ParticleSystem> confetti;
  engine::Ref<engine::AudioSource> confettiSfx;
  // Raised at the start of the roll; the scene binds other components' operations to it.
  engine::SceneEvent onEngage;

  // The roll's length: 290 units past the finish line at full body score.
  static constexpr float kMaxRollDistance = 290.0f;
  // Units per second at full speed.
  static constexpr float kRollSpeed = 65.0f;
  // Degrees per second about the ball's own x axis at full spin.
  static constexpr float kSpinSpeed = 800.0f;

  void OnEngage() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnReset() override;

  static void Describe(engine::Fields<FinishYarnRoll>& f);

 private:
  void CurlUp(CharacterManager& manager);
  void StartTheRamps();
};

}  // namespace game
