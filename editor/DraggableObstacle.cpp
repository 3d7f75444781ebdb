/*
 * Lets a tile be dragged from the level editor's row onto the track. Each tile holds a level
 * object and a hidden instance of it. While the pointer is over the row, the tile shows its
 * placeholder icon and changes places with its neighbours; outside the row the instance appears
 * and follows the pointer's ray along the level's spline. OnBeginDrag freezes the row's layout,
 * OnDrag works on that frozen row, and OnEndDrag turns the layout back on.
 */
#include "editor/DraggableObstacle.h"

#include <algorithm>
#include <cmath>

#include "editor/LevelEditorCamera.h"
#include "editor/LevelEditorManager.h"
#include "editor/LevelObjectGroup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/UISystem.h"

namespace game {

namespace tw = engine::tween;

namespace {
// How far the pointer's ray looks for the track.
constexpr float kRayLength = 100.0f;
}  // namespace

void DraggableObstacle::Describe(engine::Fields<DraggableObstacle>& f) {
  f.Field("canvas", &DraggableObstacle::canvas)
      .Field("myPlaceholder", &DraggableObstacle::myPlaceholder)
      .Field("rayCamera", &DraggableObstacle::rayCamera);
}

void DraggableObstacle::Start() {
  rectTransform.Reset(dynamic_cast<engine::RectTransform*>(GetTransform()));
  layoutGroup.Reset(GetGameObject()->GetComponentInParent<engine::ui::HorizontalLayoutGroup>());
  if (myPlaceholder) {
    engine::Transform* holder = myPlaceholder->GetTransform();
    // Kept alive after finishing so that every drag can restart the same tween; OnDestroy
    // therefore has to kill both.
    grow_ = tw::Scale(holder, 1.6f, 0.25f).SetAutoKill(false).SetTarget(this);
    grow_.Pause();
    settle_ = tw::Scale(holder, 1.3f, 0.25f).SetAutoKill(false).SetTarget(this);
    settle_.Pause();
  }
  TakeRandomObject();
}

void DraggableObstacle::LateUpdate() {
  // The manager eases the placeholders after the tiles while the drawing stage is up; once
  // generation has put that stage away, each tile keeps its own placeholder on it.
  LevelEditorManager* manager = LevelEditorManager::agent.Get();
  if (dragging_ || !myPlaceholder || (manager && manager->IsActiveAndEnabled())) return;
  myPlaceholder->GetTransform()->SetPosition(GetTransform()->Position());
}

void DraggableObstacle::OnDestroy() {
  grow_.Kill();
  settle_.Kill();
}

// Without a manager, or when it returns no object, the tile keeps what it had.
void DraggableObstacle::TakeRandomObject() {
  const LevelObject* object =
      LevelEditorManager::agent ? LevelEditorManager::agent->GetRandomLevelObject() : nullptr;
  if (object) TakeObject(*object);
}

void DraggableObstacle::TakeObject(const LevelObject& object) {
  myLevelObject = object;
  // Only the reference is dropped, so an instance already placed on the track stays in the scene.
  instance.Reset();
  engine::Transform* holder = LevelEditorManager::agent ? LevelEditorManager::agent->Holder() : nullptr;
  try {
    engine::GameObject* made = engine::InstantiateTemplate(object.levelObjectPrefab, holder);
    // Stays hidden until the tile is dragged off the row. If the template fails to load, instance
    // remains empty and the tile still gets its icon, which is why the drag code tests instance
    // before using it.
    made->SetActive(false);
    instance.Reset(made);
  } catch (const engine::LoadError& e) {
    engine::LogF("level editor: ", e.what());
  }
  if (myPlaceholder) {
    myPlaceholder->sprite = object.icon;
    myPlaceholder->GetGameObject()->SetActive(true);
    myPlaceholder->GetTransform()->SetLocalScale(engine::Vector3(1.3f));
  }
}

void DraggableObstacle::OnBeginDrag(engine::ui::PointerEventData& e) {
  dragging_ = true;
  lastMousePosition = e.position;
  engine::Vector3 p = GetTransform()->Position();
  currentObjectPosition = engine::Vector2(p.x, p.y);
  // Both tweens scale the same placeholder, so one is paused before the other starts.
  settle_.Pause();
  grow_.Restart();
  // Our layout groups place their children every frame; the row is held still while a tile is
  // out of it, and laid out again only when the tile changes places or is let go.
  if (layoutGroup) layoutGroup->SetEnabled(false);
}

void DraggableObstacle::OnDrag(engine::ui::PointerEventData& e) {
  // Adding the pointer's movement keeps the grip point: a tile at x 100 grabbed at 110 goes to 120
  // when the pointer reaches 130, instead of jumping under it.
  currentObjectPosition += e.position - lastMousePosition;
  GetTransform()->SetPosition(engine::Vector3(currentObjectPosition, 0.0f));
  lastMousePosition = e.position;
  engine::RectTransform* row =
      layoutGroup ? dynamic_cast<engine::RectTransform*>(layoutGroup->GetTransform()) : nullptr;
  if (row && row->ContainsScreenPoint(e.position)) {
    if (myPlaceholder) myPlaceholder->GetGameObject()->SetActive(true);
    if (instance) instance->SetActive(false);
    Reorder();
    if (myPlaceholder) myPlaceholder->GetTransform()->SetPosition(GetTransform()->Position());
    return;
  }
  if (myPlaceholder) myPlaceholder->GetGameObject()->SetActive(false);
  if (instance) instance->SetActive(true);
  engine::Camera* camera =
      rayCamera && rayCamera->IsActiveAndEnabled() ? rayCamera.Get() : engine::Camera::Main();
  if (!camera) return;
  engine::RaycastHit hit;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(e.position, 0.0f));
  // When the ray misses the ground, the instance stays visible at its last position.
  if (!engine::Physics::Raycast(ray, hit, kRayLength, engine::LayerMask::GetMask({"Ground"}))) return;
  PlaceOnTrack(hit.point);
}

