/*
 * Switches a figure between animation and physics. Start collects the bodies and colliders under
 * root and freezes them; EnableRagdoll turns off the animator and releases the bodies with a push;
 * DisableRagdoll freezes them again, tweens them to the cached pose and then hands control back to
 * the animator. Bodies, colliders and cached poses are matched by index throughout. RagdollControl
 * separately moves one spine body to its target in each physics step until the game is over.
 */
#include "runners/Ragdoll.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"

namespace game {

namespace tw = engine::tween;

namespace {
constexpr float kStandUpTime = 0.4f;
constexpr int kRightMouseButton = 1;

// Pairs body i with collider i, giving null when there are fewer colliders than bodies. The
// pairing holds only if both searches in Start list the parts in the same order.
engine::Collider* ColliderOf(const std::vector<engine::Ref<engine::Collider>>& colliders, size_t i) {
  return i < colliders.size() ? colliders[i].Get() : nullptr;
}
}  // namespace

void Ragdoll::Describe(engine::Fields<Ragdoll>& f) {
  f.Field("colliders", &Ragdoll::colliders)
      .Field("rigidbodies", &Ragdoll::rigidbodies)
      .Field("rootRigidbody", &Ragdoll::rootRigidbody)
      .Field("rootCollider", &Ragdoll::rootCollider)
      .Field("rootAnimator", &Ragdoll::rootAnimator)
      .Field("root", &Ragdoll::root)
      .Field("cachedPositions", &Ragdoll::cachedPositions)
      .Field("cachedRotations", &Ragdoll::cachedRotations);
  // Bound by scene objects' events; the push is the event's argument.
  f.Method("EnableRagdoll", &Ragdoll::EnableRagdoll).Method("DisableRagdoll", &Ragdoll::DisableRagdoll);
}

void Ragdoll::Start() {
  if (!root) return;
  rigidbodies.clear();
  colliders.clear();
  for (auto* body : root->GetGameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
    rigidbodies.emplace_back(body);
  for (auto* collider : root->GetGameObject()->GetComponentsInChildren<engine::Collider>(true))
    colliders.emplace_back(collider);
  for (size_t i = 0; i < rigidbodies.size(); ++i) {
    if (rigidbodies[i]) rigidbodies[i]->SetIsKinematic(true);
    if (engine::Collider* c = ColliderOf(colliders, i)) c->SetEnabled(false);
  }
}

// Holding the right mouse button records the current pose as the one to stand up into.
void Ragdoll::Update() {
  if (!engine::Input::GetMouseButton(kRightMouseButton)) return;
  // Bounded by both sizes: with 11 cache slots, a figure of 13 bodies records the first 11, and
  // DisableRagdoll freezes the other two without easing them.
  for (size_t i = 0; i < rigidbodies.size() && i < cachedPositions.size(); ++i) {
    if (!rigidbodies[i]) continue;
    engine::Transform* t = rigidbodies[i]->GetTransform();
    cachedPositions[i] = t->LocalPosition();
    cachedRotations[i] = t->LocalEulerAngles();
  }
}

void Ragdoll::EnableRagdoll(const engine::Vector3& force) {
  engine::LogF("Ragdoll: '", GetGameObject()->name, "' falls limp, pushed (", force.x, ", ", force.y, ", ",
               force.z, ")");
  // An enabled animator would keep posing the bones against the physics, so it goes off before the
  // bodies are released.
  if (rootAnimator) rootAnimator->SetEnabled(false);
  if (rootRigidbody) rootRigidbody->SetIsKinematic(true);
  if (rootCollider) rootCollider->SetEnabled(false);
  for (size_t i = 0; i < rigidbodies.size(); ++i) {
    if (!rigidbodies[i]) continue;
    // Must come before the push, because a kinematic body does not respond to forces.
    rigidbodies[i]->SetIsKinematic(false);
    if (engine::Collider* c = ColliderOf(colliders, i)) c->SetEnabled(true);
    rigidbodies[i]->AddForce(force, engine::ForceMode::Impulse);
  }
}

void Ragdoll::DisableRagdoll() {
  if (!root || !rootCollider) return;
  engine::LogF("Ragdoll: '", GetGameObject()->name, "' stands up");
  // Root is detached before the holder moves; as its child, the limp figure would be dragged
  // along.
  root->SetParent(nullptr, true);
  // The standing figure comes up where the limp one lies.
  engine::Transform* holder = rootCollider->GetTransform();
  if (engine::Collider* first = ColliderOf(colliders, 0)) {
    engine::Vector3 lying = first->GetTransform()->Position();
    // Only x and z follow the limp body: a holder at (0, 1, 0) and a body at (3, 0.2, 7) give (3,
    // 1, 7).
    holder->SetPosition(engine::Vector3(lying.x, holder->Position().y, lying.z));
  }
  if (holder->ChildCount() > 1) root->SetParent(holder->GetChild(1), true);
  for (size_t i = 0; i < rigidbodies.size(); ++i) {
    if (!rigidbodies[i]) continue;
    rigidbodies[i]->SetIsKinematic(true);
    if (engine::Collider* c = ColliderOf(colliders, i)) c->SetEnabled(false);
    if (i >= cachedPositions.size()) continue;
    engine::Transform* t = rigidbodies[i]->GetTransform();
    tw::LocalMove(t, cachedPositions[i], kStandUpTime);
    tw::LocalRotate(t, cachedRotations[i], kStandUpTime);
  }
  engine::Ref<Ragdoll> self(this);
  // Waits as long as the pose tweens take, as an animator enabled sooner would fight them over the
  // same bones.
  tw::DelayedCall(kStandUpTime, [self] {
    if (!self) return;
    if (self->rootAnimator) self->rootAnimator->SetEnabled(true);
    if (self->rootRigidbody) self->rootRigidbody->SetIsKinematic(false);
    if (self->rootCollider) self->rootCollider->SetEnabled(true);
  }).SetTarget(this);
}

float Ragdoll::UnwrapAngle(float angle) {
  if (angle >= 0.0f) return angle;
  // For -90 this gives 270; -450 leaves 90 after fmod and so gives 270 too. Angles from 0 up have
  // already returned unchanged, even above 360.
  return 360.0f - std::fmod(-angle, 360.0f);
}

void RagdollControl::FixedUpdate() {
  GameManager* gm = GameManager::agent.Get();
  if ((gm && gm->isGameOver) || !spine || !spineTarget) return;
  spine->MovePosition(spineTarget->Position());
}

}  // namespace game
