/*
 * Builds the enemy castle from pooled objects and measures how much of it still stands. Awake
 * gathers the pools; LoadCastle checks that a model fits them, resets them, then builds part by
 * part with a running piece number. That number ties everything together: it indexes piecesPool
 * and the model's baked connections, and it is what the breaker is asked about when health is
 * computed. The breaker is initialised once the pieces and their two-way links are in place, and
 * the saved explosions are replayed after that.
 */
#include "finishes/EnemyCastleManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/NamesModel.h"
#include "core/PellamarHelpers.h"
#include "economy/GameBalance.h"
#include "finishes/EnemyCastleBreaker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "prefs/PlayerPrefsUtility.h"
#include "runners/WorldManager.h"

namespace game {

namespace {

// How fast a piece may be pushed out of another: a fragment born inside its neighbours drifts
// apart instead of bursting out.
constexpr float kMaxDepenetrationVelocity = 2.5f;

}  // namespace

void EnemyCastleManager::Awake() {
  // The newest castle to wake becomes the one reached through agent, replacing an earlier holder.
  engine::ClaimSingleton(agent, this, engine::SingletonPolicy::TakeNewest);
  if (!CastleBreaker) CastleBreaker = GetComponent<EnemyCastleBreaker>();
  PopulatePools();
}

// Pool entries follow the child order of their roots, so reordering children changes which object
// a piece number stands for. Refilling discards the old CastlePiece and PooledPart entries, and
// pointers into the vectors taken before the call become invalid.
void EnemyCastleManager::PopulatePools() {
  piecesPool.clear();
  partsPool.clear();
  boxPool.clear();
  if (piecesPoolRoot) {
    piecesPool.resize(static_cast<size_t>(piecesPoolRoot->ChildCount()));
    for (int i = 0; i < piecesPoolRoot->ChildCount(); ++i) {
      engine::GameObject* g = piecesPoolRoot->GetChild(i)->GetGameObject();
      // An entry that lacks a component is logged but keeps its slot, so later pieces keep their
      // numbers. LoadCastle refuses a model whose piece range reaches such an entry.
      CastlePiece& p = piecesPool[static_cast<size_t>(i)];
      p.rigidbody = g->GetComponent<engine::Rigidbody>();
      p.collider = g->GetComponent<engine::CapsuleCollider>();
      p.meshRenderer = g->GetComponent<engine::MeshRenderer>();
      p.filter = g->GetComponent<engine::MeshFilter>();
      if (!p.rigidbody || !p.collider || !p.meshRenderer || !p.filter)
        engine::LogF("EnemyCastleManager: pool piece '", g->name,
                     "' lacks a rigid body, capsule collider, mesh filter or mesh renderer");
    }
  }
  if (partsPoolRoot) {
    for (int i = 0; i < partsPoolRoot->ChildCount(); ++i) {
      engine::GameObject* g = partsPoolRoot->GetChild(i)->GetGameObject();
      partsPool.push_back({g->GetComponent<engine::MeshFilter>(), g->GetComponent<engine::MeshRenderer>(),
                           g->GetComponent<engine::BoxCollider>()});
    }
  }
  if (boxesRoot)
    for (int i = 0; i < boxesRoot->ChildCount(); ++i)
      if (auto* box = boxesRoot->GetChild(i)->GetGameObject()->GetComponent<engine::BoxCollider>())
        boxPool.emplace_back(box);
}

// Returns pieces and boxes to their roots and undoes what building and breaking changed, so the
// next build starts from the same state whatever happened to the last castle.
void EnemyCastleManager::ResetPools() {
  for (CastlePiece& p : piecesPool) {
    if (!p.rigidbody) continue;
    p.transform()->SetParent(piecesPoolRoot.Get(), false);
    p.ResetState(false);
    // A body that is still dynamic loses its speed before it turns kinematic; one already at rest
    // is left alone.
    if (!p.rigidbody->IsKinematic()) {
      p.rigidbody->SetVelocity(engine::Vec3::zero);
      p.rigidbody->SetAngularVelocity(engine::Vec3::zero);
      p.rigidbody->SetIsKinematic(true);
    }
    if (p.meshRenderer) p.meshRenderer->SetEnabled(false);
    p.isDestroyed = p.wasAnimated = p.isInUse = false;
    p.IsConnectedToGroundRoot = false;
    p.connectedPieceIndices.clear();
    if (p.collider) p.collider->SetEnabled(false);
    // Boxes are handed out again from index 0 below, so a piece must not keep a box that may soon
    // belong to another.
    p.box = nullptr;
    p.part = -1;
    p.transform()->SetLocalScale(engine::Vector3(1.0f));
    p.rigidbody->SetMaxDepenetrationVelocity(kMaxDepenetrationVelocity);
  }
  // Breaking a part replaces its mesh and box with pieces. BuildPart switches the renderer back on
  // but not the collider, so without this reset a part broken earlier would come back with no box.
  for (PooledPart& part : partsPool) {
    if (part.collider) part.collider->SetEnabled(true);
    if (part.meshRenderer) part.meshRenderer->SetEnabled(true);
    if (part.gameObject()) part.gameObject()->SetActive(false);
  }
  for (auto& box : boxPool) {
    if (!box) continue;
    box->GetGameObject()->GetTransform()->SetParent(boxesRoot.Get(), false);
    box->GetGameObject()->SetActive(false);
  }
  currentBoxIndex = 0;
}

// Fits the piece's own capsule first and falls back to the next spare box when the shape does not
// suit one. With no spare box left, the piece keeps its capsule. The mesh and placement must be
// set beforehand, because both the fit and the mass are read from the renderer's bounds.
void EnemyCastleManager::SetPieceCollider(CastlePiece& piece) {
  if (!piece.meshRenderer || !piece.collider || !piece.rigidbody) return;
  const engine::Bounds local = piece.meshRenderer->LocalBounds();
  const bool fits = PellamarHelpers::FitCapsuleCollider(*piece.collider, local);
  if (!fits && currentBoxIndex < static_cast<int>(boxPool.size()) &&
      boxPool[static_cast<size_t>(currentBoxIndex)]) {
    engine::BoxCollider* box = boxPool[static_cast<size_t>(currentBoxIndex)].Get();
    piece.collider->SetEnabled(false);
    engine::Transform* t = box->GetGameObject()->GetTransform();
    // The box hangs under the piece at unit scale, so it inherits the piece's own scale and the
    // local bounds can be used as they are.
    t->SetParent(piece.transform(), false);
    t->SetLocalPosition(local.center);
    t->SetLocalScale(engine::Vector3(1.0f));
    t->SetLocalRotation(engine::Quat::Identity());
    box->SetCenter(engine::Vec3::zero);
    box->SetSize(local.Size());
    // The box collides only once the piece breaks loose, as the capsule would.
    box->SetEnabled(piece.isDestroyed);
    box->GetGameObject()->SetActive(true);
    piece.box = box;
    ++currentBoxIndex;
  }
  // Mass follows the volume of the placed piece in the world, scale included: a volume of 20 gives
  // a mass of 2.
  piece.rigidbody->SetMass(PellamarHelpers::Volume(piece.meshRenderer->GetBounds()) / 10.0f);
}

void EnemyCastleManager::PlacePiece(CastlePiece& piece, int partIndex, const engine::Vector3& localPosition,
                                    const engine::Vector3& localEuler, const engine::Vector3& localScale) {
  engine::Transform* t = piece.transform();
  // Parenting comes first, so that the values below are read relative to the part. An active part
  // also brings its pieces to life, since their pool root is inactive.
  t->SetParent(partsPool[static_cast<size_t>(partIndex)].transform(), false);
  t->SetLocalPosition(localPosition);
  t->SetLocalEulerAngles(localEuler);
  t->SetLocalScale(localScale);
  piece.part = partIndex;
  piece.isInUse = true;
}

// Fills one part and takes its pieces from the pool starting at n, the broken meshes first and the
// accessories after them. With n at 40, six meshes and two accessories take 40 to 45 and 46 to 47,
// and n leaves as 48 for the next part. The baked connections use the same numbering, so this
// order must not change.
void EnemyCastleManager::BuildPart(int partIndex, const CastleData& d, const CastlePart& p, int& n) {
  const CastleModel& model = *currentCaslteModel;
  PooledPart& part = partsPool[static_cast<size_t>(partIndex)];
  engine::Transform* pt = part.transform();
  pt->SetLocalPosition(d.partLocalPosition);
  pt->SetLocalEulerAngles(d.partlocalRotation);
  pt->SetLocalScale(d.partLocalScale);
  part.filter->SetSharedMesh(p.staticMesh);
  part.meshRenderer->SetSharedMaterial(d.material);
  part.gameObject()->SetActive(true);
  const engine::Vector3 size = p.staticMesh->GetBounds().Size();
  part.collider->SetSize(size);
  // The box is raised by half its height so that it stands on the part's origin: a mesh 8 high
  // gets a centre at 4 and spans 0 to 8.
  part.collider->SetCenter({0.0f, size.y * 0.5f, 0.0f});
  part.meshRenderer->SetEnabled(true);

  auto connectionsOf = [&](int index) {
    return model.IsBaked() ? model.connections[static_cast<size_t>(index)].connections : std::vector<int>{};
  };
  for (size_t j = 0; j < p.partsMeshes.size(); ++j) {
    CastlePiece& piece = piecesPool[static_cast<size_t>(n) + j];
    piece.filter->SetMesh(p.partsMeshes[j]);
    PlacePiece(piece, partIndex, p.partsLocalPositions[j], engine::Vec3::zero, engine::Vector3(1.0f));
    piece.meshRenderer->SetEnabled(false);  // the part's unbroken mesh shows instead
    piece.connectedPieceIndices = connectionsOf(n + static_cast<int>(j));
    piece.meshRenderer->SetSharedMaterial(d.material);
    SetPieceCollider(piece);
    // Hidden pieces count towards the starting volume too, because health is measured in pieces
    // even while the unbroken mesh is showing.
    initialVolume += PellamarHelpers::Volume(piece.meshRenderer->GetBounds());
  }
  n += static_cast<int>(p.partsMeshes.size());
  for (size_t k = 0; k < d.accessories.size(); ++k) {
    const CastlePartAccessory& a = d.accessories[k];
    CastlePiece& piece = piecesPool[static_cast<size_t>(n) + k];
    piece.filter->SetSharedMesh(a.accessoryMesh);
    // Accessories are not part of the unbroken mesh, so they are visible from the start.
    piece.meshRenderer->SetEnabled(true);
    piece.meshRenderer->SetSharedMaterial(a.accessoryMaterial);
    PlacePiece(piece, partIndex, a.position, a.rotation, a.scale);
    piece.gameObject()->SetActive(true);
    piece.connectedPieceIndices = connectionsOf(n + static_cast<int>(k));
    SetPieceCollider(piece);
    initialVolume += PellamarHelpers::Volume(piece.meshRenderer->GetBounds());
  }
  n += static_cast<int>(d.accessories.size());
}

void EnemyCastleManager::MirrorConnections() {
  // The baker keeps each touching pair once, in its lower piece's list; losing a neighbour and the
  // isolated-stub rule need both ends to list it.
  for (int i = 0; i < maxPieceIndex; ++i)
    for (int c : std::vector<int>(piecesPool[static_cast<size_t>(i)].connectedPieceIndices)) {
      auto& other = piecesPool[static_cast<size_t>(c)].connectedPieceIndices;
      // If piece 3 lists 7, piece 7 gains 3 here. The search keeps a pair already listed at both
      // ends from being entered twice.
      if (std::find(other.begin(), other.end(), i) == other.end()) other.push_back(i);
    }
}

bool EnemyCastleManager::LoadCastle(int castleIndex) {
  if (castleIndex < 0 || castleIndex >= static_cast<int>(castleModels.size()) ||
      !castleModels[static_cast<size_t>(castleIndex)]) {
    engine::LogF("EnemyCastleManager: no castle model ", castleIndex, " (", castleModels.size(), " models)");
    return false;
  }
  const auto& model = castleModels[static_cast<size_t>(castleIndex)];
  const int pieces = model->PieceCount();
  // Just the entries this model would use are checked. All checks come before ResetPools, so a
  // refused model leaves the castle now standing untouched.
  bool piecesUsable = pieces <= static_cast<int>(piecesPool.size());
  for (int i = 0; piecesUsable && i < pieces; ++i)
    piecesUsable = piecesPool[static_cast<size_t>(i)].rigidbody &&
                   piecesPool[static_cast<size_t>(i)].collider && piecesPool[static_cast<size_t>(i)].filter &&
                   piecesPool[static_cast<size_t>(i)].meshRenderer;
  bool partsUsable = model->castleParts.size() <= partsPool.size();
  for (size_t i = 0; partsUsable && i < model->castleParts.size(); ++i)
    partsUsable = partsPool[i].filter && partsPool[i].meshRenderer && partsPool[i].collider;
  if (!piecesUsable || !partsUsable) {
    engine::LogF("EnemyCastleManager: castle model '", model->name, "' needs ", pieces, " pieces and ",
                 model->castleParts.size(), " parts; the pools hold ", piecesPool.size(), " and ",
                 partsPool.size(), " usable ones at most");
    return false;
  }
  if (!model->IsBaked())
    engine::LogF("EnemyCastleManager: castle model '", model->name, "' has no baked connections");

  ResetPools();
  // BuildPart reads its connections from currentCaslteModel, so this must be set before the loop.
  currentCaslteModel = model;
  initialVolume = 0.0f;
  int n = 0;
  for (size_t i = 0; i < model->castleParts.size(); ++i) {
    const CastleData& d = model->castleParts[i];
    BuildPart(static_cast<int>(i), d, model->castlePartsModels[static_cast<size_t>(d.type)], n);
  }
  // MirrorConnections and the health sum both stop at this count, so pool entries beyond the
  // castle are left out.
  maxPieceIndex = n;
  MirrorConnections();
  if (CastleBreaker) CastleBreaker->Initialize();
  SetOwnerLabels();
  LoadProgress();
  // The castle's island shows the world its model names.
  if (GameManager* gm = GameManager::agent.Get(); gm && gm->WorldManager)
    gm->WorldManager->SetWorld(model->worldID);
  return true;
}

// The draw shifts the level and the result is floored: level 10 with a draw of -5 shows 6, while
// level 1 with the same draw would be -3 and shows 1.
int EnemyCastleManager::ShownOpponentLevel(int gameLevel, engine::Random& gen) {
  return std::max(1, gameLevel + gen.Range(-5, 8) + 1);
}

// Name and sprite are drawn once and used on both labels, so the two agree. Each successful build
// draws a new owner.
void EnemyCastleManager::SetOwnerLabels() {
  engine::Random& gen = engine::Random::Global();
  const std::string name = NamesModel ? NamesModel->GetAutoGeneratedName(gen) : std::string("Player");
  const int sprite = gen.Range(0, 12);
  const int level = ShownOpponentLevel(GameManager::level(), gen);
  if (opponentUsernameText)
    opponentUsernameText->text =
        "<size=10><sprite=" + std::to_string(sprite) + "></size> " + name + " Lvl." + std::to_string(level);
  if (raidUsernameText)
    raidUsernameText->text =
        "<size=20><sprite=" + std::to_string(sprite) + "></size> <color=red>" + name + "'s</color> Island";
}

void EnemyCastleManager::LoadProgress() {
  const auto points = PlayerPrefsUtility::GetVector3Array("exp_hits");
  auto radii = PlayerPrefsUtility::GetFloatArray("exp_rad");
  if (points.empty() || !CastleBreaker) return;
  // A pair fallen out of step replays what both lists hold.
  std::vector<engine::Vector3> replayed(
      points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), radii.size())));
  // Three points with two radii replay the first two explosions and drop the third point.
  radii.resize(replayed.size());
  if (!replayed.empty()) CastleBreaker->DestroyStaticPieces(replayed, radii);
}