void DraggableObstacle::PlaceOnTrack(engine::Vector3 hit) {
  engine::SplineComputer* spline = LevelEditorManager::LevelSpline();
  if (!spline || !instance) return;
  // Project finds where along the spline the hit lies, and Evaluate gives the centre point and
  // directions there.
  engine::SplineSample s = spline->Evaluate(spline->Project(hit).percent);
  engine::Vector3 v = hit - s.position;
  float e = glm::length(v);
  // A hit almost exactly on the centre line has no usable direction; the zero vector avoids a
  // division by zero.
  engine::Vector3 dir = e > 1e-5f ? v / e : engine::Vector3(0.0f);
  // The sign tells the two sides of the track apart, ignoring height. With forward (0, 0, 1), a
  // hit 3 units towards +x gives dir (1, 0, 0) and side 1; towards -x it gives -1.
  float side = dir.x * s.forward.z - dir.z * s.forward.x;
  if (side > 0.0f) e = std::min(e, std::abs(myLevelObject.minX));
  if (side < 0.0f) e = std::min(e, myLevelObject.maxX);
  engine::Transform* t = instance->GetTransform();
  t->SetPosition(s.position + dir * e);
  t->SetRotation(engine::Quat::LookRotation(s.forward, s.up));
  isInLevelRange = true;
  if (auto* group = instance->GetComponent<LevelObjectGroup>())
    group->UpdateObject(static_cast<float>(s.percent), spline, side > 0.0f ? e : -e);
}

// Finds the tile's place by counting the other tiles up to the first one further right. With the
// others at 200, 300 and 400 and this tile at 350, two are passed, so the index is 2, between 300
// and 400. The tile itself is left out of the count, which makes the result its final sibling
// index.
void DraggableObstacle::Reorder() {
  engine::Transform* self = GetTransform();
  engine::Transform* parent = self->Parent();
  if (!parent) return;
  float x = self->Position().x;
  int index = -1, others = 0;
  for (int i = 0; i < parent->ChildCount(); ++i) {
    engine::Transform* tile = parent->GetChild(i);
    if (tile == self) continue;
    if (index < 0 && tile->Position().x > x) index = others;
    ++others;
  }
  // No tile lies further right, so this one goes last.
  if (index < 0) index = others;
  // Drag events come often; the layout is only run when the order really changes.
  if (index == self->GetSiblingIndex()) return;
  self->SetSiblingIndex(index);
  if (layoutGroup && !layoutGroup->Enabled()) {
    // The group is off during a drag, so it is switched on just long enough for the neighbours to
    // move to their new slots.
    layoutGroup->SetEnabled(true);
    engine::ui::UI().Layout();
    layoutGroup->SetEnabled(false);
  }
  // The layout has also pulled the dragged tile into its slot; this puts it back where the drag
  // has it.
  self->SetPosition(engine::Vector3(currentObjectPosition, 0.0f));
}

void DraggableObstacle::OnEndDrag(engine::ui::PointerEventData&) {
  dragging_ = false;
  if (!isInLevelRange) {
    Reorder();
  } else {
    // The placed instance stays where it was dropped; the tile holds a new one.
    TakeRandomObject();
    if (LevelEditorManager::agent && LevelEditorManager::agent->LevelEditorCamera)
      LevelEditorManager::agent->LevelEditorCamera->GoToNextObstacle();
    // The refilled tile joins the end of the row and the others move up.
    GetTransform()->SetAsLastSibling();
  }
  if (layoutGroup) {
    layoutGroup->SetEnabled(false);
    layoutGroup->SetEnabled(true);
    // Places all tiles at once, including the one just let go, instead of leaving it where the
    // drag ended.
    engine::ui::UI().Layout();
  }
  grow_.Pause();
  settle_.Restart();
}

}  // namespace game
