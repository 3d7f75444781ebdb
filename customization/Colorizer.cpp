#include "customization/Colorizer.h"

#include <algorithm>
#include <cmath>

#include "customization/CharacterSkinPreset.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "rope/StringPart.h"

using engine::Color;

namespace game {

// Knees, legs, belly, body, forearms, arms, head. The gap between 0.2 and 0.3 and the body's
// overlap with the arms are part of the look.
const std::array<Colorizer::Span, Colorizer::kLimbCount> Colorizer::kSpans = {{
    {0.0f, 0.1f},
    {0.0f, 0.1f},
    {0.1f, 0.2f},
    {0.1f, 0.2f},
    {0.3f, 0.2f},
    {0.75f, 0.3f},
    {0.65f, 0.55f},
    {0.65f, 0.55f},
    {0.75f, 0.65f},
    {0.75f, 0.65f},
    {1.0f, 0.75f},
}};

void Colorizer::Awake() {
  FillPalette();
}

void Colorizer::FillPalette() {
  // A short authored palette repeats its last colour up to the eighth entry; a longer one is cut.
  Color last = characterColors.empty() ? Color::White() : characterColors.back();
  characterColors.resize(kPaletteSize, last);
}

int Colorizer::KeyCount() const {
  return std::clamp(octavesCount, 1, kPaletteSize);
}

void Colorizer::SetGradient(const std::vector<Color>& colors) {
  FillPalette();
  for (size_t i = 0; i < std::min<size_t>(colors.size(), kPaletteSize); ++i) characterColors[i] = colors[i];
  UpdateGradient(false);
}

void Colorizer::InsertColor(const Color& c) {
  FillPalette();
  for (int k = kPaletteSize - 1; k >= 1; --k)
    characterColors[static_cast<size_t>(k)] = characterColors[static_cast<size_t>(k - 1)];
  characterColors[0] = c;
  UpdateGradient(false);
}

void Colorizer::ReplaceColor(const Color& c, float at) {
  FillPalette();
  // Single precision first, then rounded half to even: 2.5 fills entries 0 to 2, 3.5 entries 0 to 4.
  float n = (1.0f - at) * static_cast<float>(KeyCount() - 1);
  int last = static_cast<int>(std::nearbyint(static_cast<double>(n)));
  // A health past 1 fills nothing; the fill never reaches past the eighth entry.
  last = std::min(last, kPaletteSize - 1);
  for (int i = 0; i <= last; ++i) characterColors[static_cast<size_t>(i)] = c;
  UpdateGradient(false);
}

void Colorizer::UpdateGradient(bool forceRebuild) {
  if (isStaticColor) return;
  FillPalette();
  int count = KeyCount();
  std::vector<engine::GradientColorKey> keys;
  for (int i = 0; i < count; ++i) {
    // One key alone sits at the feet: the whole figure takes it.
    float time = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    keys.push_back({characterColors[static_cast<size_t>(i)], std::clamp(time, 0.0f, 1.0f)});
  }
  characterColor.SetKeys(std::move(keys), {{1.0f, 1.0f}});
  UpdateSplineColors(forceRebuild);
}

void Colorizer::UpdateSplineColors(bool forceRebuild) {
  for (int slot = 0; slot < kLimbCount; ++slot) {
    StringPart* part = _stringParts[static_cast<size_t>(slot)];
    if (!part) continue;
    part->SetPointsColor(characterColor, kSpans[static_cast<size_t>(slot)].from,
                         kSpans[static_cast<size_t>(slot)].to);
  }
  if (!forceRebuild) return;
  for (auto& part : _stringParts)
    if (part) part->DelayedRebuild(kRebuildFrames);
}

void Colorizer::UpdateMaterials(const std::shared_ptr<engine::Material>& target) {
  for (int slot = 0; slot < kLimbCount; ++slot) {
    StringPart* part = _stringParts[static_cast<size_t>(slot)];
    if (!part) continue;
    auto& own = ownStrips_[static_cast<size_t>(slot)];
    if (!own) {
      // The first plain look makes the limb's strip; every later one paints that same strip again.
      part->UpdateMyMaterialPreset(target, true);
      own = part->myColorTexture;
    } else {
      part->UpdateColorTexture(own, target);
    }
    part->hasCustomTexture = false;
  }
}

std::shared_ptr<engine::Texture2D> Colorizer::TextureForSlot(const BodyPartTexture& t, int slot) {
  switch (slot) {
    case 0:
    case 1:
      return t.knee;
    case 2:
    case 3:
      return t.leg;
    case 4:
      return t.belly;
    case 5:
      return t.body;
    case 6:
    case 7:
      return t.forearm;
    case 8:
    case 9:
      return t.arm;
    case 10:
      return t.head;
    default:
      return nullptr;
  }
}

void Colorizer::UpdateMaterials(const std::shared_ptr<engine::Material>& target,
                                const BodyPartTexture& textures) {
  for (int slot = 0; slot < kLimbCount; ++slot) {
    StringPart* part = _stringParts[static_cast<size_t>(slot)];
    if (!part) continue;
    part->hasCustomTexture = true;
    // A missing texture leaves the limb's strip showing rather than an empty texture.
    part->UpdateColorTexture(TextureForSlot(textures, slot), target);
  }
}

Color Colorizer::AvarageColor(const std::vector<Color>& colors) {
  if (colors.empty()) return Color(0.0f, 0.0f, 0.0f, 1.0f);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  for (const Color& c : colors) {
    r += c.r;
    g += c.g;
    b += c.b;
  }
  float n = static_cast<float>(colors.size());
  return Color(r / n, g / n, b / n, 1.0f);
}

void Colorizer::Describe(engine::Fields<Colorizer>& f) {
  f.Field("_stringParts", &Colorizer::_stringParts)
      .Field("characterColor", &Colorizer::characterColor)
      .Field("characterColors", &Colorizer::characterColors)
      .Field("octavesCount", &Colorizer::octavesCount)
      .Field("myIcon", &Colorizer::myIcon)
      .Field("playerIcon", &Colorizer::playerIcon)
      .Field("aiColors", &Colorizer::aiColors)
      .Field("isStaticColor", &Colorizer::isStaticColor);
}

}  // namespace game
