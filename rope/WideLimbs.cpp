/*
 * Scales the limbs from `leftForearm` on, skipping empty slots. `ShrinkWideLimbs` must run first,
 * and once per authored scale, because `WidenLimbs` reads the bases it stores.
 */
#include "rope/WideLimbs.h"

#include "platform/core/Transform.h"
#include "rope/BodyPart.h"
#include "rope/StringPart.h"

namespace game {

void ShrinkWideLimbs(const FigureParts& parts, FigureScales& original) {
  for (int slot = Slot::leftForearm; slot < kFigureParts; ++slot) {
    StringPart* part = parts[static_cast<size_t>(slot)];
    if (!part) continue;
    engine::Vector3 base = part->GetTransform()->LocalScale() / 1.05f;
    original[static_cast<size_t>(slot)] = base;
    part->GetTransform()->SetLocalScale(base);
  }
}

void WidenLimbs(const FigureParts& parts, const FigureScales& original, float t) {
  for (int slot = Slot::leftForearm; slot < kFigureParts; ++slot) {
    StringPart* part = parts[static_cast<size_t>(slot)];
    // Starts from the stored base, so repeated calls don't accumulate: base 1 at `t` 1 gives
    // (1.0035, 1.001, 1.0035).
    if (part)
      part->GetTransform()->SetLocalScale(original[static_cast<size_t>(slot)] +
                                          engine::Vector3(0.0035f * t, 0.001f * t, 0.0035f * t));
  }
}

}  // namespace game
