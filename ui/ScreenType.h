/*
 * Numbers the UI's screens from 0 and pairs each with a name, so code can use the value and scene
 * data the text.
 */
#pragma once

#include "platform/core/Fields.h"

namespace game {

enum class ScreenType {
  MainMenu,
  ShopRoom,
  Gameplay,
  Lose,
  Win,
  CharacterOffer,
  HatOffer,
  ChestRoom,
  NewVeh,
  Leaderboard,
  NewCharacterOffer,
  SpoolHouse,
  OfflineEarnings,
  ShopV2,
  CastleAttack,
  CastleRaid,
  CastleBuilder,
};
// Keep the enum's order: UIManager::ShowScreen casts a name's position to the type, so "Win" at
// position 4 must be value 4.
ENGINE_ENUM_NAMES(ScreenType, "MainMenu", "ShopRoom", "Gameplay", "Lose", "Win", "CharacterOffer", "HatOffer",
                  "ChestRoom", "NewVeh", "Leaderboard", "NewCharacterOffer", "SpoolHouse", "OfflineEarnings",
                  "ShopV2", "CastleAttack", "CastleRaid", "CastleBuilder")

}  // namespace game
