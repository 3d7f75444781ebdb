#pragma once
// The eleven limbs of a rope figure, and the slots of a figure's limb array that other code
// addresses by index.

#include "platform/core/Fields.h"

namespace game {

enum class BodyPart {
  head,
  body,
  belly,
  leftArm,
  leftForearm,
  rightArm,
  rightForearm,
  leftLeg,
  leftKnee,
  rightLeg,
  rightKnee,
};
ENGINE_ENUM_NAMES(BodyPart, "head", "body", "belly", "leftArm", "leftForearm", "rightArm", "rightForearm",
                  "leftLeg", "leftKnee", "rightLeg", "rightKnee")

// The limb in each slot of `stringParts`.
inline constexpr BodyPart kSlotParts[11] = {
    BodyPart::leftKnee, BodyPart::rightKnee, BodyPart::leftLeg,     BodyPart::rightLeg,
    BodyPart::belly,    BodyPart::head,      BodyPart::leftForearm, BodyPart::rightForearm,
    BodyPart::leftArm,  BodyPart::rightArm,  BodyPart::body,
};

namespace Slot {
inline constexpr int leftKnee = 0, rightKnee = 1, leftLeg = 2, rightLeg = 3, belly = 4, head = 5,
                     leftForearm = 6, rightForearm = 7, leftArm = 8, rightArm = 9, body = 10;
}

}  // namespace game
