/*
 * Binds the skin records to their authored keys and carries out two dressing steps: painting a
 * flat colour into a reusable texture and placing or hiding the eyes. The caller supplies the
 * texture cache and the default eye position, so no state is kept here between calls.
 */
#include "customization/CharacterSkinPreset.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace game {

void Accessory::Describe(engine::Fields<Accessory>& f) {
  f.Field("accessoryPrefab", &Accessory::accessoryPrefab)
      .Field("partParent", &Accessory::partParent)
      .Field("localPosition", &Accessory::localPosition)
      .Field("localScale", &Accessory::localScale)
      .Field("localRotation", &Accessory::localRotation);
}

void BodyPartColor::Describe(engine::Fields<BodyPartColor>& f) {
  f.Field("partParent", &BodyPartColor::partParent).Field("color", &BodyPartColor::color);
}

void BodyPartTexture::Describe(engine::Fields<BodyPartTexture>& f) {
  f.Field("head", &BodyPartTexture::head)
      .Field("body", &BodyPartTexture::body)
      .Field("belly", &BodyPartTexture::belly)
      .Field("arm", &BodyPartTexture::arm)
      .Field("forearm", &BodyPartTexture::forearm)
      .Field("leg", &BodyPartTexture::leg)
      .Field("knee", &BodyPartTexture::knee);
}

void CharacterSkinPreset::Describe(engine::Fields<CharacterSkinPreset>& f) {
  using P = CharacterSkinPreset;
  // The strings are the keys authored data has to use, spellings such as "accesories" and the
  // capital in "BodyTextures" included. A changed key no longer matches data written with the old
  // one.
  f.Field("skinType", &P::skinType)
      .Field("skinIcon", &P::skinIcon)
      .Field("hasAccessories", &P::hasAccessories)
      .Field("hasSmoke", &P::hasSmoke)
      .Field("overrideEyesPosition", &P::overrideEyesPosition)
      .Field("disableEyes", &P::disableEyes)
      .Field("disableHat", &P::disableHat)
      .Field("eyesPosition", &P::eyesPosition)
      .Field("BodyTextures", &P::BodyTextures)
      .Field("accesories", &P::accesories)
      .Field("baseMaterial", &P::baseMaterial)
      .Field("baseYarnMaterial", &P::baseYarnMaterial)
      .Field("startColors", &P::startColors)
      .Field("yarnColors", &P::yarnColors)
      .Field("bodyPartColors", &P::bodyPartColors)
      .Field("smokeColor", &P::smokeColor)
      .Field("baseColor", &P::baseColor);
}

std::shared_ptr<engine::Texture2D> PartColorTexture(std::shared_ptr<engine::Texture2D>& cache,
                                                    const engine::Color& colour) {
  // A filled cache is repainted in place, so everything that shows the texture changes colour with
  // it. Limbs of different colours need a cache each: painting red and then blue into one leaves
  // both limbs blue.
  if (!cache) {
    cache = std::make_shared<engine::Texture2D>(1, 1);
    cache->wrapMode = engine::TextureWrapMode::Clamp;
  }
  cache->SetPixel(0, 0, colour);
  cache->Apply();
  return cache;
}

void PlaceEyes(engine::Transform* eyes, const CharacterSkinPreset& skin,
               const engine::Vector3& defaultPosition) {
  if (!eyes) return;
  // Set in both directions, so a skin with eyes brings back those an earlier skin hid.
  eyes->GetGameObject()->SetActive(!skin.disableEyes);
  // The default is written as well, which undoes an earlier skin's override. Hidden eyes keep
  // their last position until a skin shows them again.
  if (!skin.disableEyes)
    eyes->SetLocalPosition(skin.overrideEyesPosition ? skin.eyesPosition : defaultPosition);
}

}  // namespace game
