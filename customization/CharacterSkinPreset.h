#pragma once
// The authored skin records: how a preset colours or textures the eleven limbs, what it wears and
// whether it shows eyes, smoke and a hat. A skin's id is its index in the manager's preset list.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "rope/BodyPart.h"

namespace engine {
class Material;
class Texture2D;
class Transform;
namespace ui {
struct Sprite;
}
}  // namespace engine

namespace game {

enum class SkinType { singleColor, multiColor, textured, multiPartsColor };
ENGINE_ENUM_NAMES(SkinType, "singleColor", "multiColor", "textured", "multiPartsColor")

// One object worn on one limb. The instance keeps its template's own local pose: the three vectors
// are authored but not applied.
struct Accessory {
  std::string accessoryPrefab;  // template path
  BodyPart partParent = BodyPart::head;
  engine::Vector3 localPosition{0.0f};
  engine::Vector3 localScale{1.0f};
  engine::Vector3 localRotation{0.0f};
  static void Describe(engine::Fields<Accessory>& f);
};

struct BodyPartColor {
  BodyPart partParent = BodyPart::head;
  engine::Color color = engine::Color::White();
  static void Describe(engine::Fields<BodyPartColor>& f);
};

// The two arms, forearms, legs and knees share one texture each.
struct BodyPartTexture {
  std::shared_ptr<engine::Texture2D> head, body, belly, arm, forearm, leg, knee;
  static void Describe(engine::Fields<BodyPartTexture>& f);
};

struct CharacterSkinPreset {
  SkinType skinType = SkinType::singleColor;
  std::shared_ptr<engine::ui::Sprite> skinIcon;
  bool hasAccessories = false;
  bool hasSmoke = false;
  bool overrideEyesPosition = false;
  bool disableEyes = false;
  bool disableHat = false;
  engine::Vector3 eyesPosition{0.0f};
  BodyPartTexture BodyTextures;
  std::vector<Accessory> accesories;
  std::shared_ptr<engine::Material> baseMaterial;
  std::shared_ptr<engine::Material> baseYarnMaterial;
  std::vector<engine::Color> startColors;  // the first eight are used
  std::vector<engine::Color> yarnColors;   // the first three are used
  std::vector<BodyPartColor> bodyPartColors;
  engine::Color smokeColor = engine::Color::White();
  engine::Color baseColor = engine::Color::White();
  static void Describe(engine::Fields<CharacterSkinPreset>& f);
};

// The one-pixel texture a part-colour skin shows on a limb: made into `cache` the first time and
// repainted after, so dressing again makes no new texture.
std::shared_ptr<engine::Texture2D> PartColorTexture(std::shared_ptr<engine::Texture2D>& cache,
                                                    const engine::Color& colour);
// Shows the eyes where the skin puts them (or at `defaultPosition`), or hides them.
void PlaceEyes(engine::Transform* eyes, const CharacterSkinPreset& skin,
               const engine::Vector3& defaultPosition);

}  // namespace game
