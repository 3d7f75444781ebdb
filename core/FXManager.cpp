/*
 * Plays the effects for contacts and speed, reached through the static `agent` that Awake claims.
 * Pooled bursts are taken from the front of their list, placed and replayed, so a busy pool reuses
 * its oldest effect; broken obstacles use a running index instead. An obstacle is dealt with
 * either by throwing its pieces with physics or by swapping them for particle effects. Awake must
 * run before the first wrong-colour burst, because it records the scales those bursts start from.
 */
#include "core/FXManager.h"

#include <algorithm>

#include "core/AudioController.h"
#include "core/LevelManager.h"
#include "core/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Shortcuts.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"

namespace game {

namespace tw = engine::tween;

namespace {
constexpr int kThrownLayer = 2;

// Changes the whole subtree below t but not t itself, which ThrowObject marks on its own.
void Untag(engine::Transform* t) {
  for (int i = 0; i < t->ChildCount(); ++i) {
    engine::Transform* c = t->GetChild(i);
    c->GetGameObject()->tag = PoolManager::Untagged;
    c->GetGameObject()->layer = kThrownLayer;
    Untag(c);
  }
}

void Replay(engine::GameObject* effect) {
  if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) {
    // An effect from a rotating pool may still be playing from its last use, so it is stopped
    // first and starts afresh.
    ps->Stop(true, true);
    ps->Play(true);
  }
}

// The track's frame where the player runs now.
engine::SplineSample PlayerTrackSample() {
  LevelManager* lm = LevelManager::agent.Get();
  if (lm && lm->_splineFollower) return lm->_splineFollower->Result();
  // Without a level or a follower the caller gets a default sample and uses its axes as they are.
  return {};
}
}  // namespace

void FXManager::Describe(engine::Fields<FXManager>& f) {
  f.Field("wrongCollectedPool", &FXManager::wrongCollectedPool)
      .Field("changedColorPool", &FXManager::changedColorPool)
      .Field("brokenObstacles", &FXManager::brokenObstacles)
      .Field("hammerfx", &FXManager::hammerfx)
      .Field("gemBlast", &FXManager::gemBlast)
      .Field("wheelieSmoke", &FXManager::wheelieSmoke)
      .Field("speedLines", &FXManager::speedLines);
  f.Method("PlayHammerFX", &FXManager::PlayHammerFX).Method("SetWheelieSmoeke", &FXManager::SetWheelieSmoeke);
}

void FXManager::Awake() {
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
  for (auto& e : wrongCollectedPool)
    if (e) authoredScale_[e.Get()] = e->GetTransform()->LocalScale();
}

void FXManager::OnDestroy() {
  // A newer manager may already have taken over `agent`, and destroying the older one must not
  // clear it.
  if (agent.Get() == this) agent.Reset();
}

engine::GameObject* FXManager::TakeFromFront(std::vector<engine::Ref<engine::GameObject>>& pool) {
  // Effects destroyed with their object drop out of the pool.
  pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& r) { return !r; }), pool.end());
  if (pool.empty()) return nullptr;
  // The reference is copied before the erase, which destroys the front element. A pool of A, B, C
  // returns A and becomes B, C, A.
  engine::Ref<engine::GameObject> first = pool.front();
  pool.erase(pool.begin());
  pool.push_back(first);
  return first.Get();
}

