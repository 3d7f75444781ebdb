/*
 * Runs a small timed sequence from a render-phase hook: wait, build the castle, blast it once, and
 * keep the camera on it throughout. InstallCastlePreview creates the shared state and the hook;
 * from then on Tick advances the sequence each frame and Blast does the one explosion. Two flags
 * in that state make the build and the blast happen at most once. Positions are given in the
 * castle's own frame, so the view and the shot follow wherever its object stands.
 */
#include "app/CastlePreview.h"

#include <iostream>

#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "finishes/SphereCastExplosion.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace app {

namespace {

// Where the camera stands, from the castle's pivot: in front, a little above, the whole face seen.
const engine::Vector3 kEye(0.0f, 16.0f, -62.0f);
const engine::Vector3 kLookAt(0.0f, 7.0f, 0.0f);
constexpr float kBlastRadius = 7.0f;

// The progress Tick keeps between frames. builtAt is the time the build was really attempted, so
// the wait before the blast holds even if the castle manager appears late: built at 3.5, it blasts
// from 5.5.
struct Preview {
  int tier = 1;
  bool built = false;
  bool blasted = false;
  float builtAt = 0.0f;
};

void Blast(game::EnemyCastleManager& castle) {
  game::SphereCastExplosion* explosion = castle.GetComponentInChildren<game::SphereCastExplosion>();
  engine::Transform* frame = castle.GetGameObject()->GetTransform();
  engine::RaycastHit hit;
  const uint32_t mask = engine::LayerMask::GetMask({"CastleChunck", "CastlePiece"});
  // The ray starts 60 units in front of the castle and runs along its forward axis. The layer mask
  // lets only castle layers count as a hit, so the blast sits on the face itself.
  if (!explosion || !engine::Physics::Raycast(frame->TransformPoint({-6.0f, 5.0f, -60.0f}),
                                              frame->TransformDirection({0, 0, 1}), hit, 200.0f, mask)) {
    std::cerr << "rope-run: --castle-preview: nothing to blast (no explosion or no castle face)\n";
    return;
  }
  explosion->explosionRadius = kBlastRadius;
  explosion->TriggerExplosion(hit.point, frame->TransformDirection({0, 0.3f, 1}));
  std::cout << "castle preview: explosion at (" << hit.point.x << ", " << hit.point.y << ", " << hit.point.z
            << "), health " << castle.currentCastleHealth() << "\n";
}

void Tick(Preview& p) {
  game::EnemyCastleManager* castle = game::EnemyCastleManager::agent.Get();
  if (!castle) return;
  const float now = engine::Time::Time();
  if (!p.built) {
    if (now < kCastlePreviewBuildAt) return;
    // Set before LoadCastle is tried, so a failed load is not repeated every frame.
    p.built = true;
    p.builtAt = now;
    // Tiers count from 1 and castle models from 0, so tier 10 loads index 9.
    if (!castle->LoadCastle(p.tier - 1)) return;
    std::cout << "castle preview: tier " << p.tier << " built, " << castle->maxPieceIndex << " pieces in "
              << castle->currentCaslteModel->castleParts.size() << " parts\n";
  }
  if (!p.blasted && now >= p.builtAt + kCastlePreviewBlastAfter) {
    p.blasted = true;
    Blast(*castle);
  }
  if (engine::Camera* cam = engine::Camera::Main()) {
    engine::Transform* frame = castle->GetGameObject()->GetTransform();
    engine::Transform* t = cam->GetGameObject()->GetTransform();
    t->SetPosition(frame->TransformPoint(kEye));
    // The direction is taken from the position just set, so the two calls must keep this order.
    t->SetForward(frame->TransformPoint(kLookAt) - t->Position());
  }
}

}  // namespace

void InstallCastlePreview(int tier) {
  // The hook's lambda holds a copy of this pointer, which keeps the state alive after this
  // function returns.
  auto preview = std::make_shared<Preview>();
  preview->tier = tier;
  // After the camera rig has placed the camera, before the frame is drawn.
  engine::Runtime::Get().AddHook(engine::Phase::Render, [preview] { Tick(*preview); });
}

}  // namespace app
