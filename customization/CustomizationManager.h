#pragma once
// Dresses the player's rope figure: the selected skin (materials, palette or textures,
// accessories, eyes, smoke), the selected hat and the level's road look. It applies the saved
// choice when the game scene starts and at every soft reset; shops, offers and the hat pickup call
// it to show a skin or hat at once. Trying a look on never saves it: only the flows that sell or
// give an item write "SELECTED_SKIN" / "SELECTED_HAT".
//
// Store keys: "SELECTED_SKIN", "SELECTED_HAT", "SELECTED_ROAD" (read only), "OVERWRITEN_HAT" (1 when
// the player chose a hat over a skin worn without one), "HAT_STEPS", "HAT_{id}" (owned).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "customization/CharacterSkinPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace engine {
class Material;
class ParticleSystem;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

class Colorizer;
class StringCharacter;

struct RoadTexture {
  std::shared_ptr<engine::Texture2D> texture;
  std::vector<engine::Vector2> textureSizes;  // tiling of each road material, by its index
  engine::Color textureTint = engine::Color::White();
  static void Describe(engine::Fields<RoadTexture>& f);
};

class CustomizationManager : public engine::Behaviour {
 public:
  // Where the eyes sit on the head when a skin does not move them.
  static constexpr engine::Vector3 kDefaultEyesPosition{-0.00031013187f, 0.02705019f, 0.016583096f};
  // Hats the track offers start at this id; the pickup's model k shows hat k + kFirstTrackHat.
  static constexpr int kFirstTrackHat = 6;
  // Unscaled seconds a thrown hat keeps its rigid body before it stays where it fell.
  static constexpr float kThrownHatSeconds = 1.0f;

  engine::Ref<engine::Transform> eyesTransform;
  std::vector<CharacterSkinPreset> skinsPresets;
  std::vector<engine::Ref<engine::GameObject>> hats;
  std::shared_ptr<engine::Material> characterMaterial;
  std::shared_ptr<engine::Material> colorA, colorB, colorC;
  engine::Ref<Colorizer> characterColorizer;
  engine::Ref<engine::Transform> hatRoot;
  int selectedSkin = 0;
  bool shouldSkipSetting = false;
  std::vector<engine::Vector3> localRotations, localPositions, localScales;
  int headAccessoryIndex = 0;
  engine::Ref<engine::ParticleSystem> smokeParticles;
  std::vector<engine::Ref<engine::Transform>> curremtAccessories;
  bool hasHeadAccesory = true;
  std::vector<int> hatsUnlockOrder;
  std::vector<RoadTexture> roadTextures;
  std::vector<std::shared_ptr<engine::Material>> roadMaterials;

  CustomizationManager() { curremtAccessories.reserve(10); }

  // Puts a skin on to show it (shops, offers, previews); the saved choice stays as it is.
  void SetCharacterSkin(const CharacterSkinPreset& skin);
  void SetCharacterSkin(int skinId);
  std::shared_ptr<engine::ui::Sprite> GetSkinIcon(int skinID) const;
  void GetCurrentsCustomItems();
  void UpdateCharacterSkin();
  void UpdateCharacterHat();
  void SetCharacterHat(int hatID, int prevHat, bool shouldThrowTheOther);
  void SetCharacterHat(int hatID);
  int GetHatUnlockId() const;
  void UpdateRoadTexture();
  void CreateAccessory(const Accessory& accessory, bool animate);
  void SetCostume(const CharacterSkinPreset& preset);
  void SetHead(const CharacterSkinPreset& preset);
  void SetColor(const CharacterSkinPreset& preset);

  // The worn skin and hat as the store says, each clamped to the authored lists.
  int SelectedSkinId() const;
  int SelectedHatId() const;
  static std::string HatKey(int hatID) { return "HAT_" + std::to_string(hatID); }

  static void Describe(engine::Fields<CustomizationManager>& f);

 protected:
  void Start() override;

 private:
  StringCharacter* Figure() const;
  // The skin "SELECTED_SKIN" as the worn choice: a skin worn without a hat also clears the saved
  // hat unless the player chose a hat over it.
  void WearSavedSkin();
  void WearSkin(const CharacterSkinPreset& skin, bool saved);
  const CharacterSkinPreset* WornSkin() const;
  bool ValidHat(int hatID) const;
  void ClearAccessories();
  void CopyMaterials(const CharacterSkinPreset& skin, bool yarn);
  void ColourLimbs(const CharacterSkinPreset& skin, bool rebuild, bool yarnColours);
  void PaintParts(const CharacterSkinPreset& skin);
  void ShowSmoke(const CharacterSkinPreset& skin);
  void PlaceEyes(const CharacterSkinPreset& skin);
  void RemoveHeadAccessory();
  void HideAllHats();
  void ThrowHat(int hatID);
  void WearHat(int hatID);
  // One 1x1 texture per limb for the part-colour skins, made once and repainted on every dressing.
  std::unordered_map<BodyPart, std::shared_ptr<engine::Texture2D>> partTextures_;
};

}  // namespace game
