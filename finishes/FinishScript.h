#pragma once
// A multiplier strip that watches the runner by itself: chunks in order along +z, each labelled
// with the multiplier it gives (x1.0, x1.3, x1.7, ...) and lit in its gradient colour as the
// runner passes 3 units before it. Past the last chunk the multiplier is 20.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace game {

class FinishScript : public engine::Behaviour {
 public:
  // Each chunk has a first child with a mesh renderer and a text label somewhere below it.
  std::vector<engine::Ref<engine::Transform>> chuncks;
  engine::Gradient enabledGradient;
  engine::Ref<engine::Transform> player;
  int currentBonusIndex = 0;
  float currentMulti = 1.0f;
  // World z past which the current chunk lights.
  float currentPlayerTarget = 0.0f;

  // What each chunk adds to the multiplier.
  static constexpr float kStep = 0.3448276f;
  // The multiplier once the runner is past the whole strip.
  static constexpr float kPastTheStrip = 20.0f;

  float multiplier() const { return currentMulti - kStep; }
  // The label of chunk i: its running multiplier with one decimal ("x1.3").
  static std::string ChunkLabel(int chunk);
  // Every chunk grey again and the count from the start: the scene outlives its levels, so the
  // next level's strip must not start lit.
  void ResetMe();

  static void Describe(engine::Fields<FinishScript>& f);

 protected:
  void Start() override;
  void Update() override;

 private:
  float TargetBefore(int chunk) const;
  void GreyChunks();
  int firstBonusIndex_ = 0;
};

}  // namespace game
