#pragma once
// An image: a sprite (or plain colour) drawn simple, nine-sliced or filled.

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
ENGINE_ENUM_NAMES(ImageType, "Simple", "Sliced", "Filled")
enum class FillMethod { Horizontal, Vertical, Radial360 };
ENGINE_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial360")

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Added to the sprite's uv rect: a texture that wraps scrolls by moving it.
  Vector2 uvOffset{0.0f};

  // The rect the sprite covers (the rect, or the largest centred rect of the sprite's aspect).
  Rect DrawRect() const;
  void SetNativeSize();
  void Populate(MeshSink& sink) override;

  static void Describe(Fields<Image>& f);

 private:
  void PopulateSliced(MeshSink& sink, const Rect& r, const Rect& uv);
  void PopulateFilled(MeshSink& sink, const Rect& r, const Rect& uv);
};

}  // namespace engine::ui
