#pragma once
// Springy motion for a chain of objects (a hat's tip, a flag): every descendant of the root lags
// behind where it was a frame ago, turning away from its own movement, and springs back to its
// authored rotation; deeper links spring back faster.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace game {

// Added by the effect to each descendant; `index` is its place in the root's descendants from 1.
class ElasticSegment : public engine::Behaviour {
 public:
  int index = 0;
  engine::Vector3 earlierPosition{0.0f};
  engine::Quaternion defaultRotation{1, 0, 0, 0};

  static void Describe(engine::Fields<ElasticSegment>& f);
};

class ElasticEffect : public engine::Behaviour {
 public:
  float elasticity = 1.0f;
  float slackness = 0.0f;
  bool bendFirstChildOnly = false;
  bool inverted = false;
  std::vector<engine::Ref<ElasticSegment>> elasticSegments;

  // Gives every descendant without a segment one, in hierarchy order.
  void Initialization();
  // One frame of motion for every segment.
  void Movement(float deltaTime);
  // How far a segment returns toward its rest rotation this frame, kept within 0..1: a deep
  // chain or a long frame must not carry it past the rest rotation.
  float ReturnFraction(int index, float deltaTime) const;

  static void Describe(engine::Fields<ElasticEffect>& f);

 protected:
  void Awake() override { Initialization(); }
  void LateUpdate() override;
};

}  // namespace game
