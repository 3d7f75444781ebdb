/*
 * Sizes and scales root canvases to the screen and works out what nested canvas groups allow.
 * FitToScreen takes its scale from an enabled CanvasScaler on the same object, or else from the
 * canvas's own factor, and stores it for ScaleFactor to report. The group queries share one walk
 * up the parents and combine the settings found on the way.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

void Canvas::Describe(Fields<Canvas>& f) {
  f.Field("sortingOrder", &Canvas::sortingOrder).Field("scaleFactor", &Canvas::scaleFactor);
}

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
  f.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void GraphicRaycaster::Describe(Fields<GraphicRaycaster>&) {}

void Canvas::Awake() {
  EnsureRectTransform(GetGameObject());
  serial_ = UI().AddCanvas(this);
}

void Canvas::OnDestroy() {
  UI().RemoveCanvas(this);
}

bool Canvas::IsRootCanvas() const {
  Transform* p = GetTransform()->Parent();
  return !p || !p->GetGameObject()->GetComponentInParent<Canvas>();
}

float Canvas::ScaleFactor() const {
  // Only a root stores a fitted scale, so a nested canvas asks the next one up until the root
  // answers.
  if (!IsRootCanvas())
    return GetTransform()->Parent()->GetGameObject()->GetComponentInParent<Canvas>()->ScaleFactor();
  return appliedScale_;
}

void Canvas::FitToScreen(const Vector2& screen) {
  RectTransform* r = GetRectTransform();
  if (!r || !IsRootCanvas()) return;
  auto* scaler = GetComponent<CanvasScaler>();
  float scale = scaler && scaler->Enabled() ? scaler->ScaleFor(screen) : scaleFactor;
  // Written as a negation so that NaN falls back to 1 as well as zero and negatives; the size
  // below is divided by this.
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  appliedScale_ = scale;
  r->SetAnchors(Vector2(0.0f), Vector2(0.0f));
  r->SetPivot(Vector2(0.5f));
  // At scale 2 a 2160x3840 screen gives a 1080x1920 rect, which the local scale enlarges back to
  // cover the screen.
  r->SetSizeDelta(screen / scale);
  r->SetAnchoredPosition(screen * 0.5f);
  r->SetLocalRotation(Quat::Identity());
  if (r->LocalScale() != Vector3(scale, scale, 1.0f)) r->SetLocalScale({scale, scale, 1.0f});
}

void CanvasScaler::Awake() {
  referenceResolution = Project::Settings().referenceResolution;
}

float CanvasScaler::ScaleFor(const Vector2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Shrink)
    return std::max(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending in log space keeps a half match the geometric mean of the two scales.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  // With a 1080x1920 reference and a 2160x1920 screen, w is 1 and h is 0: match 0 gives 2, match 1
  // gives 1, and 0.5 gives about 1.41.
  return std::exp2(w + (h - w) * Mathf::Clamp01(matchWidthOrHeight));
}

namespace {
// Visits the enabled groups from g itself up through its parents, nearest first, without stopping
// at a canvas. A group with ignoreParentGroups still counts itself but ends the walk, which also
// skips later groups on the same object.
template <class Fn>
void ForGroups(const GameObject* g, Fn&& fn) {
  for (const GameObject* at = g; at;) {
    for (CanvasGroup* cg : at->GetComponents<CanvasGroup>()) {
      if (!cg->Enabled()) continue;
      fn(*cg);
      if (cg->ignoreParentGroups) return;
    }
    Transform* p = at->GetTransform()->Parent();
    at = p ? p->GetGameObject() : nullptr;
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* g) {
  float a = 1.0f;
  // Alphas multiply: 0.5 inside 0.5 gives 0.25, and no groups give 1.
  ForGroups(g, [&](const CanvasGroup& cg) { a *= cg.alpha; });
  return a;
}
bool CanvasGroup::InteractableOf(const GameObject* g) {
  bool on = true;
  ForGroups(g, [&](const CanvasGroup& cg) { on = on && cg.interactable; });
  return on;
}
bool CanvasGroup::BlocksRaycastsOf(const GameObject* g) {
  bool on = true;
  ForGroups(g, [&](const CanvasGroup& cg) { on = on && cg.blocksRaycasts; });
  return on;
}

void RectMask::Awake() {
  EnsureRectTransform(GetGameObject());
}

}  // namespace engine::ui
