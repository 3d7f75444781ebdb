#pragma once
// The player's figure colouring: an eight-colour palette turned into one gradient from the feet
// (time 0) to the top of the head (time 1); every limb paints the stretch of it that falls on the
// limb into its colour strip. Yarn pushes its colour into the palette, so the figure recolours as
// it grows. Skins either give the palette (plain look) or a texture per limb (textured look).
//
//   colorizer->InsertColor(yarn);          // entry 0 takes the yarn, the rest move up one
//   colorizer->UpdateMaterials(material);  // every limb: target's look with its own strip

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Curves.h"
#include "platform/core/Fields.h"

namespace engine {
class Material;
class Texture2D;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class StringPart;
struct BodyPartTexture;

class Colorizer : public engine::Behaviour {
 public:
  static constexpr int kPaletteSize = 8;
  static constexpr int kLimbCount = 11;
  // Delay of the limbs' rebuild after a forced repaint.
  static constexpr int kRebuildFrames = 5;

  // In colouring order (knees, legs, belly, body, forearms, arms, head), not the figure's slots.
  std::array<engine::Ref<StringPart>, kLimbCount> _stringParts;
  engine::Gradient characterColor;
  std::vector<engine::Color> characterColors;
  int octavesCount = kPaletteSize;
  engine::Ref<engine::ui::Image> myIcon;
  engine::Ref<engine::ui::Image> playerIcon;
  std::vector<engine::Color> aiColors;
  bool isStaticColor = false;

  // The gradient span (from, to) each colouring slot shows.
  struct Span {
    float from, to;
  };
  static const std::array<Span, kLimbCount> kSpans;

  void SetGradient(const std::vector<engine::Color>& colors);
  void InsertColor(const engine::Color& c);
  void ReplaceColor(const engine::Color& c, float at);
  void UpdateGradient(bool forceRebuild);
  void UpdateSplineColors(bool forceRebuild);
  void UpdateMaterials(const std::shared_ptr<engine::Material>& target);
  void UpdateMaterials(const std::shared_ptr<engine::Material>& target, const BodyPartTexture& textures);
  static engine::Color AvarageColor(const std::vector<engine::Color>& colors);

  // The texture each colouring slot shows in the textured look.
  static std::shared_ptr<engine::Texture2D> TextureForSlot(const BodyPartTexture& textures, int slot);
  // How many palette entries become gradient keys (octavesCount held to 1..8).
  int KeyCount() const;

  static void Describe(engine::Fields<Colorizer>& f);

 protected:
  void Awake() override;

 private:
  // The palette always holds exactly eight entries, whatever was authored.
  void FillPalette();
  // Each limb's own strip, kept so that dressing again reuses it instead of making another.
  std::array<std::shared_ptr<engine::Texture2D>, kLimbCount> ownStrips_;
};

}  // namespace game
