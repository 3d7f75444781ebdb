#pragma once
// One of the player's own castles in the builder: its pieces in build order, the decorations that
// pop in once their piece is whole, the hammers that complete it and the colours of its backdrop.
//
// Each piece owns a share of the build progress in proportion to its volume (its local bounds with
// every axis clamped to [minSize, maxSize]), so big walls take more hammers than small flags. The
// pieces' own material instances are cached at the first initialisation, so a castle shown as a
// silhouette can be given back its real look later.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class CastleScript;

struct Castle {
  std::string castleName;
  engine::Ref<engine::GameObject> castleRoot;
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;       // the pieces, in build order
  std::vector<engine::Ref<engine::MeshRenderer>> childRenderers;  // decorations
  int requiredHammers = 0;
  engine::Color backgroundColor = engine::Color::White();
  engine::Color islandBottom = engine::Color::White();
  engine::Color islandTop = engine::Color::White();
  float totalVolume = 0.0f;
  std::shared_ptr<engine::Material> previewMaterial;
  std::vector<std::shared_ptr<engine::Material>> cachedMaterials;
  bool isFirstInitialization = true;
  int myLevel = 0;
  float minSize = 15.0f;
  float maxSize = 300.0f;
  // The pieces' and decorations' authored scales, read at the first initialisation: a piece grows
  // back to it from 0 even when an earlier grow was cut short.
  std::vector<engine::Vector3> pieceScales;
  std::vector<engine::Vector3> childScales;

  // Shows the castle in build or preview mode; `currentLevel` is the stored castle being built.
  void Initialize(bool isPreview, int currentLevel);
  // The clamped volume of piece `index` (0 for an index outside the list or a missing piece).
  float GetVolume(int index) const;
  float GetVolume(const engine::Vector3& size) const;
  // Authoring aid: appends every mesh renderer under the root that is not a piece.
  void GetChildRenderers();
  // Draws the last piece whole and pops in its hidden decorations.
  void ForceCompleteBuilding();

  static void Describe(engine::Fields<Castle>& f);
};

}  // namespace game
