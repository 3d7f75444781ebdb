/*
 * Defines the enums that callers pass to the audio, vibration and camera code, each with a
 * matching list of text names.
 */
#pragma once
// Kinds shared across the game: sound effects, haptics and action cameras.

#include "platform/core/Fields.h"

namespace game {

// Values follow from position, starting at RopeHit = 0, so inserting a kind in the middle shifts
// the ones after it.
enum class SFX_Type {
  RopeHit,
  CollectGem,
  CollectYarn,
  ObstacleThrow,
  CollectedKey,
  RewardSlider,
  LevelFail,
  LevelWin,
  FinishHit,
  OpenChest,
  PowerUp,
  Jump,
  WallBreak,
  RopeThrow,
  HammerPop,
  HammerReach,
};
// The names stand in the order of the enumerators, so a new kind needs its name at the same place
// in this list.
ENGINE_ENUM_NAMES(SFX_Type, "RopeHit", "CollectGem", "CollectYarn", "ObstacleThrow", "CollectedKey",
                  "RewardSlider", "LevelFail", "LevelWin", "FinishHit", "OpenChest", "PowerUp", "Jump",
                  "WallBreak", "RopeThrow", "HammerPop", "HammerReach")

enum class HapticType { Light, Medium, Heavy, Selection, none };
ENGINE_ENUM_NAMES(HapticType, "Light", "Medium", "Heavy", "Selection", "none")

enum class ActionCameraType {
  Running,
  SwingCamera,
  RollCamera,
  FinishRace,
  Moto,
  MotoWheelie,
  MainMenu,
  WinCamera,
  ShopCamera,
  RaceMainMenu,
};
ENGINE_ENUM_NAMES(ActionCameraType, "Running", "SwingCamera", "RollCamera", "FinishRace", "Moto",
                  "MotoWheelie", "MainMenu", "WinCamera", "ShopCamera", "RaceMainMenu")

}  // namespace game
