/*
 * Turns lists of box pieces into castle models, with no asset files involved. A piece is a resized
 * copy of the primitive cube, pieces gather into a part, and ChainModel sets one such part beside
 * its connection lists. SetUp makes the castle and keeps its breaker but loads no model, so a test
 * has to fill castleModels and call LoadCastle itself.
 */
#include "tests/castle/CastleFixture.h"

#include "finishes/CastlePools.h"
#include "platform/core/Mesh.h"
#include "platform/render/Primitives.h"

namespace castle_test {

std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& size, bool standing) {
  const auto& cube = *engine::GetPrimitiveMesh(engine::PrimitiveType::Cube);
  auto mesh = std::make_shared<engine::Mesh>();
  // The vertices are copied before they are resized, so the cube that other callers get stays as
  // it is.
  mesh->vertices = cube.vertices;
  mesh->normals = cube.normals;
  for (auto& v : mesh->vertices) {
    v *= size;
    if (standing) v.y += size.y * 0.5f;
  }
  mesh->SetTriangles(cube.GetTriangles());
  return mesh;
}

game::CastleData PartAt(game::CastlePartType type, const engine::Vector3& at) {
  game::CastleData d;
  d.type = type;
  d.partLocalPosition = at;
  return d;
}

game::CastlePart PartOf(const std::vector<PieceSpec>& pieces, const engine::Vector3& blockSize) {
  game::CastlePart p;
  p.staticMesh = BoxMesh(blockSize, true);
  for (const PieceSpec& s : pieces) {
    p.partsMeshes.push_back(BoxMesh(s.size));
    p.partsLocalPositions.push_back(s.position);
  }
  return p;
}

void CastleTest::SetUp() {
  EngineTest::SetUp();
  castle = MakeCastle();
  breaker = castle->CastleBreaker.Get();
}

game::EnemyCastleManager* CastleTest::MakeCastle(const game::CastlePoolSizes& sizes) {
  return game::CreateCastleWithPools("EnemyCastle", sizes);
}

std::shared_ptr<game::CastleModel> CastleTest::ChainModel(const std::vector<PieceSpec>& pieces,
                                                          const std::vector<std::vector<int>>& connections) {
  auto model = std::make_shared<game::CastleModel>();
  model->name = "chain";
  // The entries go by part kind, fence, tower, then castle, so the pieces must be in the third
  // one.
  model->castlePartsModels = {PartOf({}, {1, 1, 1}), PartOf({}, {1, 1, 1}), PartOf(pieces, {8, 8, 2})};
  model->castleParts = {PartAt(game::CastlePartType::castle, {0, 0, 0})};
  for (const auto& c : connections) model->connections.push_back({c});
  return model;
}

}  // namespace castle_test
