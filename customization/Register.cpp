/*
 * Enters the customization components in the engine's registry, each under its class name, so that
 * authored data can create them by that name.
 */
#include "customization/Register.h"

#include "customization/CollectableHat.h"
#include "customization/Colorizer.h"
#include "customization/CostumePuppet.h"
#include "customization/CostumizsationsShop.h"
#include "customization/CustomizationManager.h"
#include "customization/ItemOfferScreen.h"
#include "customization/PageSwiper.h"
#include "customization/ShopBehaivour.h"
#include "customization/ShopConstructor.h"
#include "customization/VehicleManager.h"
#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterCustomizationComponents() {
  auto& r = engine::ComponentRegistry::Get();
  // The string is the name authored data uses. Renaming a class must leave its string as it is, or
  // data that names it no longer finds the component.
  r.Register<Colorizer>("Colorizer");
  r.Register<CollectableHat>("CollectableHat");
  r.Register<CustomizationManager>("CustomizationManager");
  r.Register<VehicleManager>("VehicleManager");
  r.Register<CostumePuppet>("CostumePuppet");
  r.Register<CostumizsationsShop>("CostumizsationsShop");
  r.Register<ShopBehaivour>("ShopBehaivour");
  r.Register<ShopConstructor>("ShopConstructor");
  r.Register<ItemOfferScreen>("ItemOfferScreen");
  r.Register<PageSwiper>("PageSwiper");
}

}  // namespace game
