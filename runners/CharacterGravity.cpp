/*
 * Decides whether a runner stands on something and at what height. isGrounded casts one ray, then
 * lets the follower's track sample overrule the hit height where there is road, and falls back on
 * the ray alone elsewhere. Start has to set groundMask first, since the ray looks only for that
 * layer.
 */
#include "runners/CharacterGravity.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/core/Project.h"
#include "platform/physics/Physics.h"

namespace game {

void CharacterGravity::Describe(engine::Fields<CharacterGravity>& f) {
  f.Field("isAI", &CharacterGravity::isAI)
      .Field("follower", &CharacterGravity::follower)
      .Field("fakeGround", &CharacterGravity::fakeGround)
      .Field("errorMargin", &CharacterGravity::errorMargin);
}

void CharacterGravity::Start() {
  groundMask = engine::LayerMask::GetMask({"Ground"});
  if (GameManager* gm = GameManager::agent.Get()) gm->onRestartEvent.AddListener(this, [this] { OnReset(); });
}

bool CharacterGravity::isSlideing() const {
  // For a unit forward vector, -0.2 is a slope of about 11.5 degrees.
  return GetTransform()->Forward().y < -0.2f;
}

bool CharacterGravity::isGrounded() {
  if (isAI) {
    isOnSpline = true;
    return true;
  }
  engine::Transform* t = GetTransform();
  engine::Vector3 up = t->Up();
  engine::Vector3 down =
      engine::Vec3::Magnitude(up) > 1e-5f ? -engine::Vec3::Normalized(up) : engine::Vector3(0.0f);
  // The ray starts 2.5 above the position and is 3.5 long, so it reaches 1 below it.
  engine::RaycastHit& hit = groundHit[0];
  // The track's height says nothing about its width: a runner beside the road is over nothing,
  // and only the ray tells (the road and the fake ground under the follower are both "Ground").
  bool overGround = engine::Physics::Raycast(t->Position() + up * 2.5f, down, hit, 3.5f, groundMask);
  if (follower) {
    const engine::SplineSample& sample = follower->Result();
    LevelManager* levels = LevelManager::agent.Get();
    // Without a level manager, road is assumed everywhere.
    bool road = !levels || levels->HasRoadBelow(static_cast<float>(sample.percent));
    if (road) {
      // The ray has already been cast, so a fake ground shown here can only be hit from the next
      // call on.
      if (fakeGround && !fakeGround->ActiveSelf()) fakeGround->SetActive(true);
      isOnSpline = overGround && std::fabs(t->Position().y - sample.position.y) < errorMargin;
      // Steep downhill the height margin is waived, but the ray must still have hit.
      if (isOnSpline || (overGround && isSlideing())) {
        groundLevel = sample.position.y;
        return true;
      }
    } else if (fakeGround && fakeGround->ActiveSelf()) {
      fakeGround->SetActive(false);
    }
  }
  // With no hit, groundLevel keeps its last value.
  if (overGround) groundLevel = hit.point.y;
  return overGround;
}

}  // namespace game
