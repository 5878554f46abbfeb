// The cheat panel's automatic upgrader: spends the player's "Soft" on the cheapest available
// upgrade, one per frame, until nothing is affordable, then spends every talent point at random.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frame/tower_type.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"

namespace bulwark {

class Game;

class AutoUpgrader {
 public:
  // The price of an upgrade that cannot be bought now; a price this high is never affordable.
  static constexpr int64_t NotAvailable = std::numeric_limits<int32_t>::max();
  // A routine that has bought this many upgrades stops: something keeps it from ending.
  static constexpr int32_t MaxActions = 10000;
  // A new random talent is taken before every this many-th talent upgrade.
  static constexpr int32_t TalentsPerPick = 5;

  // One entry of the upgrader's map: what it buys and what that costs now, in "Soft".
  struct Upgrade {
    std::string Name;
    std::function<void()> Action;
    std::function<int64_t()> Cost;
  };
  using UpgradeMap = std::vector<Upgrade>;

  // Works on the running game through its town purchases; `game` outlives the upgrader.
  explicit AutoUpgrader(Game& game);
  // A routine still running is stopped.
  ~AutoUpgrader();
  AutoUpgrader(const AutoUpgrader&) = delete;
  AutoUpgrader& operator=(const AutoUpgrader&) = delete;

  // The first unlocked slot for towers of `type` that holds none; the null entity when there is
  // none. A slot already asked to take a tower counts as taken.
  Entity FindEmptySlot(TowerType type);
  // The settings entity of the cheapest tower of `type` that is neither bought nor standing in a
  // slot, with its price in `minPrice` (NotAvailable when there is none); the first found wins a
  // tie. A tower whose level-up is waiting for the next step is left out: a second request in the
  // same step would be paid for and lost.
  Entity FindCheapestTowerToBuild(TowerType type, int64_t& minPrice);
  // The same over the towers that are bought and stand in a slot, priced at their next level.
  Entity FindCheapestTowerToUpgrade(TowerType type, int64_t& minPrice);
  // Buys the cheapest tower of `type` and puts it into the first empty slot, when there is both a
  // slot and a tower and the player has its price.
  void BuyAndEquipCheapestTower(TowerType type);
  // Raises the cheapest placed tower of `type` by one level, when the player has its price.
  void UpgradeCheapestTower(TowerType type);

  // The map, in this order: the castle, the background turrets, buying a hero, buying a turret,
  // levelling a hero, levelling a turret.
  UpgradeMap CreateUpgradeMap();
  // The entry with the smallest cost; on equal costs the later entry wins. The map is not empty.
  static size_t FindCheapest(const UpgradeMap& map);
  // One frame of the routine: buys the cheapest upgrade if the player has its price and asks for
  // the next frame, or spends the talent points and finishes. Stops with an error after
  // MaxActions upgrades.
  Wait UpgradeStep(UpgradeMap& map);
  // Spends every talent point on random talents and refreshes the main screen.
  void SpendTalentPoints();

  // Builds the map and starts the routine on the game's scheduler, one step per frame. A routine
  // already running is replaced.
  void AutoUpgrade();
  bool IsRunning() const { return _running; }
  // Upgrades bought by the current or last routine.
  int32_t ActionsDone() const { return _actions; }

 private:
  // The cheapest tower of `type` that is not owned and stands in no slot (`owned` false: its
  // price to buy), or that is owned and stands in one (`owned` true: its price to level up); the
  // first of the lowest price in settings order.
  Entity FindCheapestTower(TowerType type, bool owned, int64_t& minPrice);
  bool IsPending(Entity settings) const;
  int64_t SoftAmount() const;

  Game& _game;
  Disposable _routine;
  bool _running = false;
  int32_t _actions = 0;
};

}  // namespace bulwark
