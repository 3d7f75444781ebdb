/*
 * Bends a hierarchy of transforms according to how far each one moved since the last frame. Awake
 * gives each descendant a segment holding its position and rest rotation, and LateUpdate then
 * turns each segment and eases it back. Segments are handled parents first, so a parent's turn has
 * already moved its children when their own displacement is measured. Descendants added later join
 * only if Initialization is called again.
 */
#include "core/ElasticEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {
namespace {

// Lists each parent before its children. If A has child B and sibling C, the order is A, B, C, so
// the indices 1, 2, 3 follow this walk and not the depth alone.
void CollectDescendants(engine::Transform* t, std::vector<engine::Transform*>& out) {
  for (engine::Transform* child : t->Children()) {
    out.push_back(child);
    CollectDescendants(child, out);
  }
}

}  // namespace

void ElasticSegment::Describe(engine::Fields<ElasticSegment>& f) {
  // The positions and rest rotation are taken at set-up, never authored.
  f.Field("index", &ElasticSegment::index);
}

void ElasticEffect::Describe(engine::Fields<ElasticEffect>& f) {
  f.Field("elasticity", &ElasticEffect::elasticity)
      .Field("slackness", &ElasticEffect::slackness)
      .Field("bendFirstChildOnly", &ElasticEffect::bendFirstChildOnly)
      .Field("inverted", &ElasticEffect::inverted);
}

void ElasticEffect::Initialization() {
  std::vector<engine::Transform*> descendants;
  CollectDescendants(GetTransform(), descendants);
  for (size_t i = 0; i < descendants.size(); ++i) {
    engine::Transform* t = descendants[i];
    // A repeated call therefore adds no second segment and keeps recorded rest rotations. Skipped
    // objects still count in i, so new indices match the place in the whole hierarchy.
    if (t->GetGameObject()->GetComponent<ElasticSegment>()) continue;
    auto* segment = t->GetGameObject()->AddComponent<ElasticSegment>();
    segment->index = static_cast<int>(i) + 1;
    segment->earlierPosition = t->Position();
    segment->defaultRotation = t->LocalRotation();
    elasticSegments.emplace_back(segment);
  }
}

float ElasticEffect::ReturnFraction(int index, float deltaTime) const {
  // With slackness 0 and a 0.02 second frame, index 3 gives 0.24, while index 20 gives 1.6 and is
  // cut to 1. Slackness 1 gives 0, so nothing springs back.
  return engine::Mathf::Clamp01((1.0f - slackness) * deltaTime * static_cast<float>(index) * 4.0f);
}

void ElasticEffect::Movement(float deltaTime) {
  for (const auto& segment : elasticSegments) {
    if (!segment) continue;
    if (bendFirstChildOnly && segment->index > 1) continue;
    engine::Transform* t = segment->GetTransform();
    engine::Vector3 d = t->InverseTransformPoint(segment->earlierPosition);
    float sign = inverted ? -1.0f : 1.0f;
    // The old position, seen in the segment's own space, points opposite to its movement. A move
    // of 0.1 along local x gives d.x = -0.1, so elasticity 10 turns it by 1 about z. Movement
    // along local y causes no turn.
    engine::Vector3 turn(sign * d.z * elasticity, 0.0f, sign * -d.x * elasticity);
    t->SetLocalRotation(t->LocalRotation() * engine::Quat::Euler(turn));
    t->SetLocalRotation(engine::Quat::Lerp(t->LocalRotation(), segment->defaultRotation,
                                           ReturnFraction(segment->index, deltaTime)));
    segment->earlierPosition = t->Position();
  }
}

void ElasticEffect::LateUpdate() {
  Movement(engine::Time::DeltaTime());
}

}  // namespace game
