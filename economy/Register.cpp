/*
 * Fills the component registry with the economy's scene components, tying each class to the string
 * under which it can be asked for.
 */
#include "economy/Register.h"

#include "economy/CastleScript.h"
#include "economy/ChestRoomController.h"
#include "economy/CurrencyManager.h"
#include "economy/GiftScreen.h"
#include "economy/LeaderboardView.h"
#include "economy/OfflineEarnings.h"
#include "economy/RaceChallangeUI.h"
#include "economy/UpgradeManager.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterEconomyComponents() {
  auto& r = engine::ComponentRegistry::Get();
  // The names are spelled out apart from the types, so renaming a class leaves its string alone,
  // while changing a string breaks the match with data that holds the old one.
  r.Register<CastleScript>("CastleScript");
  r.Register<CurrencyManager>("CurrencyManager");
  r.Register<UpgradeManager>("UpgradeManager");
  r.Register<ChestRoomController>("ChestRoomController");
  r.Register<Lootbox>("Lootbox");
  r.Register<PopupRewardItem>("PopupRewardItem");
  r.Register<RaceChallangeUI>("RaceChallangeUI");
  // Declared in RaceChallangeUI.h, so it needs no include of its own.
  r.Register<RaceWinReporter>("RaceWinReporter");
  r.Register<OfflineEarnings>("OfflineEarnings");
  r.Register<OfflineRevenueReporter>("OfflineRevenueReporter");
  r.Register<GiftScreen>("GiftScreen");
  r.Register<KeysManager>("KeysManager");
  r.Register<LeaderboardView>("LeaderboardView");
  r.Register<LeaderboardItemView>("LeaderboardItemView");
}

}  // namespace game
