#pragma once
// Tween shortcuts for UI objects. Each sets its object as the tween's target, so destroying the
// object kills its tweens quietly and tween::Kill(object) finds them.
//
//   tween::AnchorPosY(panel, -300.0f, 0.4f).SetEase(Ease::OutBack);
//   tween::Fade(group, 0.0f, 0.25f).OnComplete([g] { g->GetGameObject()->SetActive(false); });
//   tween::ShakeAnchorPos(coinLabel, 0.3f, {10, 10});

#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace engine::tween {

Tween AnchorPos(RectTransform* r, const Vector2& end, float duration);
Tween AnchorPosX(RectTransform* r, float end, float duration);
Tween AnchorPosY(RectTransform* r, float end, float duration);
Tween SizeDelta(RectTransform* r, const Vector2& end, float duration);
// A graphic's colour, or only its alpha.
Tween Color(ui::Graphic* g, const engine::Color& end, float duration);
Tween Fade(ui::Graphic* g, float endAlpha, float duration);
Tween FillAmount(ui::Image* image, float end, float duration);
Tween Fade(ui::CanvasGroup* group, float endAlpha, float duration);
Tween Value(ui::Slider* slider, float end, float duration);
// Shakes the anchored position and ends where it began (see ShakeVector).
Tween ShakeAnchorPos(RectTransform* r, float duration, const Vector2& strength, int vibrato = 10,
                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

}  // namespace engine::tween
