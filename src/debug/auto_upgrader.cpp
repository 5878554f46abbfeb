// The automatic upgrader of the cheat panel, working through the town purchases of the running
// game.
#include "debug/auto_upgrader.h"

#include <algorithm>
#include <utility>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/castle_balance.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "platform/log/log.h"
#include "town/background_turret_upgrade_system.h"
#include "town/game_service.h"
#include "town/game_service_talent.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace {

// A routine buys the cheapest available upgrade, one per frame, until the soft currency no longer
// covers it, and then spends the talent points. CreateUpgradeMap pairs each purchase with a cost
// function, FindCheapest compares the costs, and UpgradeStep runs the winner's action. Tower
// purchases are only posted as events, so the searches skip towers and slots with an event
// outstanding. NotAvailable is the shared price for anything that cannot be bought now.
constexpr const char* kCheat = "Cheat";

// A price as the map compares it: anything from NotAvailable up is out of reach.
int64_t Capped(int64_t price) {
  return std::clamp<int64_t>(price, 0, AutoUpgrader::NotAvailable);
}

const TowerBlueprint* TowerOf(World& world, Entity settings) {
  const TowerSettings* tower = world.TryGet<TowerSettings>(settings);
  return tower != nullptr ? tower->TowerBlueprint : nullptr;
}

}  // namespace

AutoUpgrader::AutoUpgrader(Game& game) : _game(game) {}

AutoUpgrader::~AutoUpgrader() {
  // The routine's callback holds a raw pointer to this object, so it has to be stopped before the
  // object goes away.
  _routine.Dispose();
}

int64_t AutoUpgrader::SoftAmount() const {
  if (_game.ResourceSystem == nullptr) return 0;
  return _game.ResourceSystem->GetResource(ResourceIds::Soft).Amount;
}

// While the event is present the purchase is paid for but the stored level may still be the old
// one, so pricing the tower again would use a stale level.
bool AutoUpgrader::IsPending(Entity settings) const {
  return _game.GetWorld().Has<TowerLevelUpEvent>(settings);
}

// Returns the first slot of the type that the castle level unlocks and that is empty. Without a
// live singleton the castle counts as level 1.
Entity AutoUpgrader::FindEmptySlot(TowerType type) {
  World& world = _game.GetWorld();
  int32_t castleLevel = 1;
  if (world.IsAlive(_game.SingletonEntity)) {
    castleLevel = world.Get<CastleLevel>(_game.SingletonEntity).GetValue();
  }
  for (Entity slot : world.GetFilter(Include<TowerSlotComponent>{})) {
    const TowerSlotComponent& component = world.Get<TowerSlotComponent>(slot);
    const TowerSlot* view = component.SlotView;
    if (view == nullptr || view->TowerType != type) continue;
    if (view->SlotComponent.UnlockLevel > castleLevel) continue;
    if (component.TowerBlueprint != nullptr) continue;
    const TowerChangedEvent* change = world.TryGet<TowerChangedEvent>(slot);
    // A slot already promised to a tower is taken, though its component still looks empty;
    // otherwise two purchases could land in one slot. A change event carrying no tower does not
    // block it.
    if (change != nullptr && change->TowerBlueprint != nullptr) continue;
    return slot;
  }
  return NullEntity;
}

Entity AutoUpgrader::FindCheapestTowerToBuild(TowerType type, int64_t& minPrice) {
  return FindCheapestTower(type, /*owned=*/false, minPrice);
}

Entity AutoUpgrader::FindCheapestTowerToUpgrade(TowerType type, int64_t& minPrice) {
  return FindCheapestTower(type, /*owned=*/true, minPrice);
}

// Gives the null entity and leaves minPrice at NotAvailable when nothing qualifies. The comparison
// is strict, so the earlier tower wins a tie, and one whose price is capped to NotAvailable is
// never chosen.
Entity AutoUpgrader::FindCheapestTower(TowerType type, bool owned, int64_t& minPrice) {
  minPrice = NotAvailable;
  Entity cheapest;
  if (_game.TowerSlotSystem == nullptr) return cheapest;
  World& world = _game.GetWorld();
  for (Entity settings :
       GameService::GetHeroEntityList(world, world.GetFilter(Include<TowerSettings>{}), type)) {
    const TowerBlueprint* tower = TowerOf(world, settings);
    if (tower == nullptr || tower->Balance() == nullptr || IsPending(settings)) continue;
    const CharacterProgress& progress = *EnsureProgress(world, settings);
    // To buy: neither owned nor standing in a slot. To level up: owned and standing in one.
    if (progress.IsOpen != owned || _game.TowerSlotSystem->IsTowerSelected(tower) != owned)
      continue;
    // An owned tower at level 3 is priced for level 4, while one still to be bought is priced for
    // its stored level as it stands.
    const int64_t nextLevel = static_cast<int64_t>(progress.Level) + (owned ? 1 : 0);
    const int64_t price = Capped(tower->Balance()->GetUpgradeCostToLevel(nextLevel));
    if (price < minPrice) {
      minPrice = price;
      cheapest = settings;
    }
  }
  return cheapest;
}

