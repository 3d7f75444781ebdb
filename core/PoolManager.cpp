/*
 * Hands out rope nodes, rope splines and pickups from fixed lists, switching them on and off
 * instead of creating them. Nodes and pickups are taken strictly in turn, even if still in use,
 * while a spline is given out only when its tag says it is idle. Each list has its own running
 * index, which RestPoolz sets back along with the objects. Callers must expect null: from an empty
 * list, from an empty slot in a node or pickup list, or when no idle spline is found.
 */
#include "core/PoolManager.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "platform/render/MeshRenderer.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/CharacterGravity.h"

namespace game {

namespace {
// The node ring runs over nodes 0 to 798 and the spline ring over 0 to 46: the last node is
// never handed out, and the spline ring is as long as the authored set.
constexpr int kLastNodeInRing = 798;
constexpr int kLastSplineInRing = 46;
// One more than the largest ring of 47, so a search visits each spline in the ring at least once.
constexpr int kSplineTries = 48;

// Reads the slot at index and then steps, so an empty slot costs one call that returns null and
// the next call moves on. Position and rotation are set after parenting because they are local to
// the new parent; a null scale leaves the pickup's scale alone.
engine::GameObject* TakePickup(std::vector<engine::Ref<engine::GameObject>>& pool, int& index,
                               engine::Transform* parent, const engine::Vector3* scale) {
  if (index >= static_cast<int>(pool.size())) index = 0;
  if (pool.empty()) return nullptr;
  engine::GameObject* g = pool[static_cast<size_t>(index)].Get();
  ++index;
  if (!g) return nullptr;
  g->SetActive(true);
  g->GetTransform()->SetParent(parent, false);
  g->GetTransform()->SetLocalPosition(engine::Vector3(0.0f));
  g->GetTransform()->SetLocalRotation(engine::Quat::Identity());
  if (scale) g->GetTransform()->SetLocalScale(*scale);
  return g;
}

// Pickups go back under the root so that they no longer hang on the parent they were last given
// and are not destroyed along with it.
void ReturnPickups(std::vector<engine::Ref<engine::GameObject>>& pool,
                   const engine::Ref<engine::Transform>& root) {
  for (auto& p : pool) {
    if (!p) continue;
    p->GetTransform()->SetParent(root.Get(), false);
    p->SetActive(false);
  }
}
}  // namespace

void PoolManager::Describe(engine::Fields<PoolManager>& f) {
  f.Field("yarnsRoot", &PoolManager::yarnsRoot)
      .Field("gemsRoot", &PoolManager::gemsRoot)
      .Field("scrissorsRoot", &PoolManager::scrissorsRoot)
      .Field("splines", &PoolManager::splines)
      .Field("nodes", &PoolManager::nodes)
      .Field("ropePlayerMaterial", &PoolManager::ropePlayerMaterial)
      .Field("yarnsPool", &PoolManager::yarnsPool)
      .Field("gemsPool", &PoolManager::gemsPool)
      .Field("scrissorsPool", &PoolManager::scrissorsPool);
  f.Method("RestPoolz", &PoolManager::RestPoolz);
}

void PoolManager::Awake() {
  // The pools outlive scene loads, so reloading the scene that carries them builds a second set:
  // the older set goes whole, its pooled objects with it, not only its manager.
  PoolManager* older = agent.Get();
  // If both managers sit under one root, destroying that root would take this one too, so that
  // case is left to ClaimSingleton.
  if (older && older != this && older->GetTransform()->Root() != GetTransform()->Root())
    engine::Destroy(older->GetTransform()->Root()->GetGameObject());
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::ReplaceOlder);
  engine::SceneManager::DontDestroyOnLoad(GetTransform()->Root()->GetGameObject());
}

void PoolManager::OnDestroy() {
  // An older set may be destroyed after a newer one has claimed agent, and must not clear it then.
  if (agent.Get() == this) agent.Reset();
}

