/*
 * Draws one random material for each listed object and applies it to the mesh renderers beneath.
 * An empty material list or a null object changes nothing.
 */
#include "runners/RandomColorSetter.h"

#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void RandomColorSetter::Describe(engine::Fields<RandomColorSetter>& f) {
  f.Field("renderers", &RandomColorSetter::renderers).Field("materials", &RandomColorSetter::materials);
  f.Method("DOIT", &RandomColorSetter::DOIT);
}

void RandomColorSetter::DOIT() {
  if (materials.empty()) return;
  engine::Random& rng = engine::Random::Global();
  // Draws are independent, so two objects may get the same material. The index relies on the
  // integer Range leaving out its upper bound: with three materials it is 0, 1 or 2.
  for (auto& object : renderers) {
    if (!object) continue;
    const auto& material = materials[static_cast<size_t>(rng.Range(0, static_cast<int>(materials.size())))];
    for (auto* r : object->GetComponentsInChildren<engine::MeshRenderer>(true))
      r->SetSharedMaterial(material);
  }
}

}  // namespace game
