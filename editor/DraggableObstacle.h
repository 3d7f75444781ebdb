#pragma once
// A palette tile of the design stage. Dragged over the tile row it shows its icon and takes its
// place among the other tiles by screen x; dragged out over the track it shows its object there,
// on the track at the pointer within the object's sideways range. Dropped after reaching the
// track, the object stays, the tile takes a new random object and the design camera moves one
// section on.
//
// Kept from the design: once a tile has reached the track every later drop counts as a placement,
// also one back over the row.

#include "editor/LevelObjectPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace game {

class DraggableObstacle : public engine::Behaviour,
                          public engine::ui::IBeginDragHandler,
                          public engine::ui::IDragHandler,
                          public engine::ui::IEndDragHandler {
 public:
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::Image> myPlaceholder;
  // The camera the track is seen through while designing; the main camera when not set.
  engine::Ref<engine::Camera> rayCamera;

  LevelObject myLevelObject;
  engine::Ref<engine::GameObject> instance;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::ui::LayoutGroup> layoutGroup;
  engine::Vector2 lastMousePosition{0.0f};
  engine::Vector2 currentObjectPosition{0.0f};
  bool isInLevelRange = false;

  // The tile shows `object` and holds a new hidden instance of it.
  void TakeObject(const LevelObject& object);
  // Moves the tile to its place among the row's tiles by screen x.
  void Reorder();
  // The object at the track point nearest `hit`, within the object's sideways range.
  void PlaceOnTrack(engine::Vector3 hit);

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

  static void Describe(engine::Fields<DraggableObstacle>& f);

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void TakeRandomObject();
  engine::tween::Tween grow_, settle_;
  bool dragging_ = false;
};

}  // namespace game