// Slot, tower and funds are all settled before anything is paid, so each early return leaves the
// game unchanged.
void AutoUpgrader::BuyAndEquipCheapestTower(TowerType type) {
  const Entity slot = FindEmptySlot(type);
  if (slot.IsNull()) return;
  int64_t price = NotAvailable;
  const Entity settings = FindCheapestTowerToBuild(type, price);
  if (settings.IsNull() || _game.ResourceSystem == nullptr) return;
  if (price >= NotAvailable || SoftAmount() < price) return;
  World& world = _game.GetWorld();
  _game.ResourceSystem->RemoveResource(ResourceIds::Soft, price, kCheat, kCheat);
  // Two events are needed: one on the tower's settings and one that puts the tower in the slot.
  // Together they also keep this tower and this slot out of the next search.
  world.Get<TowerLevelUpEvent>(settings);
  world.Get<TowerChangedEvent>(slot).TowerBlueprint = TowerOf(world, settings);
}

void AutoUpgrader::UpgradeCheapestTower(TowerType type) {
  int64_t price = NotAvailable;
  const Entity settings = FindCheapestTowerToUpgrade(type, price);
  if (settings.IsNull() || _game.ResourceSystem == nullptr) return;
  if (price >= NotAvailable || SoftAmount() < price) return;
  _game.ResourceSystem->RemoveResource(ResourceIds::Soft, price, kCheat, kCheat);
  _game.GetWorld().Get<TowerLevelUpEvent>(settings);
}

// The order of entries matters, because FindCheapest lets the later one win a tie. The functions
// capture raw pointers to the game or to this object, so the map must not outlive them.
AutoUpgrader::UpgradeMap AutoUpgrader::CreateUpgradeMap() {
  UpgradeMap map;
  Game* game = &_game;
  const BalanceContainer* balances = &_game.gameConfiguration.BalanceContainer;
  map.push_back({"castle",
                 [game, balances] {
                   if (game->ResourceSystem == nullptr) return;
                   GameService::UpgradeCastle(GameService::PurchaseOf(*game), game->SingletonEntity,
                                              balances->CastleUpgradeBalance);
                 },
                 [game, balances] {
                   return Capped(GameService::GetCastleUpgradeCost(
                       balances->CastleUpgradeBalance,
                       GameService::GetCastleLevel(game->GetWorld(), game->SingletonEntity)));
                 }});
  map.push_back({"turrets",
                 [game, balances] {
                   if (game->ResourceSystem == nullptr ||
                       game->BackgroundTurretUpgradeSystem == nullptr ||
                       game->TowerSettingsSystem == nullptr) {
                     return;
                   }
                   GameService::UpgradeBackgroundTurrets(
                       GameService::PurchaseOf(*game), *game->BackgroundTurretUpgradeSystem,
                       *game->TowerSettingsSystem, balances->BackgroundTurretBalance);
                 },
                 [game] {
                   // The main screen sells no level past the highest, and none while the one
                   // bought before still waits for its step.
                   BackgroundTurretUpgradeSystem* turrets = game->BackgroundTurretUpgradeSystem;
                   // Each reason for which this entry cannot be bought has to show up as
                   // NotAvailable; a normal price would let the step choose it and gain nothing
                   // from it.
                   if (turrets == nullptr || turrets->Blueprint() == nullptr) return NotAvailable;
                   const int32_t maxLevel =
                       game->gameConfiguration.BalanceContainer.BackgroundTurretBalance.MaxLevel;
                   if (GameService::GetBackgroundTurretsLevel(*turrets) >= maxLevel)
                     return NotAvailable;
                   const Entity settings =
                       game->TowerSettingsSystem != nullptr
                           ? game->TowerSettingsSystem->GetTowerSettingsEntity(turrets->Blueprint())
                           : NullEntity;
                   if (settings.IsNull() || game->GetWorld().Has<TowerLevelUpEvent>(settings)) {
                     return NotAvailable;
                   }
                   return Capped(GameService::GetBackgroundTurretsUpgradeCost(
                       *turrets, game->gameConfiguration.BalanceContainer.BackgroundTurretBalance));
                 }});
  for (TowerType type : {TowerType::Hero, TowerType::Turret}) {
    const std::string kind = type == TowerType::Hero ? "hero" : "turret";
    map.push_back({"buy " + kind, [this, type] { BuyAndEquipCheapestTower(type); },
                   [this, type] {
                     // The cost has to refuse whenever the action would. If the missing slot were
                     // ignored here, an affordable tower could be picked every frame while the
                     // action returned without buying, until MaxActions stopped the routine.
                     if (FindEmptySlot(type).IsNull()) return NotAvailable;
                     int64_t price = NotAvailable;
                     FindCheapestTowerToBuild(type, price);
                     return price;
                   }});
  }
  for (TowerType type : {TowerType::Hero, TowerType::Turret}) {
    const std::string kind = type == TowerType::Hero ? "hero" : "turret";
    map.push_back({"upgrade " + kind, [this, type] { UpgradeCheapestTower(type); },
                   [this, type] {
                     int64_t price = NotAvailable;
                     FindCheapestTowerToUpgrade(type, price);
                     return price;
                   }});
  }
  return map;
}