void FXManager::ThrowObject(ObstacleData* obsData) {
  // The obstacle is disabled at the end of this method, so a second hit on it stops here.
  if (!obsData || !obsData->Enabled()) return;
  engine::LogF("FX: obstacle '", obsData->GetGameObject()->name, "' knocked away");
  AudioController::PlaySFX(SFX_Type::ObstacleThrow);
  const engine::SplineSample track = PlayerTrackSample();
  // The push goes up and against the track's forward direction, twice as strong backwards as
  // upwards. With up (0, 1, 0) and forward (0, 0, 1) it is (0, 15, -30).
  const engine::Vector3 impulse = track.up * 15.0f - track.forward * 30.0f;
  engine::Random& rng = engine::Random::Global();
  for (auto& filter : obsData->myFilters) {
    if (!filter) continue;
    engine::GameObject* piece = filter->GetGameObject();
    // The tag marks pieces already thrown. It also covers nested ones: once an outer piece is
    // thrown, Untag marks everything below it, so a child listed later flies along with it and
    // gets no push of its own.
    if (piece->CompareTag(PoolManager::Untagged)) continue;
    auto* body = piece->GetComponent<engine::Rigidbody>();
    if (!body) body = piece->AddComponent<engine::Rigidbody>();
    body->AddForce(impulse, engine::ForceMode::Impulse);
    body->SetAngularVelocity({rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f)});
    piece->tag = PoolManager::Untagged;
    piece->layer = kThrownLayer;
    engine::Transform* t = piece->GetTransform();
    // Moving the piece directly under the top of its hierarchy frees it from the transforms in
    // between. A piece that is itself the top stays, since it cannot be its own parent.
    if (engine::Transform* root = t->Root(); root != t) t->SetParent(root, true);
    // Read after the reparenting, which can change the local scale. The two tweens make a short
    // pop: a scale of 0.5 goes to 1 in 0.1 seconds and is back at 0.5 after 0.2.
    const engine::Vector3 scale = t->LocalScale();
    tw::Scale(t, scale * 2.0f, 0.1f);
    tw::Scale(t, scale, 0.1f).SetDelay(0.1f);
    Untag(t);
    // The piece may be destroyed within the two seconds, so the delayed call holds a Ref and tests
    // it.
    engine::Ref<engine::GameObject> hide(piece);
    tw::DelayedCall(2.0f, [hide] {
      if (hide) hide->SetActive(false);
    });
  }
  if (engine::GameObject* root = obsData->myRoot.Get()) {
    root->layer = kThrownLayer;
    root->tag = PoolManager::Untagged;
    if (obsData->myAnimator)
      obsData->myAnimator->SetEnabled(false);
    else if (obsData->hasTween) {
      // Tweens on the transform and on the object have separate ids, so each is killed by itself.
      // This is reached only when the obstacle has no animator.
      tw::Kill(tw::TweenId(root->GetTransform()));
      tw::Kill(tw::TweenId(root));
    }
  } else if (obsData->myAnimator) {
    obsData->myAnimator->SetEnabled(false);
  }
  obsData->SetEnabled(false);
}

void FXManager::CreateBrokenObstacle(ObstacleData* data) {
  if (!data) return;
  AudioController::PlaySFX(SFX_Type::ObstacleThrow);
  for (auto& filter : data->myFilters) {
    if (!filter || brokenObstacles.empty()) continue;
    // The index carries over between calls and wraps when it is next used, so it may equal the
    // list size in between. With three effects, successive pieces take 0, 1, 2, 0.
    if (currentBrokenObsIndex >= static_cast<int>(brokenObstacles.size())) currentBrokenObsIndex = 0;
    engine::GameObject* fx = brokenObstacles[static_cast<size_t>(currentBrokenObsIndex++)].Get();
    if (!fx) continue;
    engine::Transform* piece = filter->GetTransform();
    fx->GetTransform()->SetPositionAndRotation(piece->Position(), piece->Rotation());
    fx->SetActive(true);
    // A filter without a mesh counts as a unit cube.
    engine::Vector3 size =
        filter->SharedMesh() ? filter->SharedMesh()->GetBounds().Size() : engine::Vector3(1.0f);
    if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
      // The particle count follows the mesh's volume before the piece's scale; only the emission
      // box takes that scale. A volume of 1 gives 100 particles, 2 gives 200 cut to 180, and 0.125
      // gives 12.5 raised to 50.
      ps->maxParticles = static_cast<int>(std::clamp(size.x * size.y * size.z * 100.0f, 50.0f, 180.0f));
      ps->boxScale = size * piece->LossyScale();
      ps->Play(false);
    }
    if (fx->GetTransform()->ChildCount() > 0)
      if (auto* child =
              fx->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::ParticleSystem>())
        child->Play(false);
    piece->GetGameObject()->SetActive(false);
  }
  if (data->myAnimator) data->myAnimator->SetEnabled(false);
  if (data->myRoot) data->myRoot->SetActive(false);
}