// Swinging is tested before the track, so a swinging runner gets -1000 even while isOnSpline is
// set. Without a CharacterGravity the position's own height is returned, which leaves the node no
// distance to fall.
float RopeNodeGroundLevel(const engine::Vector3& position, const StringEmitter* emitter) {
  const StringPart* limb = emitter ? emitter->stringPart.Get() : nullptr;
  const CharacterGravity* ground = limb ? limb->CharacterGravity.Get() : nullptr;
  if (!ground) return position.y;
  if (ground->isSwinging) return -1000.0f;
  const engine::SplineFollower* follower = ground->follower.Get();
  if ((ground->isOnSpline || ground->isAI) && follower && follower->spline)
    return follower->spline->Project(position).position.y;
  return ground->groundLevel;
}

RopeNode* PoolManager::CreateNode(const engine::Vector3& position, StringEmitter* emitter) {
  if (nodes.empty()) return nullptr;
  if (currentNodeIndex >= static_cast<int>(nodes.size())) currentNodeIndex = 0;
  RopeNode* node = nodes[static_cast<size_t>(currentNodeIndex)].Get();
  // With 10 nodes the index goes from 9 to 10 and the size check above brings it back to 0 on the
  // next call; the constant only matters for lists of more than 799.
  currentNodeIndex = currentNodeIndex >= kLastNodeInRing ? 0 : currentNodeIndex + 1;
  if (!node) return nullptr;
  node->GetGameObject()->SetActive(true);
  node->groundLevel = RopeNodeGroundLevel(position, emitter);
  node->GroundRoutine(emitter);
  return node;
}

void PoolManager::RemoveNode(RopeNode* node) {
  if (node) node->GetGameObject()->SetActive(false);
}

engine::GameObject* PoolManager::CreateSpline() {
  const int ring = std::min(kLastSplineInRing + 1, static_cast<int>(splines.size()));
  if (ring == 0) return nullptr;
  for (int i = 0; i < kSplineTries; ++i) {
    // The index steps before it is read, so after a reset to 0 the search begins at entry 1 and,
    // in a ring of 47, reaches entry 0 on the 47th try.
    currentSplineIndex = currentSplineIndex + 1 >= ring ? 0 : currentSplineIndex + 1;
    engine::GameObject* s = splines[static_cast<size_t>(currentSplineIndex)].Get();
    if (s && s->CompareTag(IdleRope)) {
      s->tag = Untagged;
      s->SetActive(true);
      return s;
    }
  }
  return nullptr;
}

void PoolManager::RemoveSpline(engine::GameObject* spline) {
  if (!spline) return;
  spline->tag = IdleRope;
  spline->SetActive(false);
}

engine::GameObject* PoolManager::CreateYarn(engine::Transform* parent) {
  engine::GameObject* g = TakePickup(yarnsPool, _currentYarnsIndex, parent, nullptr);
  ++currentYarnCount;
  return g;
}

engine::GameObject* PoolManager::CreateGem(engine::Transform* parent) {
  return TakePickup(gemsPool, _currentGemsIndex, parent, nullptr);
}

engine::GameObject* PoolManager::CreateScrissors(engine::Transform* parent, const engine::Vector3& scale) {
  return TakePickup(scrissorsPool, _currentScrissorsIndex, parent, &scale);
}

void PoolManager::RestPoolz() {
  for (auto& n : nodes)
    if (n) n->GetGameObject()->SetActive(false);
  for (auto& s : splines) RemoveSpline(s.Get());
  ReturnPickups(yarnsPool, yarnsRoot);
  ReturnPickups(gemsPool, gemsRoot);
  ReturnPickups(scrissorsPool, scrissorsRoot);
  // The material is put back too, so a spline last drawn with another one starts again with
  // ropePlayerMaterial.
  for (auto& s : splines) {
    if (!s) continue;
    if (auto* tube = s->GetComponent<RopeRenderer>()) tube->Dispose();
    if (auto* mr = s->GetComponent<engine::MeshRenderer>(); mr && ropePlayerMaterial)
      mr->SetSharedMaterial(ropePlayerMaterial);
  }
  currentNodeIndex = currentSplineIndex = 0;
  _currentYarnsIndex = _currentGemsIndex = _currentScrissorsIndex = 0;
  currentYarnCount = 0;
}

}  // namespace game