// Destroyed volume over starting volume, taken from one: 50 lost out of 200 reads 0.75. The
// piece's stored bounds are used instead of the renderer's live ones, which would change as a
// fallen fragment shrinks.
float EnemyCastleManager::currentCastleHealth() const {
  if (initialVolume <= 0.0f) {
    engine::Log("EnemyCastleManager: the castle has no piece volume; its health reads 1");
    return 1.0f;
  }
  float destroyed = 0.0f;
  if (CastleBreaker)
    for (int i = 0; i < maxPieceIndex; ++i)
      if (CastleBreaker->IsDestroyed(i))
        destroyed += PellamarHelpers::Volume(piecesPool[static_cast<size_t>(i)].bounds);
  return 1.0f - destroyed / initialVolume;
}

// Clears the saved hits, both lists together, and leaves the castle in the scene as it is. The
// next LoadCastle is what shows an undamaged one.
void EnemyCastleManager::ResetCastleProgress() {
  PlayerPrefsUtility::SetVector3Array("exp_hits", {});
  PlayerPrefsUtility::SetFloatArray("exp_rad", {});
  resetted = true;
}

// With four models, tier 7 is held to index 3. An empty list gives index 0, which LoadCastle then
// refuses.
int EnemyCastleManager::CastleIndexFor(int castleLevel) const {
  const int last = std::max(0, static_cast<int>(castleModels.size()) - 1);
  return std::clamp(GameBalance::GetCurrentCastleLevel(castleLevel) - 1, 0, last);
}

void EnemyCastleManager::Describe(engine::Fields<EnemyCastleManager>& f) {
  f.Field("piecesPoolRoot", &EnemyCastleManager::piecesPoolRoot)
      .Field("partsPoolRoot", &EnemyCastleManager::partsPoolRoot)
      .Field("boxesRoot", &EnemyCastleManager::boxesRoot)
      .Field("castleModels", &EnemyCastleManager::castleModels)
      .Field("NamesModel", &EnemyCastleManager::NamesModel)
      .Field("opponentUsernameText", &EnemyCastleManager::opponentUsernameText)
      .Field("raidUsernameText", &EnemyCastleManager::raidUsernameText)
      .Field("CastleBreaker", &EnemyCastleManager::CastleBreaker);
}

}  // namespace game
