#pragma once
// A castle model: the three kinds of part (each an unbroken mesh with its fracture pieces), the
// parts placed in this castle with their materials and accessories, and the baked lists of which
// pieces touch which. Read from data/castles/*.json through the asset cache:
//   { "castlePartsModels": [{"staticMesh": "meshes/castle/...", "partsMeshes": [...],
//                            "partsLocalPositions": [[x, y, z], ...]}, ...],   // fence, tower, castle
//     "castleParts": [{"type": "tower", "partLocalPosition": [...], "material": "materials/...",
//                      "accessories": [{"position": [...], "accessoryMesh": "...", ...}]}],
//     "connections": [[1, 4], [2], ...], "upgradesEfficiencyLevel": 3, "worldID": 0 }
// Piece indices count the fracture pieces of part 0, then its accessories, then part 1 and so on.
// A model whose "connections" is empty is not baked yet (only the baker loads such a model).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace game {

enum class CastlePartType { fence, tower, castle, count };
ENGINE_ENUM_NAMES(CastlePartType, "fence", "tower", "castle", "count")

struct CastlePartAccessory {
  engine::Vector3 position{0.0f};
  engine::Vector3 rotation{0.0f};  // Euler degrees
  engine::Vector3 scale{1.0f};
  std::shared_ptr<engine::Material> accessoryMaterial;
  std::shared_ptr<engine::Mesh> accessoryMesh;
  static void Describe(engine::Fields<CastlePartAccessory>& f);
};

struct CastleData {
  CastlePartType type = CastlePartType::fence;
  engine::Vector3 partLocalPosition{0.0f};
  engine::Vector3 partlocalRotation{0.0f};  // Euler degrees
  engine::Vector3 partLocalScale{1.0f};
  std::shared_ptr<engine::Material> material;
  std::vector<CastlePartAccessory> accessories;
  static void Describe(engine::Fields<CastleData>& f);
};

struct CastlePart {
  std::shared_ptr<engine::Mesh> staticMesh;  // pivot at its base
  std::vector<std::shared_ptr<engine::Mesh>> partsMeshes;
  std::vector<engine::Vector3> partsLocalPositions;  // parallel to partsMeshes
  static void Describe(engine::Fields<CastlePart>& f);
};

struct PartConnection {
  std::vector<int> connections;
};

struct CastleModel {
  std::string name;  // the file it came from, for messages
  std::vector<CastlePart> castlePartsModels;
  std::vector<CastleData> castleParts;
  std::vector<PartConnection> connections;
  std::vector<int> overrideObjectActivation;
  int upgradesEfficiencyLevel = 0;
  int worldID = 0;

  // Fracture pieces plus accessories over all parts: the pool pieces a build uses.
  int PieceCount() const;
  bool IsBaked() const { return !connections.empty(); }
  static void Describe(engine::Fields<CastleModel>& f);
};

}  // namespace game

template <>
struct engine::FieldCodec<game::PartConnection> {
  static void Read(const Json& j, game::PartConnection& out, LoadContext& ctx);
  static Json Write(const game::PartConnection& v, SaveContext&);
};

template <>
struct engine::AssetLoader<game::CastleModel> {
  static std::shared_ptr<game::CastleModel> Load(const std::string& path, const std::string& fullPath);
};
