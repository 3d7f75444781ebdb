/*
 * Turns a property of a UI object into a tween by handing To a getter, a setter, an end value and
 * a duration. A null object is caught first by Missing, which logs the call's name, and the caller
 * gets an empty Tween. The lambdas hold the raw pointer and do not keep the object alive.
 * SetTarget therefore closes each chain: it ties the tween to the object so that the tween ends
 * with it.
 */
#include "platform/ui/UITweens.h"

namespace engine::tween {

namespace {
// A missing object gives an empty handle, as the transform shortcuts do.
template <class T>
bool Missing(const T* p, const char* what) {
  if (p) return false;
  LogF("tween: ", what, " of a null object; ignored");
  return true;
}
}  // namespace

Tween AnchorPos(RectTransform* r, const Vector2& end, float d) {
  if (Missing(r, "AnchorPos")) return {};
  return To([r] { return r->AnchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end,
            d)
      .SetTarget(r);
}

Tween AnchorPosX(RectTransform* r, float end, float d) {
  if (Missing(r, "AnchorPosX")) return {};
  return To([r] { return r->AnchoredPosition().x; },
            [r](float x) {
              // The other axis is read afresh at each step, so an X tween and a Y tween can run on
              // the same object without undoing each other.
              r->SetAnchoredPosition({x, r->AnchoredPosition().y});
            },
            end, d)
      .SetTarget(r);
}

Tween AnchorPosY(RectTransform* r, float end, float d) {
  if (Missing(r, "AnchorPosY")) return {};
  return To([r] { return r->AnchoredPosition().y; },
            [r](float y) {
              r->SetAnchoredPosition({r->AnchoredPosition().x, y});
            },
            end, d)
      .SetTarget(r);
}

Tween SizeDelta(RectTransform* r, const Vector2& end, float d) {
  if (Missing(r, "SizeDelta")) return {};
  return To([r] { return r->SizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, end, d)
      .SetTarget(r);
}

Tween Color(ui::Graphic* g, const engine::Color& end, float d) {
  if (Missing(g, "Color")) return {};
  return To([g] { return g->color; }, [g](const engine::Color& c) { g->color = c; }, end, d).SetTarget(g);
}

Tween Fade(ui::Graphic* g, float endAlpha, float d) {
  if (Missing(g, "Fade")) return {};
  // Writes the alpha alone, so red, green and blue may change meanwhile.
  return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, d).SetTarget(g);
}

Tween FillAmount(ui::Image* image, float end, float d) {
  if (Missing(image, "FillAmount")) return {};
  // The setter clamps, so an ease that overshoots to 1.1 writes 1 and one that dips to -0.1 writes
  // 0.
  return To([image] { return image->fillAmount; },
            [image](float v) { image->fillAmount = Mathf::Clamp01(v); }, end, d)
      .SetTarget(image);
}

Tween Fade(ui::CanvasGroup* group, float endAlpha, float d) {
  if (Missing(group, "Fade")) return {};
  return To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, d)
      .SetTarget(group);
}

Tween Value(ui::Slider* slider, float end, float d) {
  if (Missing(slider, "Value")) return {};
  return To([slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); }, end, d)
      .SetTarget(slider);
}

Tween ShakeAnchorPos(RectTransform* r, float d, const Vector2& strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
  if (Missing(r, "ShakeAnchorPos")) return {};
  // ShakeVector works in three dimensions: the position goes in with z = 0, the strength has no z
  // either, and z is dropped on the way back.
  return ShakeVector([r] { return Vector3(r->AnchoredPosition(), 0.0f); },
                     [r](const Vector3& v) {
                       r->SetAnchoredPosition({v.x, v.y});
                     },
                     d, Vector3(strength, 0.0f), vibrato, randomness, snapping, fadeOut)
      .SetTarget(r);
}

}  // namespace engine::tween
