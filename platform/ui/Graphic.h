#pragma once
// The base of everything the UI draws (images, text, particle images): a colour, whether it takes
// pointer hits, and the geometry it adds to the frame's draw list.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace engine::ui {

class Canvas;

// Receives a graphic's geometry in the graphic's own rect space and writes it to the draw list
// in screen pixels, with the canvas groups' alpha applied and the masks' clip rect.
class MeshSink {
 public:
  MeshSink(DrawList& list, const Matrix4x4& toScreen, float alpha, const std::optional<Rect>& clip,
           float canvasScale = 1.0f)
      : list_(list), toScreen_(toScreen), alpha_(alpha), clip_(clip), canvasScale_(canvasScale) {}
  // Screen pixels per canvas unit of the canvas being drawn (text rasterises at this size).
  float CanvasScale() const { return canvasScale_; }
  // Multiplies every colour that follows (a button's state tint).
  void SetTint(const Color& tint) { tint_ = tint; }
  // A polygon, as a fan from its first point (convex, or star-shaped around the first point). A
  // null texture draws white.
  void Polygon(const std::shared_ptr<Texture2D>& texture, const Vector2* pos, const Vector2* uv, size_t count,
               const Color& color, UIMaterial material = UIMaterial::Plain);
  // An axis-aligned rect with a uv rect.
  void RectQuad(const std::shared_ptr<Texture2D>& texture, const Rect& r, const Rect& uv, const Color& color,
                UIMaterial material = UIMaterial::Plain);

 private:
  DrawList& list_;
  Matrix4x4 toScreen_;
  float alpha_;
  std::optional<Rect> clip_;
  float canvasScale_;
  Color tint_ = Color::White();
};

class Graphic : public UIBehaviour {
 public:
  Graphic() : UIBehaviour(UIRole::Graphic) {}
  Color color = Color::White();
  bool raycastTarget = true;
  std::string material;  // shader/material name for the renderer; empty for the default UI material
  // Set by a button's colour transition and multiplied into `color` when drawing, so the authored
  // colour stays as it is.
  Color transitionTint = Color::White();

  RectTransform* GetRectTransform() const { return rect_.Get(GetTransform()); }
  Canvas* GetCanvas() const;
  // Adds this graphic's geometry (in its rect space) to the frame.
  virtual void Populate(MeshSink& sink) = 0;
  // Whether a screen point hits this graphic (its rect by default).
  virtual bool HitTest(const Vector2& screenPoint) const;

  // The fields every graphic describes (its subclasses call this from their Describe).
  template <class T>
  static void DescribeGraphic(Fields<T>& f) {
    f.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget).Field("material", &T::material);
  }

 protected:
  void Awake() override;

 private:
  RectCache rect_;
};

// Gives `g` a RectTransform when it has a plain one (UI components need one).
RectTransform* EnsureRectTransform(GameObject* g);

}  // namespace engine::ui
