/*
 * Dresses the player's figure from stored choices: it copies a skin preset's look onto shared
 * materials, colours the limbs, hangs accessories on bones, places the eyes, shows one hat and
 * textures the road. Start records each hat's resting pose, then applies the saved skin, hat and
 * road. The skin goes on before the hat, because a saved skin that disables hats can reset
 * SELECTED_HAT, which the hat step then reads. The stored flag OVERWRITEN_HAT settles a clash
 * between the two: at 0 the skin hides the hats, at 1 the chosen hat removes the skin's head
 * accessory.
 */
#include "customization/CustomizationManager.h"

#include "core/GameManager.h"
#include "core/StoredIndex.h"
#include "customization/Colorizer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "runners/CharacterManager.h"

using engine::Color;
using engine::GameObject;
namespace PlayerPrefs = engine::PlayerPrefs;
using engine::Transform;
using engine::Vector3;

namespace game {

namespace tw = engine::tween;

void RoadTexture::Describe(engine::Fields<RoadTexture>& f) {
  f.Field("texture", &RoadTexture::texture)
      .Field("textureSizes", &RoadTexture::textureSizes)
      .Field("textureTint", &RoadTexture::textureTint);
}

// ---------------------------------------------------------------- start and stored choice

void CustomizationManager::Start() {
  localRotations.clear();
  localPositions.clear();
  localScales.clear();
  // A missing hat still gets an entry, so the three pose lists keep the same indices as hats and
  // WearHat can look up by hat id. The poses must be read before any hat is thrown or worn, as
  // both move it.
  for (auto& hat : hats) {
    Transform* t = hat ? hat->GetTransform() : nullptr;
    localRotations.push_back(t ? t->LocalEulerAngles() : Vector3(0.0f));
    localPositions.push_back(t ? t->LocalPosition() : Vector3(0.0f));
    localScales.push_back(t ? t->LocalScale() : Vector3(1.0f));
  }
  WearSavedSkin();
  SetCharacterHat(SelectedHatId(), 0, false);
  UpdateRoadTexture();
}

int CustomizationManager::SelectedSkinId() const {
  if (skinsPresets.empty()) return 0;
  // The result indexes skinsPresets without another check, so the bounds passed here have to
  // follow the list's size. The empty case returns earlier because size - 1 would be -1.
  return ReadStoredIndex("SELECTED_SKIN", 0, 0, static_cast<int>(skinsPresets.size()) - 1);
}

int CustomizationManager::SelectedHatId() const {
  if (hats.empty()) return 0;
  return ReadStoredIndex("SELECTED_HAT", 0, 0, static_cast<int>(hats.size()) - 1);
}

// This is the stored choice, not necessarily what the figure shows: after a try-on through
// SetCharacterSkin it still points at the saved preset. Null when there are no presets.
const CharacterSkinPreset* CustomizationManager::WornSkin() const {
  return skinsPresets.empty() ? nullptr : &skinsPresets[static_cast<size_t>(SelectedSkinId())];
}

// A StringCharacter on the colorizer's own object wins over the game manager's, so a manager with
// its own figure dresses that one. Null when neither exists, which callers must check.
StringCharacter* CustomizationManager::Figure() const {
  if (characterColorizer)
    if (auto* figure = characterColorizer->GetComponent<StringCharacter>()) return figure;
  GameManager* gm = GameManager::agent;
  return gm && gm->characterManager ? gm->characterManager->StringCharacter.Get() : nullptr;
}

void CustomizationManager::GetCurrentsCustomItems() {
  WearSavedSkin();
  SetCharacterHat(SelectedHatId(), 0, false);
}

void CustomizationManager::UpdateCharacterSkin() {
  // The flag is cleared before dressing, so a skin that disables hats takes effect at once and
  // also sets SELECTED_HAT to 0.
  PlayerPrefs::SetInt("OVERWRITEN_HAT", 0);
  WearSavedSkin();
}

void CustomizationManager::UpdateCharacterHat() {
  // Set before the hat call, which reads it to decide whether the worn skin's head accessory has
  // to go.
  PlayerPrefs::SetInt("OVERWRITEN_HAT", 1);
  SetCharacterHat(SelectedHatId());
}

std::shared_ptr<engine::ui::Sprite> CustomizationManager::GetSkinIcon(int skinID) const {
  if (skinID < 0 || skinID >= static_cast<int>(skinsPresets.size())) {
    engine::Log("CustomizationManager: no skin " + std::to_string(skinID) + " for an icon");
    return nullptr;
  }
  return skinsPresets[static_cast<size_t>(skinID)].skinIcon;
}

// ---------------------------------------------------------------- skins

void CustomizationManager::SetCharacterSkin(int skinId) {
  if (skinId < 0 || skinId >= static_cast<int>(skinsPresets.size())) {
    engine::Log("CustomizationManager: no skin " + std::to_string(skinId) + "; the figure keeps its look");
    return;
  }
  SetCharacterSkin(skinsPresets[static_cast<size_t>(skinId)]);
}

void CustomizationManager::ClearAccessories() {
  for (auto& a : curremtAccessories)
    if (a) engine::Destroy(a->GetGameObject());
  curremtAccessories.clear();
}

// Properties are copied into the shared materials, so everything drawn with them changes while the
// preset's own materials stay untouched. It has to run before ColourLimbs, whose yarn colours
// would otherwise be overwritten by the copy.
void CustomizationManager::CopyMaterials(const CharacterSkinPreset& skin, bool yarn) {
  if (characterMaterial && skin.baseMaterial)
    characterMaterial->CopyPropertiesFromMaterial(*skin.baseMaterial);
  if (!yarn || !skin.baseYarnMaterial) return;
  for (auto* m : {&colorA, &colorB, &colorC})
    if (*m) (*m)->CopyPropertiesFromMaterial(*skin.baseYarnMaterial);
}

void CustomizationManager::ColourLimbs(const CharacterSkinPreset& skin, bool rebuild, bool yarnColours) {
  Colorizer* c = characterColorizer;
  // Set for every skin type, so changing from a multiPartsColor skin to another type turns it off
  // again.
  if (c) c->isStaticColor = skin.skinType == SkinType::multiPartsColor;
  switch (skin.skinType) {
    case SkinType::textured:
      if (c) c->UpdateMaterials(skin.baseMaterial, skin.BodyTextures);
      break;
    case SkinType::multiColor: {
      if (yarnColours) {
        const std::array<std::shared_ptr<engine::Material>*, 3> mats{&colorA, &colorB, &colorC};
        // Stops at the shorter list: with two yarn colours colorA and colorB are tinted, and
        // colorC keeps what the base yarn material gave it.
        for (size_t i = 0; i < 3 && i < skin.yarnColors.size(); ++i)
          if (*mats[i]) (*mats[i])->SetColor(ShaderProprieties::BaseColor, skin.yarnColors[i]);
      }
      if (!c) break;
      c->SetGradient(skin.startColors);
      c->UpdateMaterials(skin.baseMaterial);
      c->UpdateGradient(rebuild);
      break;
    }
    case SkinType::singleColor:
      if (!c) break;
      // Every palette entry gets the same colour, so the gradient path shared with multiColor
      // yields one flat colour.
      c->SetGradient(std::vector<Color>(Colorizer::kPaletteSize, skin.baseColor));
      c->UpdateMaterials(characterMaterial);
      c->UpdateGradient(rebuild);
      break;
    case SkinType::multiPartsColor:
      PaintParts(skin);
      break;
  }
}

void CustomizationManager::PaintParts(const CharacterSkinPreset& skin) {
  StringCharacter* figure = Figure();
  if (!figure) return;
  for (const BodyPartColor& entry : skin.bodyPartColors) {
    auto found = figure->bodyDictionary.find(entry.partParent);
    StringPart* limb = found == figure->bodyDictionary.end() ? nullptr : found->second.Get();
    if (!limb) continue;
    // The texture slot is kept per body part and made on first use by the map's operator[], so
    // each limb has its own colour texture. Limbs the figure lacks were skipped above and get no
    // slot.
    auto texture = PartColorTexture(partTextures_[entry.partParent], entry.color);
    // The colour is carried by the texture, so the tint left by an earlier skin is set back to
    // white.
    if (limb->myMaterial) limb->myMaterial->SetColor(ShaderProprieties::BaseColor, Color::White());
    limb->UpdateColorTexture(texture, skin.baseMaterial);
  }
}

void CustomizationManager::ShowSmoke(const CharacterSkinPreset& skin) {
  if (!smokeParticles) return;
  smokeParticles->GetGameObject()->SetActive(skin.hasSmoke);
  if (!skin.hasSmoke) return;
  smokeParticles->startColor = skin.smokeColor;
  smokeParticles->Play();
}

void CustomizationManager::PlaceEyes(const CharacterSkinPreset& skin) {
  game::PlaceEyes(eyesTransform.Get(), skin, kDefaultEyesPosition);
}

void CustomizationManager::SetCharacterSkin(const CharacterSkinPreset& skin) {
  WearSkin(skin, false);
}

void CustomizationManager::WearSavedSkin() {
  if (skinsPresets.empty()) return;
  WearSkin(skinsPresets[static_cast<size_t>(SelectedSkinId())], true);
}

// Accessories of the previous skin go first, then materials, limbs, smoke, new accessories and
// eyes. The hats come last and are hidden only when the skin disables them and OVERWRITEN_HAT is
// 0; at 1 they stay as they were. saved tells the stored choice from a preview and affects only
// the stored hat.
void CustomizationManager::WearSkin(const CharacterSkinPreset& skin, bool saved) {
  ClearAccessories();
  CopyMaterials(skin, true);
  ColourLimbs(skin, true, true);
  ShowSmoke(skin);
  if (skin.hasAccessories)
    for (const Accessory& a : skin.accesories) CreateAccessory(a, false);
  PlaceEyes(skin);
  if (skin.disableHat && PlayerPrefs::GetInt("OVERWRITEN_HAT", 0) == 0) {
    // A skin only tried on (a shop, an offer) leaves the saved hat alone, so closing the preview
    // brings the worn hat back.
    if (saved) PlayerPrefs::SetInt("SELECTED_HAT", 0);
    HideAllHats();
  }
}

void CustomizationManager::CreateAccessory(const Accessory& accessory, bool animate) {
  StringCharacter* figure = Figure();
  // The decltype operand is not evaluated, so a null figure is not dereferenced; it yields an
  // empty iterator that the next statement never compares, because it tests figure first.
  auto found =
      figure ? figure->bodyDictionary.find(accessory.partParent) : decltype(figure->bodyDictionary.end()){};
  StringPart* limb = figure && found != figure->bodyDictionary.end() ? found->second.Get() : nullptr;
  Transform* bone = limb ? limb->boneTransform.Get() : nullptr;
  if (!bone) {
    engine::Log("CustomizationManager: no bone for the accessory " + accessory.accessoryPrefab);
    return;
  }
  GameObject* instance = nullptr;
  // A prefab that cannot be made costs only that accessory: the failure is logged and the rest of
  // the skin still goes on.
  try {
    instance = engine::InstantiateTemplate(accessory.accessoryPrefab, bone);
  } catch (const std::exception& e) {
    engine::Log(std::string("CustomizationManager: accessory not made: ") + e.what());
    return;
  }
  if (!instance) return;
  curremtAccessories.emplace_back(instance->GetTransform());
  if (accessory.partParent == BodyPart::head) {
    // Remembered as a position in curremtAccessories, so it is taken right after the append.
    // RemoveHeadAccessory uses it to find the one to destroy.
    headAccessoryIndex = static_cast<int>(curremtAccessories.size()) - 1;
    hasHeadAccesory = true;
  }
  // The accessory pops in: a prefab of scale 2 starts at 3 and shrinks back to 2 in a quarter of a
  // second.
  if (animate) {
    Transform* t = instance->GetTransform();
    Vector3 own = t->LocalScale();
    t->SetLocalScale(own * 1.5f);
    tw::Scale(t, own, 0.25f);
  }
}

// Adds the preset's accessories except those on the head, on top of what is already worn; nothing
// is cleared here. With SetHead and SetColor it lets a look be put on in pieces.
void CustomizationManager::SetCostume(const CharacterSkinPreset& preset) {
  if (!preset.hasAccessories) return;
  for (const Accessory& a : preset.accesories)
    if (a.partParent != BodyPart::head) CreateAccessory(a, true);
}

// Only the first head accessory in the preset's list is made, since headAccessoryIndex can track
// just one.
void CustomizationManager::SetHead(const CharacterSkinPreset& preset) {
  if (!preset.hasAccessories) return;
  for (const Accessory& a : preset.accesories)
    if (a.partParent == BodyPart::head) {
      CreateAccessory(a, true);
      return;
    }
}

// Recolours the body alone: the yarn materials keep both their properties and their colours, and
// accessories, eyes and hats are not touched.
void CustomizationManager::SetColor(const CharacterSkinPreset& preset) {
  CopyMaterials(preset, false);
  bool palette = preset.skinType == SkinType::singleColor || preset.skinType == SkinType::multiColor;
  ColourLimbs(preset, palette, false);
}

// ---------------------------------------------------------------- hats

bool CustomizationManager::ValidHat(int hatID) const {
  return hatID >= 0 && hatID < static_cast<int>(hats.size()) && hats[static_cast<size_t>(hatID)];
}

void CustomizationManager::HideAllHats() {
  for (auto& hat : hats)
    if (hat) hat->SetActive(false);
}

// Gives the head back to a hat: the accessory is destroyed and dropped from the list, then the
// eyes and the hat root are made visible and the eyes return to their default position, undoing a
// preset's own placement.
void CustomizationManager::RemoveHeadAccessory() {
  if (headAccessoryIndex >= 0 && headAccessoryIndex < static_cast<int>(curremtAccessories.size())) {
    auto it = curremtAccessories.begin() + headAccessoryIndex;
    if (*it) engine::Destroy((*it)->GetGameObject());
    curremtAccessories.erase(it);
  }
  if (eyesTransform) {
    eyesTransform->GetGameObject()->SetActive(true);
    eyesTransform->SetLocalPosition(kDefaultEyesPosition);
  }
  if (hatRoot) hatRoot->GetGameObject()->SetActive(true);
  hasHeadAccesory = false;
}

// hatID must have passed ValidHat. The hat is detached with its world pose kept, so it falls from
// where it was worn, and it gets a Rigidbody only if it has none.
void CustomizationManager::ThrowHat(int hatID) {
  GameObject* hat = hats[static_cast<size_t>(hatID)];
  auto* body = hat->GetComponent<engine::Rigidbody>();
  if (!body) body = hat->AddComponent<engine::Rigidbody>();
  body->ResetCenterOfMass();
  hat->GetTransform()->SetParent(nullptr, true);
  engine::Ref<engine::Rigidbody> thrown(body);
  // The hat stays where it fell once its body goes.
  tw::DelayedCall(
      kThrownHatSeconds,
      [thrown] {
        // The body may already be gone, because WearHat removes it when the same hat is put on
        // again before the delay ends.
        if (thrown) engine::Destroy(thrown.Get());
      },
      true);
}

void CustomizationManager::WearHat(int hatID) {
  GameObject* hat = hats[static_cast<size_t>(hatID)];
  hat->SetActive(true);
  // A hat thrown earlier may still have its body, which would keep physics moving it on the head,
  // so it is removed before the hat is parented again.
  if (auto* body = hat->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(Vector3(0.0f));
    engine::DestroyImmediate(body);
  }
  if (!hatRoot) return;
  Transform* t = hat->GetTransform();
  t->SetParent(hatRoot, false);
  size_t i = static_cast<size_t>(hatID);
  // Restores the pose recorded in Start, since throwing changed the hat's local values. Before
  // Start the lists are empty and the hat keeps its own.
  if (i < localPositions.size()) {
    t->SetLocalPosition(localPositions[i]);
    t->SetLocalEulerAngles(localRotations[i]);
    t->SetLocalScale(localScales[i]);
  }
}

// prevHat matters only when shouldThrowTheOther is true. Changing from hat 2 to hat 5 then drops 2
// and wears 5, while a prevHat of 0, or one equal to hatID, drops nothing. Otherwise all hats are
// hidden before the new one is shown. Whether a head accessory must go is judged by the saved
// skin, not a previewed one.
void CustomizationManager::SetCharacterHat(int hatID, int prevHat, bool shouldThrowTheOther) {
  if (!ValidHat(hatID)) {
    engine::Log("CustomizationManager: no hat " + std::to_string(hatID) + "; the figure keeps its hat");
    return;
  }
  const CharacterSkinPreset* skin = WornSkin();
  if (skin && skin->disableHat && hasHeadAccesory &&
      (PlayerPrefs::GetInt("OVERWRITEN_HAT", 0) == 1 || shouldThrowTheOther))
    RemoveHeadAccessory();
  if (!shouldThrowTheOther)
    HideAllHats();
  else if (prevHat != 0 && ValidHat(prevHat) && prevHat != hatID)
    ThrowHat(prevHat);
  WearHat(hatID);
}

// Only switches visibility; unlike the longer overload it neither reparents the hat nor restores
// its pose or removes a body.
void CustomizationManager::SetCharacterHat(int hatID) {
  if (!ValidHat(hatID)) {
    engine::Log("CustomizationManager: no hat " + std::to_string(hatID) + "; the figure keeps its hat");
    return;
  }
  const CharacterSkinPreset* skin = WornSkin();
  if (PlayerPrefs::GetInt("OVERWRITEN_HAT", 0) == 1 && skin && skin->disableHat && hasHeadAccesory)
    RemoveHeadAccessory();
  HideAllHats();
  hats[static_cast<size_t>(hatID)]->SetActive(true);
}

int CustomizationManager::GetHatUnlockId() const {
  int count = static_cast<int>(hatsUnlockOrder.size());
  // The upper bound is count itself, so a player past the last step skips the loop and gets -1.
  // With the order {4, 7, 2}, a step of 1 and hat 7 owned, the answer is 2.
  int from = ReadStoredIndex("HAT_STEPS", 0, 0, count);
  for (int i = from; i < count; ++i) {
    int id = hatsUnlockOrder[static_cast<size_t>(i)];
    if (PlayerPrefs::GetInt(HatKey(id), 0) == 0) return id;
  }
  return -1;
}

// ---------------------------------------------------------------- road

void CustomizationManager::UpdateRoadTexture() {
  if (roadTextures.empty()) return;
  const RoadTexture& r = roadTextures[static_cast<size_t>(
      ReadStoredIndex("SELECTED_ROAD", 0, 0, static_cast<int>(roadTextures.size()) - 1))];
  for (size_t i = 0; i < roadMaterials.size(); ++i) {
    auto& m = roadMaterials[i];
    if (!m) continue;
    m->SetTexture(ShaderProprieties::BaseMap, r.texture);
    engine::Vector2 size = i < r.textureSizes.size() ? r.textureSizes[i] : engine::Vector2(1.0f);
    // x and y are the tiling and the two zeros the offset. Sizes are matched to materials by
    // index, and a material without one gets a tiling of 1 by 1.
    m->SetVector("_BaseMap_ST", engine::Vector4(size.x, size.y, 0.0f, 0.0f));
    m->SetColor(ShaderProprieties::BaseColor, r.textureTint);
  }
}

// The quoted names stand apart from the C++ identifiers, so renaming a member does not change the
// registered name. The recorded hat poses are left out, as Start rebuilds them.
void CustomizationManager::Describe(engine::Fields<CustomizationManager>& f) {
  using M = CustomizationManager;
  f.Field("eyesTransform", &M::eyesTransform)
      .Field("skinsPresets", &M::skinsPresets)
      .Field("hats", &M::hats)
      .Field("characterMaterial", &M::characterMaterial)
      .Field("colorA", &M::colorA)
      .Field("colorB", &M::colorB)
      .Field("colorC", &M::colorC)
      .Field("characterColorizer", &M::characterColorizer)
      .Field("hatRoot", &M::hatRoot)
      .Field("selectedSkin", &M::selectedSkin)
      .Field("shouldSkipSetting", &M::shouldSkipSetting)
      .Field("headAccessoryIndex", &M::headAccessoryIndex)
      .Field("smokeParticles", &M::smokeParticles)
      .Field("hasHeadAccesory", &M::hasHeadAccesory)
      .Field("hatsUnlockOrder", &M::hatsUnlockOrder)
      .Field("roadTextures", &M::roadTextures)
      .Field("roadMaterials", &M::roadMaterials)
      .Method("UpdateCharacterSkin", &M::UpdateCharacterSkin)
      .Method("UpdateCharacterHat", &M::UpdateCharacterHat)
      .Method("UpdateRoadTexture", &M::UpdateRoadTexture);
}

}  // namespace game
