/*
 * Maps castle models to and from their data fields and checks a loaded model before handing it
 * out. Load reads the JSON into a fresh CastleModel through the Describe functions, then checks
 * part models, placed parts and connection lists in that order. The checks matter because a part's
 * type is an index into castlePartsModels, and a connection is an index into the run of pieces
 * that PieceCount measures.
 */
#include "finishes/CastleModel.h"

#include "platform/core/DataFile.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"

namespace game {

void CastlePartAccessory::Describe(engine::Fields<CastlePartAccessory>& f) {
  f.Field("position", &CastlePartAccessory::position)
      .Field("rotation", &CastlePartAccessory::rotation)
      .Field("scale", &CastlePartAccessory::scale)
      .Field("accessoryMaterial", &CastlePartAccessory::accessoryMaterial)
      .Field("accessoryMesh", &CastlePartAccessory::accessoryMesh);
}

void CastleData::Describe(engine::Fields<CastleData>& f) {
  f.Field("type", &CastleData::type)
      .Field("partLocalPosition", &CastleData::partLocalPosition)
      .Field("partlocalRotation", &CastleData::partlocalRotation)
      .Field("partLocalScale", &CastleData::partLocalScale)
      .Field("material", &CastleData::material)
      .Field("accessories", &CastleData::accessories);
}

void CastlePart::Describe(engine::Fields<CastlePart>& f) {
  f.Field("staticMesh", &CastlePart::staticMesh)
      .Field("partsMeshes", &CastlePart::partsMeshes)
      .Field("partsLocalPositions", &CastlePart::partsLocalPositions);
}

// Counts pieces per placed part, not per part model. Two towers whose model has 30 fracture
// pieces, one of them carrying 2 accessories, give 30 + 30 + 2 = 62.
int CastleModel::PieceCount() const {
  size_t n = 0;
  for (const CastleData& d : castleParts) {
    // A negative type turns into a huge unsigned value, so the one comparison below rejects types
    // off either end; such a part still adds its accessories.
    const auto type = static_cast<size_t>(d.type);
    if (type < castlePartsModels.size()) n += castlePartsModels[type].partsMeshes.size();
    n += d.accessories.size();
  }
  return static_cast<int>(n);
}

void CastleModel::Describe(engine::Fields<CastleModel>& f) {
  f.Field("castlePartsModels", &CastleModel::castlePartsModels)
      .Field("castleParts", &CastleModel::castleParts)
      .Field("connections", &CastleModel::connections)
      .Field("overrideObjectActivation", &CastleModel::overrideObjectActivation)
      .Field("upgradesEfficiencyLevel", &CastleModel::upgradesEfficiencyLevel)
      .Field("worldID", &CastleModel::worldID);
}

}  // namespace game

// A connection list is stored as a bare array of integers, such as [1, 4], with no object or field
// name around it. Write produces the same form, so the two must change together.
void engine::FieldCodec<game::PartConnection>::Read(const Json& j, game::PartConnection& out,
                                                    LoadContext& ctx) {
  FieldCodec<std::vector<int>>::Read(j, out.connections, ctx);
}

engine::Json engine::FieldCodec<game::PartConnection>::Write(const game::PartConnection& v,
                                                             SaveContext& ctx) {
  return FieldCodec<std::vector<int>>::Write(v.connections, ctx);
}

std::shared_ptr<game::CastleModel> engine::AssetLoader<game::CastleModel>::Load(const std::string& path,
                                                                                const std::string& fullPath) {
  auto model = std::make_shared<game::CastleModel>();
  model->name = path;
  DataFileContext ctx(path);
  ctx.Read(ReadJsonFile(fullPath), *model);
  // The enum's last value, count, equals the number of real kinds, here 3. A new kind has to go
  // before it, and each model file then needs one more part model, in enum order.
  if (model->castlePartsModels.size() != static_cast<size_t>(game::CastlePartType::count))
    ctx.Fail("castlePartsModels: needs one part model per kind (fence, tower, castle), has " +
             std::to_string(model->castlePartsModels.size()));
  for (size_t i = 0; i < model->castlePartsModels.size(); ++i) {
    const game::CastlePart& p = model->castlePartsModels[i];
    const std::string where = "castlePartsModels[" + std::to_string(i) + "]";
    if (!p.staticMesh) ctx.Fail(where + ".staticMesh is missing");
    // The two lists are matched by index, so a difference in length would leave a mesh without a
    // position or a position without a mesh.
    if (p.partsMeshes.size() != p.partsLocalPositions.size())
      ctx.Fail(where + ": " + std::to_string(p.partsMeshes.size()) + " partsMeshes for " +
               std::to_string(p.partsLocalPositions.size()) + " partsLocalPositions");
    for (size_t j = 0; j < p.partsMeshes.size(); ++j)
      if (!p.partsMeshes[j]) ctx.Fail(where + ".partsMeshes[" + std::to_string(j) + "] is missing");
  }
  for (size_t i = 0; i < model->castleParts.size(); ++i) {
    const game::CastleData& d = model->castleParts[i];
    const std::string where = "castleParts[" + std::to_string(i) + "]";
    // The value count is refused as well, although it has a name in the enum, because no part
    // model stands behind it.
    if (static_cast<int>(d.type) < 0 || d.type >= game::CastlePartType::count)
      ctx.Fail(where + ".type must be fence, tower or castle");
    for (size_t k = 0; k < d.accessories.size(); ++k)
      if (!d.accessories[k].accessoryMesh)
        ctx.Fail(where + ".accessories[" + std::to_string(k) + "].accessoryMesh is missing");
  }
  const int pieces = model->PieceCount();
  // An unbaked model has no lists, so the length comparison would reject it; these checks apply
  // only once connections exist. With 62 pieces there must be 62 lists, some possibly empty, and
  // their entries must lie between 0 and 61.
  if (model->IsBaked()) {
    if (static_cast<int>(model->connections.size()) != pieces)
      ctx.Fail("connections: " + std::to_string(model->connections.size()) + " lists for " +
               std::to_string(pieces) + " pieces");
    for (size_t i = 0; i < model->connections.size(); ++i)
      for (int c : model->connections[i].connections)
        if (c < 0 || c >= pieces)
          ctx.Fail("connections[" + std::to_string(i) + "]: piece " + std::to_string(c) +
                   " is past the model's " + std::to_string(pieces) + " pieces");
  }
  return model;
}
