#pragma once
// The UI of one runtime (a Runtime service): the screen size, the canvases, the layout pass
// (Phase::Layout) and the draw list built in Phase::Render. Also the pointer raycast across
// canvases that the event system uses.

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/ui/DrawList.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  GameObject* GetGameObject() const;
};

class UISystem {
 public:
  UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The screen (window or offscreen target) in pixels: Draw2D's screen size.
  static Vector2 ScreenSize();
  static void SetScreenSize(const Vector2& size);

  // Fits the canvases to the screen and runs the layout groups, parents first. Runs in
  // Phase::Layout; call it directly to read rects before the next frame.
  void Layout();
  // Rebuilds the draw list and submits it to Draw2D (at the end of Phase::Layout, so it is
  // queued before the renderer draws). Headless runs build it too.
  void BuildDrawList();
  const DrawList& Draws() const { return draws_; }

  // The topmost raycast target under a screen point: the highest sorting order first, and within
  // a canvas the graphic drawn last. Only enabled canvases with an enabled GraphicRaycaster count.
  std::optional<RaycastHit> Raycast(const Vector2& screenPoint);

  // Enabled root canvases on active objects in drawing order (sorting order, then creation);
  // with `includeDisabled`, the disabled ones too.
  std::vector<Canvas*> CanvasesInOrder(bool includeDisabled = false);
  uint64_t AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

 private:
  std::vector<Ref<Canvas>> canvases_;
  uint64_t nextSerial_ = 1;
  DrawList draws_;
  std::vector<int> hooks_;
};

// The UI service of the current runtime (installs the layout and render hooks on first use).
UISystem& UI();

// The screen-pixel rect of a UI object (what a scripted `click` presses the centre of); empty when
// the object has no RectTransform.
std::optional<Rect> ScreenRectOf(const GameObject* g);

}  // namespace engine::ui
