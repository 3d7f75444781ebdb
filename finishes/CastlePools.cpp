/*
 * Builds a castle object in code, with child roots for pieces, parts and boxes, each filled with
 * ready-made pool objects. The breaker and the manager are then added and pointed at each other,
 * and the manager gathers the pools last, once its three roots are set. A size of zero leaves that
 * pool empty.
 */
#include "finishes/CastlePools.h"

#include "finishes/EnemyCastleBreaker.h"
#include "finishes/EnemyCastleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

engine::Transform* Root(const std::string& name, engine::Transform* parent) {
  engine::GameObject* g = engine::GameObject::Create(name);
  g->GetTransform()->SetParent(parent, false);
  return g->GetTransform();
}

}  // namespace

EnemyCastleManager* CreateCastleWithPools(const std::string& name, const CastlePoolSizes& sizes) {
  engine::GameObject* castle = engine::GameObject::Create(name);
  engine::Transform* pieces = Root("Pieces", castle->GetTransform());
  engine::Transform* parts = Root("Parts", castle->GetTransform());
  engine::Transform* boxes = Root("Boxes", castle->GetTransform());
  const int pieceLayer = engine::LayerMask::NameToLayer("CastlePiece");
  const int chunkLayer = engine::LayerMask::NameToLayer("CastleChunck");
  for (int i = 0; i < sizes.pieces; ++i) {
    engine::GameObject* g = engine::GameObject::Create("Piece");
    // A negative lookup result means the project has no layer of that name, and the object goes on
    // layer 0 instead.
    g->layer = pieceLayer < 0 ? 0 : pieceLayer;
    g->GetTransform()->SetParent(pieces, false);
    g->AddComponent<engine::MeshFilter>();
    // Renderer and collider off and body kinematic is the same state that
    // CastlePiece::ResetState(false) produces, so a new piece matches one put to rest after a
    // break.
    g->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    auto* body = g->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    g->AddComponent<engine::CapsuleCollider>()->SetEnabled(false);
  }
  for (int i = 0; i < sizes.parts; ++i) {
    engine::GameObject* g = engine::GameObject::Create("Part");
    g->layer = chunkLayer < 0 ? 0 : chunkLayer;
    g->GetTransform()->SetParent(parts, false);
    g->AddComponent<engine::MeshFilter>();
    g->AddComponent<engine::MeshRenderer>();
    g->AddComponent<engine::BoxCollider>();
    // The renderer and collider stay enabled on the inactive object;
    // EnemyCastleBreaker::DisableStaticMeshes passes over parts whose object is inactive.
    g->SetActive(false);
  }
  for (int i = 0; i < sizes.boxes; ++i) {
    engine::GameObject* g = engine::GameObject::Create("Box");
    g->layer = pieceLayer < 0 ? 0 : pieceLayer;
    g->GetTransform()->SetParent(boxes, false);
    g->AddComponent<engine::BoxCollider>();
    g->SetActive(false);
  }
  // As in the game scene: idle pieces stay out of the frame and the physics world.
  pieces->GetGameObject()->SetActive(false);
  auto* breaker = castle->AddComponent<EnemyCastleBreaker>();
  auto* manager = castle->AddComponent<EnemyCastleManager>();
  // Set directly because the breaker's const queries, PiecesAwaitingRest and
  // GetPiecesCountInSphere, read this field without looking the manager up, and return 0 while it
  // is null.
  breaker->castle = manager;
  manager->CastleBreaker = breaker;
  manager->piecesPoolRoot = pieces;
  manager->partsPoolRoot = parts;
  manager->boxesRoot = boxes;
  manager->PopulatePools();
  return manager;
}

}  // namespace game
