// Paying for a building's restoration and levels.
#include "town/restore_building_purchase.h"

#include "economy/resource.h"
#include "frame/buff_balances.h"
#include "frame/components.h"
#include "platform/log/log.h"
#include "town/restore_building_components.h"
#include "town/town_components.h"

namespace bulwark {

// Prices and sells a building's next change, which RestorableBuildingsSystem::Run carries out
// later. The price follows from the current level and from whether the building is still a ruin.
// PurchaseBuildingUpgrade makes all its checks before it takes any "Hard", then puts
// RestoreBuildingUpgrade on the building; that component is both the request and the mark that
// blocks a second purchase.
int64_t GetBuildingUpgradeCost(const World& world, Entity building) {
  const RestoreBuildingComponent* component = world.TryGet<RestoreBuildingComponent>(building);
  if (component == nullptr || component->BuffBalance == nullptr) return 0;
  return component->BuffBalance->GetUpgradeCost(component->Level, world.Has<BuildStage>(building));
}

bool IsBuildingUpgradePending(const World& world, Entity building) {
  return world.Has<RestoreBuildingUpgrade>(building);
}

PurchaseResult PurchaseBuildingUpgrade(World& world, Entity building, ResourceSystem& resources,
                                       IGui* gui) {
  const RestoreBuildingComponent* component = world.TryGet<RestoreBuildingComponent>(building);
  if (component == nullptr) {
    Log::Engine().error("A building purchase for an entity that is no building");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  // Without a balance there is no price; selling it for nothing would be the wrong answer.
  if (component->BuffBalance == nullptr) {
    Log::Engine().error("The building " + component->Id + " has no balance and cannot be bought");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  if (IsBuildingUpgradePending(world, building)) {
    Log::Engine().info("Building purchase refused: the previous one is not carried out yet");
    return PurchaseResult::Refused(PurchaseRefusal::Pending);
  }
  // Read after the pending check: until a bought change is carried out, the level is still the old
  // one and would give the old price.
  const int64_t price = GetBuildingUpgradeCost(world, building);
  if (!resources.HasResource(ResourceIds::Hard, price)) {
    if (gui != nullptr) gui->ShowNotEnoughCoins();
    // The refusal carries the price, so the caller can tell how much was needed.
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughHard, price);
  }
  resources.RemoveResource(ResourceIds::Hard, price, "Upgrade", component->Id);
  // The level and the ruin state stay as they are here; only the request is added.
  world.Get<RestoreBuildingUpgrade>(building);
  world.Get<NeedSave>(world.NewEntity());
  return PurchaseResult::Bought(price);
}

}  // namespace bulwark
