/*
 * Picks a preset for a rope figure and paints that look onto its limb materials. GetRandomSkin and
 * GetCurrentSkin both run Initialize, turn a position in displayOrder into a preset id and hand
 * the preset to SetSkin. SetSkin lays the base material first and then takes one of three paths:
 * palette to gradient to strips, ready-made limb textures, or one flat colour per limb. Initialize
 * has to come before any dressing, because it builds the strips and the limb lookup that these
 * paths read and SetSkin does not call it. Ownership of skins and the offered position are read
 * from PlayerPrefs.
 */
#include "customization/CostumePuppet.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "customization/CustomizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringPart.h"
#include "runners/StringCharacterAI.h"

using engine::Color;

namespace game {

// Knees, legs, belly, head, forearms, arms, body. Only the arms' strips run unflipped.
const std::array<CostumePuppet::PartSpan, CostumePuppet::kPartCount> CostumePuppet::kParts = {{
    {BodyPart::leftKnee, 0.0f, 0.1f, true},
    {BodyPart::rightKnee, 0.0f, 0.1f, true},
    {BodyPart::leftLeg, 0.1f, 0.2f, true},
    {BodyPart::rightLeg, 0.1f, 0.2f, true},
    {BodyPart::belly, 0.3f, 0.2f, true},
    {BodyPart::head, 1.0f, 0.75f, true},
    {BodyPart::leftForearm, 0.65f, 0.55f, true},
    {BodyPart::rightForearm, 0.65f, 0.55f, true},
    {BodyPart::leftArm, 0.75f, 0.65f, false},
    {BodyPart::rightArm, 0.75f, 0.65f, false},
    {BodyPart::body, 0.75f, 0.3f, true},
}};

// Holds each index of kParts exactly once, with the body (10) after the belly and the head (5)
// last. Each index paints a strip of its own, so an index left out would leave that limb's strip
// unpainted.
const std::array<int, CostumePuppet::kPartCount> CostumePuppet::kPaintOrder = {0, 1, 2, 3, 4, 10,
                                                                               6, 7, 8, 9, 5};

namespace {

// Takes a preset id, not a position in displayOrder. GetCurrent reads the value 1 under this key
// as owned and 0, or no entry, as still to be won.
std::string SkinKey(int id) {
  return "SKIN_" + std::to_string(id);
}

}  // namespace

// ---------------------------------------------------------------- strips and lookup

void CostumePuppet::Initialize() {
  // The strips are made on the first dressing and kept: a race or a pickup dresses again every
  // level, and a new set each time would pile up.
  if (partsTextures.size() != parts.size()) {
    // Reached only when the number of strips differs from the number of parts, so a later dressing
    // finds its strips and repaints them in place.
    partsTextures.assign(parts.size(), nullptr);
    for (size_t i = 0; i < parts.size(); ++i) {
      // A missing or too small length falls back to kMinStripRows: an authored 1 becomes 2 rows,
      // which leaves one row for each end of the span.
      int rows = i < partsLenght.size() ? std::max(partsLenght[i], kMinStripRows) : kMinStripRows;
      auto strip = std::make_shared<engine::Texture2D>(1, rows, true);
      // Clamp keeps the two ends of a strip from blending into each other at the limb's edges.
      strip->wrapMode = engine::TextureWrapMode::Clamp;
      strip->name = "puppet strip " + std::to_string(i);
      partsTextures[i] = strip;
    }
  }
  // Runs on every call, not only when strips are made, since PartMaterial may hand out a different
  // material by then.
  for (size_t i = 0; i < parts.size(); ++i)
    if (engine::Material* m = PartMaterial(static_cast<int>(i)))
      m->SetFloat(ShaderProprieties::MeshSpline, 1.0f);
  // Rebuilt from scratch so that no limb keeps a renderer that has left parts. Entry i of parts is
  // taken to be the limb of kParts[i], so the authored list must follow that table's order.
  bodyDictionary.clear();
  for (size_t i = 0; i < parts.size() && i < kParts.size(); ++i) bodyDictionary[kParts[i].limb] = parts[i];
}

// Null both for a limb without a renderer and for every limb before Initialize has filled the
// dictionary; callers skip the limb in that case.
engine::MeshRenderer* CostumePuppet::Renderer(BodyPart limb) const {
  auto found = bodyDictionary.find(limb);
  return found == bodyDictionary.end() ? nullptr : found->second.Get();
}

// Looks up by index in parts, while Renderer looks up by limb. An index outside the list gives
// null instead of a bad read.
engine::Material* CostumePuppet::PartMaterial(int part) const {
  if (part < 0 || part >= static_cast<int>(parts.size())) return nullptr;
  return MaterialOf(parts[static_cast<size_t>(part)]);
}

// The returned pointer is borrowed: callers use it at once and do not store it.
engine::Material* CostumePuppet::MaterialOf(engine::MeshRenderer* renderer) {
  if (!renderer) return nullptr;
  // A rope limb draws with the material instance it owns (its clip and shine go there); a plain
  // renderer gets an instance of its own so that one limb's look never paints another's.
  if (auto* limb = renderer->GetComponentInParent<StringPart>(); limb && limb->myMaterial)
    return limb->myMaterial.get();
  return renderer->GetMaterial().get();
}

// An id outside presets gives null and a log line, and the callers then leave the present look on.
// The pointer leads into the presets vector, so it must not be held across a change of that list.
const CharacterSkinPreset* CostumePuppet::Preset(int skinId) const {
  if (skinId < 0 || skinId >= static_cast<int>(presets.size())) {
    engine::Log("CostumePuppet: no skin " + std::to_string(skinId) + " on " + GetGameObject()->name);
    return nullptr;
  }
  return &presets[static_cast<size_t>(skinId)];
}

// ---------------------------------------------------------------- which skin

void CostumePuppet::GetRandomSkin() {
  GetRandomSkin(engine::Random::Global());
}

// Draws a position in displayOrder and not a preset id, so a preset missing from that list is
// never worn this way. With an empty list nothing is drawn and the figure stays as it is.
void CostumePuppet::GetRandomSkin(engine::Random& random) {
  Initialize();
  if (displayOrder.empty()) return;
  my_skin_id = displayOrder[static_cast<size_t>(random.Range(0, static_cast<int>(displayOrder.size())))];
  if (const CharacterSkinPreset* skin = Preset(my_skin_id)) SetSkin(*skin);
  engine::Log(GetGameObject()->name + " wears skin " + std::to_string(my_skin_id));
}

void CostumePuppet::GetCurrentSkin() {
  Initialize();
  // A position in displayOrder, which has to be translated into a preset id before use: if
  // displayOrder[3] is 12, position 3 offers skin 12. The value -1 means that nothing is left to
  // offer.
  int p = GetCurrent();
  if (p != -1) {
    my_skin_id = displayOrder[static_cast<size_t>(p)];
    if (const CharacterSkinPreset* skin = Preset(my_skin_id)) SetSkin(*skin);
    engine::Log(GetGameObject()->name + " offers skin " + std::to_string(my_skin_id));
    return;
  }
  // Every skin on offer is owned: the pickup is not offered this level.
  GetGameObject()->SetActive(false);
  if (GameManager* gm = GameManager::agent.Get()) gm->collectedSkin = true;
}

// Stays on the stored position until that skin is owned, then walks forward with wrap-around to
// the first one whose key is 0 and stores it. With 29 on offer, 28 stored and owned, the walk goes
// on at 0. Although const, it writes PlayerPrefs when it moves. An empty displayOrder gives -1.
int CostumePuppet::GetCurrent() const {
  const int offered = std::min(kOfferedSkins, static_cast<int>(displayOrder.size()));
  if (offered == 0) return -1;
  auto owned = [this](int p) {
    return engine::PlayerPrefs::GetInt(SkinKey(displayOrder[static_cast<size_t>(p)]), 0);
  };
  int p = engine::PlayerPrefs::GetInt("CURRENT_SKIN_RV", 0);
  // A stored position past the present list starts over: with 10 skins on offer, a stored 12
  // becomes 0.
  if (p >= kOfferedSkins || p < 0 || p >= offered) p = 0;
  if (owned(p) != 1) return p;
  // With at most 29 positions, 60 steps pass each of them at least twice, so running out of steps
  // means that all are owned.
  for (int step = 0; step < kWalkSteps; ++step) {
    p = p + 1 < offered ? p + 1 : 0;
    int key = owned(p);
    if (key == 0) {
      engine::PlayerPrefs::SetInt("CURRENT_SKIN_RV", p);
      return p;
    }
    if (key != 1) break;
  }
  return -1;
}

engine::Routine CostumePuppet::SkinsWalkthrough() {
  // Never ends by itself. Each pass dresses the figure again, so a skin won in the meantime gives
  // way to the next one within about a second.
  for (;;) {
    GetCurrentSkin();
    co_await engine::WaitForSeconds(1.0f);
  }
}

// ---------------------------------------------------------------- dressing

void CostumePuppet::SetSkin(const CharacterSkinPreset& skin) {
  // The old accessories go before new ones are hung, or they would pile up with every dressing. An
  // entry may already be empty, hence the test.
  for (auto& a : curremtAccessories)
    if (a) engine::Destroy(a->GetGameObject());
  curremtAccessories.clear();
  // Must come before the switch: the copy overwrites the limb materials' properties, and would
  // wipe out textures and colours set earlier.
  for (size_t i = 0; i < parts.size(); ++i)
    if (engine::Material* m = PartMaterial(static_cast<int>(i)); m && skin.baseMaterial)
      m->CopyPropertiesFromMaterial(*skin.baseMaterial);
  switch (skin.skinType) {
    case SkinType::singleColor:
      // Overwrites the entries without changing their number, so all gradient keys get the same
      // colour and every strip comes out plain.
      std::fill(characterColors.begin(), characterColors.end(), skin.baseColor);
      UpdateGradient();
      break;
    case SkinType::multiColor:
      // Copies up to the end of the shorter list, so the palette never grows here.
      for (size_t i = 0; i < characterColors.size() && i < skin.startColors.size(); ++i)
        characterColors[i] = skin.startColors[i];
      UpdateGradient();
      break;
    case SkinType::textured:
      UpdateMaterials(skin.BodyTextures);
      break;
    case SkinType::multiPartsColor:
      PaintParts(skin);
      break;
  }
  // Hanging an accessory looks its limb up in the dictionary, one more reason for Initialize to
  // have run.
  if (skin.hasAccessories)
    for (const Accessory& a : skin.accesories) CreateAccessory(a, false);
  game::PlaceEyes(eyesTransform.Get(), skin, CustomizationManager::kDefaultEyesPosition);
}

void CostumePuppet::PaintParts(const CharacterSkinPreset& skin) {
  // Limbs without an entry keep what the base material gave them. If a limb is listed twice, the
  // later entry is the one that stays.
  for (const BodyPartColor& entry : skin.bodyPartColors) {
    engine::MeshRenderer* renderer = Renderer(entry.partParent);
    if (!renderer) continue;
    auto texture = PartColorTexture(partColorTextures_[entry.partParent], entry.color);
    engine::Material* material = MaterialOf(renderer);
    if (!material) continue;
    // White base colour, so that the part's colour comes from its texture alone and is not tinted.
    material->SetColor(ShaderProprieties::BaseColor, Color::White());
    material->SetTexture(ShaderProprieties::MainTex, texture);
  }
}

void CostumePuppet::UpdateGradient() {
  std::vector<engine::GradientColorKey> keys;
  // Spreads the entries evenly over 0 to 1: entry 0 sits at 0, entry 3 at 3/7 (about 0.43) and
  // entry 7 at 1. Entries after the eighth are ignored.
  for (size_t i = 0; i < characterColors.size() && i < 8; ++i)
    keys.push_back({characterColors[i], std::clamp(static_cast<float>(i) / 7.0f, 0.0f, 1.0f)});
  // A single alpha key of 1 keeps the whole gradient opaque.
  characterColor.SetKeys(std::move(keys), {{1.0f, 1.0f}});
  UpdateColorTextures();
}

void CostumePuppet::UpdateColorTextures() {
  for (int part : kPaintOrder) {
    const PartSpan& span = kParts[static_cast<size_t>(part)];
    SetTextureColor(characterColor, span.from, span.to, part);
  }
  // The strips are assigned again on each repaint, because SetSkin's material copy may have
  // replaced the main texture.
  for (size_t i = 0; i < parts.size() && i < partsTextures.size(); ++i)
    if (engine::Material* m = PartMaterial(static_cast<int>(i)))
      m->SetTexture(ShaderProprieties::MainTex, partsTextures[i]);
}

// Spreads the span over the strip with both ends included. For the left knee (0 to 0.1, flipped)
// and 5 rows, k = 0 writes 0 to row 4, k = 2 writes 0.05 to row 2 and k = 4 writes 0.1 to row 0. A
// span may also run downwards, as the head's does from 1.0 to 0.75.
void CostumePuppet::SetTextureColor(const engine::Gradient& gradientColor, float from, float to,
                                    int textureID) {
  if (textureID < 0 || textureID >= static_cast<int>(partsTextures.size())) return;
  engine::Texture2D* strip = partsTextures[static_cast<size_t>(textureID)].get();
  if (!strip) return;
  const bool flipped = textureID >= kPartCount || kParts[static_cast<size_t>(textureID)].flipped;
  const int h = strip->Height();
  for (int k = 0; k < h; ++k) {
    int row = flipped ? h - 1 - k : k;
    // A strip of one row would divide by zero, so it takes the colour at the start of the span.
    float along = h > 1 ? static_cast<float>(k) / static_cast<float>(h - 1) : 0.0f;
    strip->SetPixel(0, row, gradientColor.Evaluate(from + (to - from) * along));
  }
  strip->Apply();
}

void CostumePuppet::UpdateMaterials(const BodyPartTexture& textures) {
  // Left and right limbs share one texture. The table points into the caller's textures and is
  // used only within this call.
  const std::pair<BodyPart, const std::shared_ptr<engine::Texture2D>*> map[] = {
      {BodyPart::rightKnee, &textures.knee},
      {BodyPart::leftKnee, &textures.knee},
      {BodyPart::leftLeg, &textures.leg},
      {BodyPart::rightLeg, &textures.leg},
      {BodyPart::belly, &textures.belly},
      {BodyPart::body, &textures.body},
      {BodyPart::rightForearm, &textures.forearm},
      {BodyPart::leftForearm, &textures.forearm},
      {BodyPart::leftArm, &textures.arm},
      {BodyPart::rightArm, &textures.arm},
      {BodyPart::head, &textures.head}};
  for (const auto& [limb, texture] : map) {
    engine::MeshRenderer* renderer = Renderer(limb);
    // A limb without a texture in the preset keeps the one from the base material.
    if (!renderer || !*texture) continue;
    if (engine::Material* material = MaterialOf(renderer))
      material->SetTexture(ShaderProprieties::MainTex, *texture);
  }
}

void CostumePuppet::CreateAccessory(const Accessory& accessory, bool /*animate*/) {
  engine::Transform* parent = nullptr;
  // The opponent's accessories hang on the limbs in its own dictionary; other puppets go by their
  // renderers.
  if (isAI) {
    if (game::StringCharacterAI* ai = StringCharacterAI.Get()) {
      auto found = ai->bodyDictionary.find(accessory.partParent);
      if (found != ai->bodyDictionary.end() && found->second) parent = found->second->GetTransform();
    }
  } else if (engine::MeshRenderer* renderer = Renderer(accessory.partParent)) {
    // The accessory hangs on the second child of the renderer's parent, so that parent needs at
    // least two children.
    engine::Transform* limb = renderer->GetTransform()->Parent();
    if (limb && limb->ChildCount() > 1) parent = limb->GetChild(1);
  }
  if (!parent) {
    engine::Log("CostumePuppet: nowhere to hang the accessory " + accessory.accessoryPrefab);
    return;
  }
  engine::GameObject* instance = nullptr;
  // A prefab that can't be made costs only this accessory; SetSkin goes on with the others and the
  // eyes.
  try {
    instance = engine::InstantiateTemplate(accessory.accessoryPrefab, parent);
  } catch (const std::exception& e) {
    engine::Log(std::string("CostumePuppet: accessory not made: ") + e.what());
    return;
  }
  // Remembered so that the next SetSkin can destroy it.
  if (instance) curremtAccessories.emplace_back(instance->GetTransform());
}

// ---------------------------------------------------------------- authored data

void CostumePuppet::Describe(engine::Fields<CostumePuppet>& f) {
  using P = CostumePuppet;
  f.Field("eyesTransform", &P::eyesTransform)
      .Field("displayOrder", &P::displayOrder)
      .Field("parts", &P::parts)
      .Field("partsLenght", &P::partsLenght)
      .Field("presets", &P::presets)
      .Field("characterMaterial", &P::characterMaterial)
      .Field("my_skin_id", &P::my_skin_id)
      .Field("isAI", &P::isAI)
      .Field("StringCharacterAI", &P::StringCharacterAI)
      .Method("GetRandomSkin", static_cast<void (P::*)()>(&P::GetRandomSkin))
      .Method("GetCurrentSkin", &P::GetCurrentSkin);
  // Returns the first problem found, or an empty string for good data. The number of parts is
  // checked before partsLenght, which is measured against it.
  f.Validate([](const P& p) -> std::string {
    if (p.displayOrder.size() < static_cast<size_t>(kOfferedSkins))
      return "displayOrder holds " + std::to_string(p.displayOrder.size()) + " skins; the pickup walks " +
             std::to_string(kOfferedSkins);
    if (p.parts.size() != static_cast<size_t>(kPartCount))
      return "parts holds " + std::to_string(p.parts.size()) + " renderers, not " +
             std::to_string(kPartCount);
    for (size_t i = 0; i < p.parts.size(); ++i)
      if (!p.parts[i]) return "parts[" + std::to_string(i) + "] is missing";
    if (p.partsLenght.size() != p.parts.size())
      return "partsLenght holds " + std::to_string(p.partsLenght.size()) + " strip lengths for " +
             std::to_string(p.parts.size()) + " parts";
    for (size_t i = 0; i < p.partsLenght.size(); ++i)
      if (p.partsLenght[i] < kMinStripRows)
        return "partsLenght[" + std::to_string(i) + "] is " + std::to_string(p.partsLenght[i]) +
               "; a strip needs at least " + std::to_string(kMinStripRows) + " rows";
    for (size_t i = 0; i < p.displayOrder.size(); ++i)
      if (p.displayOrder[i] < 0 || p.displayOrder[i] >= static_cast<int>(p.presets.size()))
        return "displayOrder[" + std::to_string(i) + "] = " + std::to_string(p.displayOrder[i]) +
               " names no preset";
    if (!p.eyesTransform) return "eyesTransform is missing";
    return "";
  });
}

}  // namespace game
