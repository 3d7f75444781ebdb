/*
 * Turns pointer positions, text and keys into handler calls on scene objects. Each pointer id has
 * its own record, which carries the press, drag and hover targets from one event to the next. A
 * press picks its targets by raycast and by walking up the parents; moves update hover and may
 * start a drag; the release sends up, then a click if still due, then the end of the drag. Text
 * and keys go to the selected object, which each press sets anew.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

EventSystem& Events() {
  return Runtime::Get().Service<EventSystem>();
}

// Returns the nearest object, from g upwards, that carries a live, enabled handler of type H, or
// null. This is how a press on a label inside a button reaches the button.
template <class H>
GameObject* FindHandler(GameObject* g) {
  for (GameObject* at = g; at;) {
    for (const auto& c : at->Components()) {
      if (!c->IsAlive()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->Enabled()) continue;
      if (dynamic_cast<H*>(c.get())) return at;
    }
    Transform* p = at->GetTransform()->Parent();
    at = p ? p->GetGameObject() : nullptr;
  }
  return nullptr;
}

namespace {
// Calls `fn` on every enabled handler of type H on `g` (an object may carry several).
template <class H, class Fn>
bool Execute(GameObject* g, Fn&& fn) {
  if (!g || !g->IsAlive()) return false;
  bool any = false;
  // Gathered before the first call, so a callback that adds or removes components doesn't disturb
  // the loop over them.
  std::vector<H*> handlers;
  for (const auto& c : g->Components()) {
    if (!c->IsAlive()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
  }
  for (H* h : handlers) {
    fn(*h);
    any = true;
  }
  return any;
}

GameObject* HitAt(const Vector2& p) {
  auto hit = UI().Raycast(p);
  return hit ? hit->GetGameObject() : nullptr;
}
}  // namespace

PointerEventData& EventSystem::Data(int pointerId) {
  auto& e = pointers_[pointerId];
  e.pointerId = pointerId;
  return e;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

GameObject* EventSystem::Hovered(int pointerId) const {
  const PointerEventData* e = Pointer(pointerId);
  return e ? e->pointerEnter.Get() : nullptr;
}

// With the old object at A/B and the hit at A/C, B gets an exit and C an enter, while A, an
// ancestor of both, hears nothing. A null hit sends exits all the way to the root.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* hit) {
  GameObject* old = e.pointerEnter.Get();
  if (old == hit) return;
  // Exit the old object's chain up to the common ancestor, then enter the new chain.
  auto isAncestorOf = [](GameObject* a, GameObject* g) {
    return a && g && g->GetTransform()->IsChildOf(a->GetTransform());
  };
  for (GameObject* at = old; at && !isAncestorOf(at, hit);) {
    Execute<IPointerExitHandler>(at, [&](auto& h) { h.OnPointerExit(e); });
    Transform* p = at->GetTransform()->Parent();
    at = p ? p->GetGameObject() : nullptr;
  }
  // Switched between the two walks, so exit handlers still see the old object in pointerEnter and
  // enter handlers the new one.
  e.pointerEnter.Reset(hit);
  for (GameObject* at = hit; at && !isAncestorOf(at, old);) {
    Execute<IPointerEnterHandler>(at, [&](auto& h) { h.OnPointerEnter(e); });
    Transform* p = at->GetTransform()->Parent();
    at = p ? p->GetGameObject() : nullptr;
  }
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
  PointerEventData& e = Data(pointerId);
  e.delta = position - e.position;
  e.position = position;
  e.pressPosition = position;
  e.pressed = true;
  e.dragging = false;
  e.eligibleForClick = true;
  GameObject* hit = HitAt(position);
  UpdateHover(e, hit);
  e.rawPointerPress.Reset(hit);

  GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
  // The press belongs to the down handler, or to the click handler when nothing takes the down.
  e.pointerPress.Reset(downTarget ? downTarget : clickTarget);
  Execute<IPointerDownHandler>(downTarget, [&](auto& h) { h.OnPointerDown(e); });

  GameObject* selectTarget = FindHandler<ISelectHandler>(hit);
  // A press where no select handler is found clears the selection.
  SetSelected(selectTarget);
  e.pointerDrag.Reset(FindHandler<IDragHandler>(hit));
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
  PointerEventData& e = Data(pointerId);
  e.delta = position - e.position;
  e.position = position;
  UpdateHover(e, HitAt(position));
  // Without a drag handler no drag starts, so the press stays eligible for a click however far it
  // moves.
  if (!e.pressed || !e.pointerDrag) return;
  if (!e.dragging && glm::length(position - e.pressPosition) >= dragThreshold) {
    e.dragging = true;
    e.eligibleForClick = false;
    Execute<IBeginDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnBeginDrag(e); });
  }
  // The move that crosses the threshold sends both the begin and the first OnDrag.
  if (e.dragging) Execute<IDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int pointerId, const Vector2& position) {
  PointerEventData& e = Data(pointerId);
  // A release at a new position is first treated as a move, so it can still start a drag and lose
  // its click.
  if (position != e.position) PointerMove(pointerId, position);
  if (!e.pressed) return;
  GameObject* hit = HitAt(position);
  GameObject* press = e.pointerPress.Get();
  Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
  // The click handler under the release must be the very object that took the press, so a child
  // that handles only the down keeps its parent from being clicked.
  if (e.eligibleForClick && press && clickTarget == press) {
    ++e.clickCount;
    Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(e); });
  }
  if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(e); });
  e.pressed = false;
  e.dragging = false;
  e.pointerPress.Reset();
  e.pointerDrag.Reset();
  e.rawPointerPress.Reset();
  // A touch leaves the screen on release; the mouse stays and keeps hovering.
  if (pointerId != 0) UpdateHover(e, nullptr);
}

void EventSystem::SetSelected(GameObject* g) {
  GameObject* old = selected_.Get();
  if (old == g) return;
  // Stored before the callbacks, so a handler that calls SetSelected again is compared with the
  // new selection.
  selected_.Reset(g);
  Execute<ISelectHandler>(old, [](auto& h) { h.OnDeselect(); });
  Execute<ISelectHandler>(g, [](auto& h) { h.OnSelect(); });
}

void EventSystem::TextInput(const std::string& utf8) {
  Execute<ITextInputHandler>(selected_.Get(), [&](auto& h) { h.OnTextInput(utf8); });
}

void EventSystem::Key(EditKey key) {
  Execute<ITextInputHandler>(selected_.Get(), [&](auto& h) { h.OnEditKey(key); });
}

// The template is defined in this source file, so a handler type that other files search for needs
// its own instantiation here.
template GameObject* FindHandler<IPointerClickHandler>(GameObject*);
template GameObject* FindHandler<IDragHandler>(GameObject*);

}  // namespace engine::ui
