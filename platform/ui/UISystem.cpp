/*
 * Keeps the registered canvases and runs their passes each frame: layout first, then the draw
 * list, both hooked into Phase::Layout, with pointer raycasts on request. All three take their
 * canvases from CanvasesInOrder and go down each one with Walk, which hands a callback the active
 * objects, parent before children, along with the alpha, raycast blocking and clip rect in force
 * there. Sharing that walk makes drawing and hit testing agree on order and clipping.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBridge.h"
#include "platform/ui/LayoutGroup.h"

namespace engine::ui {

GameObject* RaycastHit::GetGameObject() const {
  return graphic ? graphic->GetGameObject() : nullptr;
}

UISystem::UISystem() {
  Runtime& rt = Runtime::Get();
  hooks_.push_back(rt.AddHook(Phase::Layout, [this] { Layout(); }));
  // Submitted at the end of the layout phase: Draw2D draws what was queued before Phase::Render.
  hooks_.push_back(rt.AddHook(
      Phase::Layout, [this] { BuildDrawList(); }, 1000));
  InstallInputBridge(rt);
}

Vector2 UISystem::ScreenSize() {
  return Vector2(Draw2D::ScreenSize());
}
void UISystem::SetScreenSize(const Vector2& size) {
  Draw2D::SetScreenSize(
      Vector2Int(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))));
}

UISystem& UI() {
  return Runtime::Get().Service<UISystem>();
}

// Serials only grow and are not reused after a removal.
uint64_t UISystem::AddCanvas(Canvas* c) {
  canvases_.push_back(Ref<Canvas>(c));
  return nextSerial_++;
}

void UISystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

std::vector<Canvas*> UISystem::CanvasesInOrder(bool includeDisabled) {
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*> out;
  for (const auto& r : canvases_)
    if ((includeDisabled ? r->GetGameObject()->ActiveInHierarchy() : r->IsActiveAndEnabled()) &&
        r->IsRootCanvas())
      out.push_back(r.Get());
  // The sort is stable, so canvases with equal sortingOrder stay in the order they were added.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

namespace {

// Walks the active objects under a canvas in drawing order, keeping the canvas groups' alpha and
// raycast blocking and the masks' clip rect as it goes down.
struct WalkState {
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  std::optional<Rect> clip;
};

// Calls `fn` for each live UI behaviour of `role` on `g`, without building a list.
template <class T, class Fn>
void ForEach(GameObject* g, UIRole role, Fn&& fn) {
  for (const auto& c : g->Components())
    if (c->IsAlive())
      if (auto* u = AsUIBehaviour(c.get()); u && u->GetUIRole() == role) fn(static_cast<T*>(u));
}

// The state is passed by value: changes made here reach this object and its descendants but not
// its siblings.
template <class Fn>
void Walk(GameObject* g, WalkState state, Fn& fn) {
  if (!g->ActiveInHierarchy()) return;
  RectMask* mask = nullptr;
  for (const auto& c : g->Components()) {
    auto* u = c->IsAlive() ? AsUIBehaviour(c.get()) : nullptr;
    if (!u || !u->Enabled()) continue;
    if (u->GetUIRole() == UIRole::CanvasGroup) {
      auto* cg = static_cast<CanvasGroup*>(u);
      // Nested groups multiply, 0.5 inside 0.5 giving 0.25; ignoreParentGroups starts afresh from
      // this group's own alpha.
      state.alpha = cg->ignoreParentGroups ? cg->alpha : state.alpha * cg->alpha;
      state.blocksRaycasts =
          cg->ignoreParentGroups ? cg->blocksRaycasts : state.blocksRaycasts && cg->blocksRaycasts;
    } else if (u->GetUIRole() == UIRole::RectMask && !mask) {
      mask = static_cast<RectMask*>(u);
    }
  }
  if (mask && mask->GetRectTransform()) {
    Rect r = mask->GetRectTransform()->ScreenRect();
    if (state.clip)
      r = Rect::MinMax(std::max(r.XMin(), state.clip->XMin()), std::max(r.YMin(), state.clip->YMin()),
                       std::min(r.XMax(), state.clip->XMax()), std::min(r.YMax(), state.clip->YMax()));
    // Disjoint rects would put the right edge left of the left one: a clip of 0 to 100 and a mask
    // of 150 to 250 yield 150 to 100, which becomes 150 to 150. The empty clip must stay set,
    // since having none means unclipped.
    state.clip = Rect::MinMax(r.XMin(), r.YMin(), std::max(r.XMin(), r.XMax()), std::max(r.YMin(), r.YMax()));
  }
  // Called before the children, so parents are laid out first and children draw over their parent.
  fn(g, state);
  for (Transform* c : g->GetTransform()->Children()) Walk(c->GetGameObject(), state, fn);
}

}  // namespace

void UISystem::Layout() {
  // A disabled canvas neither draws nor takes input, but its rects still follow the screen.
  for (Canvas* c : CanvasesInOrder(true)) {
    c->FitToScreen(ScreenSize());
    if (RectTransform* r = c->GetRectTransform()) r->Resync();
    auto layout = [](GameObject* g, const WalkState&) {
      ForEach<LayoutGroup>(g, UIRole::LayoutGroup, [](LayoutGroup* lg) {
        if (lg->Enabled()) lg->SetLayout();
      });
    };
    Walk(c->GetGameObject(), WalkState{}, layout);
  }
}

void UISystem::BuildDrawList() {
  draws_.Clear();
  for (Canvas* c : CanvasesInOrder()) {
    const float scale = c->ScaleFactor();
    auto draw = [this, scale](GameObject* g, const WalkState& s) {
      // Skips this object only; the walk goes on, as a child group with ignoreParentGroups can be
      // visible again.
      if (s.alpha <= 0.0f) return;
      ForEach<Graphic>(g, UIRole::Graphic, [&](Graphic* gr) {
        if (!gr->Enabled()) return;
        MeshSink sink(draws_, g->GetTransform()->LocalToWorldMatrix(), s.alpha, s.clip, scale);
        sink.SetTint(gr->transitionTint);
        gr->Populate(sink);
      });
    };
    Walk(c->GetGameObject(), WalkState{}, draw);
  }
  draws_.Submit();
}

std::optional<RaycastHit> UISystem::Raycast(const Vector2& p) {
  std::vector<Canvas*> order = CanvasesInOrder();
  // Goes through the drawing order backwards, so the topmost canvas is asked first and its hit
  // ends the search.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Canvas* c = *it;
    auto* raycaster = c->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->Enabled()) continue;
    Graphic* top = nullptr;
    auto hit = [&](GameObject* g, const WalkState& s) {
      if (!s.blocksRaycasts || (s.clip && !s.clip->Contains(p))) return;
      ForEach<Graphic>(g, UIRole::Graphic, [&](Graphic* gr) {
        // Each hit replaces the previous one, leaving the graphic drawn last. Alpha is not checked
        // here, so a group faded to 0 can still be hit while it blocks raycasts.
        if (gr->Enabled() && gr->raycastTarget && gr->HitTest(p)) top = gr;
      });
    };
    Walk(c->GetGameObject(), WalkState{}, hit);
    if (top) return RaycastHit{top, c};
  }
  return std::nullopt;
}

std::optional<Rect> ScreenRectOf(const GameObject* g) {
  // A null object and one with a plain Transform both end up as nullopt.
  auto* r = g ? dynamic_cast<RectTransform*>(g->GetTransform()) : nullptr;
  if (!r) return std::nullopt;
  return r->ScreenRect();
}

}  // namespace engine::ui
