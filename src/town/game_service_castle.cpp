// The castle and background turret purchases, the tower lists of the town windows and the hero
// window's buy-or-level-up button.
#include <limits>
#include <string>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/castle_balance.h"
#include "frame/components.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "town/background_turret_upgrade_system.h"
#include "town/game_service.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"
#include "ui/ports/gui_port.h"

namespace bulwark::GameService {

namespace {

// Spends the price, or shows the not-enough-Soft message and refuses.
PurchaseResult Spend(const Purchase& purchase, int64_t price, const char* category,
                     int64_t nextLevel) {
  // The price is tested before anything is taken, so a refusal leaves the resources as they were.
  // The refusal carries the price that could not be paid.
  if (!purchase.Resources.HasResource(ResourceIds::Soft, price)) {
    if (purchase.Gui != nullptr) purchase.Gui->ShowNotEnoughSoft();
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughSoft, price);
  }
  purchase.Resources.RemoveResource(ResourceIds::Soft, price, category,
                                    "Level_" + std::to_string(nextLevel));
  return PurchaseResult::Bought(price);
}

// The save request and the sound every finished purchase ends with.
void Finish(const Purchase& purchase) {
  // The save request sits on a new entity of its own, so it does not depend on what was bought.
  purchase.GameWorld.Get<NeedSave>(purchase.GameWorld.NewEntity());
  if (purchase.Sound != nullptr) purchase.Sound->Play(Sound::UpgradeBought);
}

}  // namespace

Purchase PurchaseOf(Game& game) {
  // The resource service is dereferenced without a check, so the game must be started. The result
  // holds references into the game and must not outlive it.
  return Purchase{game.GetWorld(), *game.ResourceSystem, game.SceneData.Gui, game.SceneData.Sound};
}

int32_t GetCastleLevel(World& world, Entity singleton) {
  if (!world.IsAlive(singleton)) return 1;
  return world.Get<CastleLevel>(singleton).GetValue();
}

int64_t GetCastleUpgradeCost(const CastleUpgradeBalance& balance, int32_t castleLevel) {
  return balance.GetUpgradeCostForLevel(castleLevel);
}

PurchaseResult UpgradeCastle(const Purchase& purchase, Entity singleton,
                             const CastleUpgradeBalance& balance) {
  World& world = purchase.GameWorld;
  // Checked before Spend, because without this entity the paid level would have nowhere to go.
  if (!world.IsAlive(singleton)) {
    Log::Engine().error("UpgradeCastle: there is no singleton entity to hold the castle level");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  const int32_t level = GetCastleLevel(world, singleton);
  // The price is looked up by the current level, while the analytics item names the next one: at
  // level 4 the cost for 4 is paid under "Level_5". The sum is made in 64 bits so that the largest
  // level does not overflow.
  const PurchaseResult paid = Spend(purchase, GetCastleUpgradeCost(balance, level), "Castle",
                                    static_cast<int64_t>(level) + 1);
  if (!paid) return paid;
  // The largest level stays as it is rather than wrapping around.
  if (level < std::numeric_limits<int32_t>::max()) {
    world.Get<CastleLevel>(singleton).SetValue(level + 1);
  }
  // CastleStatsMetaSystem::Run answers this request by reading the castle level again, so it is
  // posted after the level has been raised.
  world.Get<CastleStatsUpdateEvent>(world.NewEntity());
  Finish(purchase);
  return paid;
}

int32_t GetBackgroundTurretsLevel(BackgroundTurretUpgradeSystem& turrets) {
  return turrets.GetLevel();
}

int64_t GetBackgroundTurretsUpgradeCost(BackgroundTurretUpgradeSystem& turrets,
                                        const BackgroundTurretUpgradeBalance& balance) {
  return balance.GetUpgradeCostForLevel(GetBackgroundTurretsLevel(turrets));
}

PurchaseResult UpgradeBackgroundTurrets(const Purchase& purchase,
                                        BackgroundTurretUpgradeSystem& turrets,
                                        TowerSettingsSystem& towerSettings,
                                        const BackgroundTurretUpgradeBalance& balance) {
  World& world = purchase.GameWorld;
  // The request will be placed on this settings entity and not on a new one, so it has to be found
  // before any Soft is spent.
  const Entity settings = towerSettings.GetTowerSettingsEntity(turrets.Blueprint());
  if (settings.IsNull()) {
    Log::Engine().error("UpgradeBackgroundTurrets: the background turret has no settings");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  // The event stays on the settings until the upgrade is taken up, which makes its presence the
  // sign of a purchase still waiting. GetLevel does not include that purchase yet, so a second one
  // would be priced at the same level.
  if (world.Has<TowerLevelUpEvent>(settings))
    return PurchaseResult::Refused(PurchaseRefusal::Pending);
  const int32_t level = GetBackgroundTurretsLevel(turrets);
  // The last level is refused here and not only by the main screen's button, which may show a
  // level that is a step old, and which the console's purchase does not pass through.
  if (level >= balance.MaxLevel) {
    // MaxLevel itself can be reached but not passed: with a limit of 10, level 9 can still buy
    // level 10, and level 10 is refused here. The refusal still carries a price, although nothing
    // is spent.
    return PurchaseResult::Refused(PurchaseRefusal::MaxLevel, balance.GetUpgradeCostForLevel(level));
  }
  const PurchaseResult paid = Spend(purchase, balance.GetUpgradeCostForLevel(level), "Turrets",
                                    static_cast<int64_t>(level) + 1);
  if (!paid) return paid;
  // Posted only after payment, since this event also blocks the next purchase.
  world.Get<TowerLevelUpEvent>(settings);
  Finish(purchase);
  return paid;
}

std::vector<Entity> GetHeroEntityList(World& world, Filter& settings, TowerType type) {
  std::vector<Entity> list;
  for (Entity entity : settings) {
    const TowerSettings* tower = world.TryGet<TowerSettings>(entity);
    // Settings without a blueprint have no tower type to compare and are left out. An empty list
    // is a normal result.
    if (tower != nullptr && tower->TowerBlueprint != nullptr &&
        tower->TowerBlueprint->GetTowerType() == type) {
      list.push_back(entity);
    }
  }
  return list;
}

}  // namespace bulwark::GameService
