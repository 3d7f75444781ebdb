#pragma once
// Screen-space canvases and the components that shape what they draw and where pointers land:
// the scaler (reference resolution, match width or height), canvas groups (alpha, interactable,
// raycast blocking, nested), rect masks (clip children to a rect) and the graphic raycaster.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace engine::ui {

// A screen-space overlay: its rect covers the screen in canvas units (screen pixels divided by the
// scale factor). Canvases draw in increasing sorting order; `enabled` decides whether it draws
// and receives input.
class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  float scaleFactor = 1.0f;  // used without a CanvasScaler

  RectTransform* GetRectTransform() const { return rect_.Get(GetTransform()); }
  // The screen pixels per canvas unit.
  float ScaleFactor() const;
  bool IsRootCanvas() const;
  // Sizes the root rect to the screen (the layout pass does this each frame).
  void FitToScreen(const Vector2& screenSize);
  uint64_t Serial() const { return serial_; }

  static void Describe(Fields<Canvas>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  RectCache rect_;
  float appliedScale_ = 1.0f;
  uint64_t serial_ = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
// How a screen of another shape than the reference scales: by a blend of its width and height
// ratios, or by the smaller ratio (Expand: the whole reference rect stays on screen, so a portrait
// layout fits a landscape screen with room at the sides) or the larger (Shrink: the reference rect
// covers the screen).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
ENGINE_ENUM_NAMES(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")

class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 matches the width, 1 the height
  float scaleFactor = 1.0f;         // for ConstantPixelSize

  float ScaleFor(const Vector2& screenSize) const;

  static void Describe(Fields<CanvasScaler>& f);

 protected:
  void Awake() override;
};

class CanvasGroup : public UIBehaviour {
 public:
  CanvasGroup() : UIBehaviour(UIRole::CanvasGroup) {}
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Describe(Fields<CanvasGroup>& f);

  // What the groups from `g` up to its canvas allow (enabled groups only).
  static float AlphaOf(const GameObject* g);
  static bool InteractableOf(const GameObject* g);
  static bool BlocksRaycastsOf(const GameObject* g);
};

// Clips the graphics below it to its rect (a scroll view's viewport).
class RectMask : public UIBehaviour {
 public:
  RectMask() : UIBehaviour(UIRole::RectMask) {}
  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

 protected:
  void Awake() override;
};

// Lets pointers hit the graphics of its canvas.
class GraphicRaycaster : public Behaviour {
 public:
  static void Describe(Fields<GraphicRaycaster>&);
};

}  // namespace engine::ui
