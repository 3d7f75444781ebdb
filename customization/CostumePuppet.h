#pragma once
// Dresses a rope figure that is not the player's in a skin preset: the race opponent, which gets a
// random skin every race, and the figure on the rewarded skin pickup, which shows the next skin the
// player can win by video. It paints its eleven limb renderers itself (no Colorizer): the same
// eight-colour palette as the player's figure turned into a gradient, written into one colour
// strip per limb. A puppet shows no smoke, wears no hat and has no yarn materials.
//
// Store key: "CURRENT_SKIN_RV", the position in displayOrder of the skin the pickup offers.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "customization/CharacterSkinPreset.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "rope/BodyPart.h"

namespace engine {
class MeshRenderer;
class Material;
class Random;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

class StringCharacterAI;

class CostumePuppet : public engine::Behaviour {
 public:
  static constexpr int kPartCount = 11;
  // The pickup walks positions 0 to 28 of displayOrder.
  static constexpr int kOfferedSkins = 29;
  static constexpr int kWalkSteps = 60;
  static constexpr int kMinStripRows = 2;

  struct PartSpan {
    BodyPart limb;
    float from, to;
    bool flipped;
  };
  // The limb, gradient span and strip direction of each entry of `parts`.
  static const std::array<PartSpan, kPartCount> kParts;
  // The order in which the strips are painted.
  static const std::array<int, kPartCount> kPaintOrder;

  engine::Ref<engine::Transform> eyesTransform;
  std::vector<int> displayOrder;
  std::vector<engine::Ref<engine::MeshRenderer>> parts;
  std::vector<int> partsLenght;
  std::unordered_map<BodyPart, engine::Ref<engine::MeshRenderer>> bodyDictionary;
  std::vector<CharacterSkinPreset> presets;
  engine::Gradient characterColor;
  std::vector<engine::Color> characterColors = std::vector<engine::Color>(8, engine::Color::White());
  std::vector<std::shared_ptr<engine::Texture2D>> partsTextures;
  std::shared_ptr<engine::Material> characterMaterial;
  std::vector<engine::Ref<engine::Transform>> curremtAccessories;
  int my_skin_id = 0;
  bool isAI = false;
  engine::Ref<game::StringCharacterAI> StringCharacterAI;

  CostumePuppet() { curremtAccessories.reserve(10); }

  void Initialize();
  void GetRandomSkin();
  // The same, drawing from `random` (tests pass a seeded one).
  void GetRandomSkin(engine::Random& random);
  void GetCurrentSkin();
  int GetCurrent() const;
  void SetSkin(const CharacterSkinPreset& skin);
  void UpdateGradient();
  void UpdateColorTextures();
  void SetTextureColor(const engine::Gradient& gradientColor, float from, float to, int textureID);
  void UpdateMaterials(const BodyPartTexture& textures);
  void CreateAccessory(const Accessory& accessory, bool animate);
  engine::Routine SkinsWalkthrough();

  static void Describe(engine::Fields<CostumePuppet>& f);

 private:
  engine::MeshRenderer* Renderer(BodyPart limb) const;
  engine::Material* PartMaterial(int part) const;
  static engine::Material* MaterialOf(engine::MeshRenderer* renderer);
  void PaintParts(const CharacterSkinPreset& skin);
  // A skin id of presets, or -1 (with a log line) for one outside the list.
  const CharacterSkinPreset* Preset(int skinId) const;
  // One 1x1 texture per limb for the part-colour skins, made once and repainted on every dressing.
  std::unordered_map<BodyPart, std::shared_ptr<engine::Texture2D>> partColorTextures_;
};

}  // namespace game
