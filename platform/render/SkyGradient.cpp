/*
 * Puts three gradient colours on the render settings' skybox by swapping in a recoloured copy of
 * its material. If no skybox is set, a new "Skybox" material takes the colours instead, so
 * applying works either way.
 */
#include "platform/render/SkyGradient.h"

#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace engine {

void SkyGradient::Describe(Fields<SkyGradient>& f) {
  f.Field("skyColor", &SkyGradient::skyColor)
      .Field("horizonColor", &SkyGradient::horizonColor)
      .Field("groundColor", &SkyGradient::groundColor);
}

void SkyGradient::Apply() const {
  RenderSettingsState& rs = RenderSettings::Get();
  auto sky = rs.skybox ? Material::Copy(*rs.skybox) : std::make_shared<Material>("Skybox");
  sky->SetColor("_SkyColor", skyColor);
  sky->SetColor("_HorizonColor", horizonColor);
  sky->SetColor("_GroundColor", groundColor);
  rs.skybox = std::move(sky);
}

}  // namespace engine
