#pragma once
// The limbs from the forearms on (slots 6 to 10) start at 1/1.05 of their authored size and
// widen a little as the figure grows; the player's figure and the race opponent both do so.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class StringPart;

inline constexpr int kFigureParts = 11;
using FigureParts = std::array<engine::Ref<StringPart>, kFigureParts>;
using FigureScales = std::array<engine::Vector3, kFigureParts>;

// Shrinks the wide limbs to their base scale and keeps it in `original` (other entries untouched).
void ShrinkWideLimbs(const FigureParts& parts, FigureScales& original);
// Base scale plus (0.0035, 0.001, 0.0035) times `t` in 0..1, the share of growth past 0.5.
void WidenLimbs(const FigureParts& parts, const FigureScales& original, float t);

}  // namespace game