void FXManager::PlayHammerFX(int hammerIndex) {
  // The range is checked while the index is still signed, because a negative value would turn into
  // a huge one in the cast below.
  if (hammerIndex < 0 || hammerIndex >= static_cast<int>(hammerfx.size())) return;
  if (engine::ParticleSystem* ps = hammerfx[static_cast<size_t>(hammerIndex)].Get()) ps->Play();
}

void FXManager::CreateCollectedWrongFX(const engine::Vector3& position, Colors color, int maxParticles,
                                       float scale) {
  engine::GameObject* fx = TakeFromFront(wrongCollectedPool);
  if (!fx) return;
  fx->GetTransform()->SetPosition(position);
  fx->SetActive(true);
  auto authored = authoredScale_.find(fx);
  // An effect that was not in the pool during Awake has no recorded scale and counts as 1. With an
  // authored scale of 2, a use at 1.5 gives 3 and the next use at 1 gives 2 again.
  const engine::Vector3 base = authored != authoredScale_.end() ? authored->second : engine::Vector3(1.0f);
  fx->GetTransform()->SetLocalScale(base * scale);
  if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
    ColorManager* palette = ColorManager::agent.Get();
    auto i = static_cast<size_t>(color);
    // The enum value is the palette index. With no palette or an index outside it, the effect
    // keeps the colour it had before.
    if (palette && i < palette->colors.size()) ps->startColor = palette->colors[i];
    ps->maxParticles = maxParticles;
  }
  Replay(fx);
}

void FXManager::PlaceChangedColor(const engine::Vector3& position, engine::Transform* parent) {
  engine::GameObject* fx = TakeFromFront(changedColorPool);
  if (!fx) return;
  engine::Transform* t = fx->GetTransform();
  t->SetPositionAndRotation(position, engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
  // With no parent given, a reused effect stays under the one from its last use. The scale is set
  // after the attachment, so it ends at exactly 2 relative to the parent.
  if (parent) t->SetParent(parent, true);
  t->SetLocalScale(engine::Vector3(2.0f));
  fx->SetActive(true);
  Replay(fx);
}

void FXManager::CreateChangedColorFX(const engine::Vector3& position, Colors /*color*/,
                                     engine::Transform* parent, bool isFever) {
  const float now = engine::Time::Time();
  // One limit covers all callers, fever included. A burst at time 10 blocks those before 10.2, so
  // a call at 10.1 is dropped and one at 10.25 plays.
  if (now < lastTime) return;
  PlaceChangedColor(position, parent);
  // Fever places four effects at the same spot. A pool with fewer than four replays some of them,
  // so only as many as it holds are visible.
  if (isFever)
    for (int i = 0; i < 3; ++i) PlaceChangedColor(position, parent);
  lastTime = now + 0.2f;
}

void FXManager::CreateCollectedColorGemFX(const engine::Vector3& /*position*/) {}

engine::GameObject* FXManager::CreateGemBlast(const engine::Vector3& position) {
  if (gemBlast.empty()) return nullptr;
  // A template that fails to load costs only the blast: the error is logged and the caller gets
  // null, which it must be ready for.
  try {
    return engine::InstantiateTemplate(gemBlast, nullptr, position, engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
  } catch (const engine::LoadError& e) {
    engine::LogF("FXManager: the gem blast could not be made: ", e.what());
    return nullptr;
  }
}

void FXManager::SetSpeedLines(float amount) {
  if (!speedLines) return;
  speedLines->rateOverDistance = amount;
  // A zero rate only stops new lines, so the ones already drawn are cleared as well. The test is
  // for exactly zero; a small amount leaves them.
  if (amount == 0.0f) speedLines->Clear();
}

void FXManager::SetSpeedLinesPosition(const engine::Vector3& localPosition) {
  if (speedLines) speedLines->GetTransform()->SetLocalPosition(localPosition);
}

// The result is null without speed lines and also when they have no parent.
engine::Transform* FXManager::SpeedLinesParent() const {
  return speedLines ? speedLines->GetTransform()->Parent() : nullptr;
}

void FXManager::SetWheelieSmoeke(bool status) {
  if (wheelieSmoke) wheelieSmoke->SetActive(status);
}

}  // namespace game
