/*
 * Fills each child spot with a pooled pickup and, if asked, sets the spot itself swinging, so the
 * pickup placed under it is carried along. Missing pools or too few positions are logged and the
 * rest of the row still goes ahead.
 */
#include "runners/ColorLine.h"

#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Shortcuts.h"

namespace game {

namespace tw = engine::tween;

void ColorLine::Start() {
  engine::Transform* t = GetTransform();
  if (!PoolManager::agent) engine::LogF("ColorLine '", Name(), "': no object pools; its pickups stay empty");
  if (shouldMove && movementPositions.size() < static_cast<size_t>(t->ChildCount()))
    engine::LogF("ColorLine '", Name(), "': ", t->ChildCount(), " spots but ", movementPositions.size(),
                 " movement positions; the spots without one stay put");
  for (int i = 0; i < t->ChildCount(); ++i) {
    engine::Transform* spot = t->GetChild(i);
    if (shouldMove) MoveSpot(spot, i);
    PlacePickup(spot);
  }
}

void ColorLine::MoveSpot(engine::Transform* spot, int index) const {
  // Two positions for three spots leave the third still, though it gets its pickup.
  if (static_cast<size_t>(index) >= movementPositions.size()) return;
  // Each leg lasts movementTime, so a value of 1 means 2 seconds there and back, without end. With
  // a delay of 0.5 the first three spots start at 0, 0.5 and 1 second.
  tw::LocalMove(spot, movementPositions[static_cast<size_t>(index)], movementTime)
      .SetEase(tw::Ease::Linear)
      .SetLoops(-1, tw::LoopType::Yoyo)
      .SetDelay(delay * static_cast<float>(index));
}

void ColorLine::PlacePickup(engine::Transform* spot) const {
  PoolManager* pools = PoolManager::agent.Get();
  if (!pools) return;
  // Diamonds win when both flags are set, and yarn is the default. Only scissors are given a size:
  // originalScale 2 and scale 1.5 give 3 on each axis.
  if (isDiamonds)
    pools->CreateGem(spot);
  else if (isScrissors)
    pools->CreateScrissors(spot, engine::Vector3(originalScale * scale));
  else
    pools->CreateYarn(spot);
}

void ColorLine::Describe(engine::Fields<ColorLine>& f) {
  f.Field("isScrissors", &ColorLine::isScrissors)
      .Field("isDiamonds", &ColorLine::isDiamonds)
      .Field("shouldMove", &ColorLine::shouldMove)
      .Field("movementTime", &ColorLine::movementTime)
      .Field("delay", &ColorLine::delay)
      .Field("originalScale", &ColorLine::originalScale)
      .Field("scale", &ColorLine::scale)
      .Field("movementPositions", &ColorLine::movementPositions);
  f.Method("RandomizeColors", &ColorLine::RandomizeColors);
}

}  // namespace game