// Costs of 50, 30 and 30 give index 2. An empty map gives 0 and a map with nothing available still
// gives an index, so the caller must check for both.
size_t AutoUpgrader::FindCheapest(const UpgradeMap& map) {
  size_t best = 0;
  int64_t bestCost = map.empty() ? NotAvailable : map[0].Cost();
  for (size_t i = 1; i < map.size(); ++i) {
    const int64_t cost = map[i].Cost();
    // The earlier entry stays only when it is strictly cheaper.
    if (!(bestCost < cost)) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

Wait AutoUpgrader::UpgradeStep(UpgradeMap& map) {
  if (map.empty()) {
    _running = false;
    return Wait::Finish();
  }
  // Looking at the cheapest entry alone is enough: if the balance does not cover it, it covers
  // none of the others.
  const Upgrade& cheapest = map[FindCheapest(map)];
  const int64_t cost = cheapest.Cost();
  if (cost < NotAvailable && SoftAmount() >= cost) {
    cheapest.Action();
    // Counted whether or not the action bought anything, which bounds the routine even if a
    // purchase keeps failing. Stopping at the limit skips the talent points and the screen
    // refresh.
    ++_actions;
    if (_actions >= MaxActions) {
      Log::Engine().error("Something went wrong with AutoUpgrade");
      _running = false;
      return Wait::Finish();
    }
    // Waiting a frame gives the posted events a chance to be handled before the costs are read
    // again.
    return Wait::NextFrame();
  }
  // Reached only when no soft-currency purchase is left, so talent points are spent once, at the
  // end of a run.
  SpendTalentPoints();
  _running = false;
  return Wait::Finish();
}

void AutoUpgrader::SpendTalentPoints() {
  ResourceSystem* resources = _game.ResourceSystem;
  if (resources != nullptr) {
    Random& random = _game.Platform().Random.Game;
    auto pick = [&random] {
      return AllTalentTypes[static_cast<size_t>(
          random.Range(0, static_cast<int32_t>(AllTalentTypes.size())))];
    };
    TalentType talent = pick();
    int32_t upgrades = 0;
    while (resources->HasResource(ResourceIds::TalentPoint, 1)) {
      // With a TalentsPerPick of 5, new picks fall at 4, 9 and 14 upgrades: the first talent gets
      // four levels and later picks five each. The test for upgrades above 0 avoids picking twice
      // at the start.
      if (upgrades > 0 && (upgrades + 1) % TalentsPerPick == 0) talent = pick();
      // A purchase that is refused with points left (no singleton to hold the levels) would
      // otherwise be retried for ever.
      if (!GameService::UpgradeTalent(GameService::PurchaseOf(_game), _game.SingletonEntity,
                                      talent)) {
        break;
      }
      ++upgrades;
    }
  }
  if (_game.SceneData.Gui != nullptr) {
    _game.SceneData.Gui->RefreshMainScreen(_game.GameContext.ActiveMode());
  }
}

// Calling this during a run drops the old routine and starts over with a fresh action count.
void AutoUpgrader::AutoUpgrade() {
  _routine.Dispose();
  _actions = 0;
  _running = true;
  // Shared ownership keeps the map alive between frames, after this method has returned, for as
  // long as the routine holds its callback.
  auto map = std::make_shared<UpgradeMap>(CreateUpgradeMap());
  _routine = _game.Platform().Reactive.StartRoutine([this, map] { return UpgradeStep(*map); });
}

}  // namespace bulwark
