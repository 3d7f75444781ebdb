#include "economy/Register.h"

#include "economy/CastleScript.h"
#include "economy/CurrencyManager.h"
#include "economy/UpgradeManager.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterEconomyComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<CastleScript>("CastleScript");
  r.Register<CurrencyManager>("CurrencyManager");
  r.Register<UpgradeManager>("UpgradeManager");
}

}  // namespace game
