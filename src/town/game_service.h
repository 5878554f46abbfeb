// The town purchases behind the buttons of the main screen and the windows. Each purchase checks
// the price, shows the "not enough" message when short and answers why it refused; otherwise it
// spends with an analytics category and item id, posts its request, asks for a save and plays its
// sound. Each takes what it works on as parameters; PurchaseOf gathers a started game's share.
#pragma once

#include <cstdint>
#include <vector>

#include "economy/purchase_result.h"
#include "frame/tower_type.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BackgroundTurretUpgradeSystem;
class Game;
class IGui;
class ISoundController;
class ResourceSystem;
class TowerSettingsSystem;
struct BackgroundTurretUpgradeBalance;
struct CastleUpgradeBalance;

namespace GameService {

// What a town purchase touches.
struct Purchase {
  World& GameWorld;
  ResourceSystem& Resources;
  IGui* Gui = nullptr;
  ISoundController* Sound = nullptr;
};

// The world, resources, GUI and sound of a started game (one whose resource service exists).
Purchase PurchaseOf(Game& game);

// The castle level of the singleton entity, never below 1 (1 without a singleton).
int32_t GetCastleLevel(World& world, Entity singleton);
int64_t GetCastleUpgradeCost(const CastleUpgradeBalance& balance, int32_t castleLevel);
// Spends "Soft" ("Castle", "Level_" + the next level), raises the level and asks for the castle
// stats to follow.
PurchaseResult UpgradeCastle(const Purchase& purchase, Entity singleton,
                             const CastleUpgradeBalance& balance);

int32_t GetBackgroundTurretsLevel(BackgroundTurretUpgradeSystem& turrets);
int64_t GetBackgroundTurretsUpgradeCost(BackgroundTurretUpgradeSystem& turrets,
                                        const BackgroundTurretUpgradeBalance& balance);
// Spends "Soft" ("Turrets", "Level_" + the next level) and requests the upgrade on the
// background turret's settings; the next step carries it out. The highest level is refused
// (max_level), and while an upgrade bought earlier waits for that step no second one is sold (it
// would be paid for and lost): pending, nothing spent.
PurchaseResult UpgradeBackgroundTurrets(const Purchase& purchase,
                                        BackgroundTurretUpgradeSystem& turrets,
                                        TowerSettingsSystem& towerSettings,
                                        const BackgroundTurretUpgradeBalance& balance);

// The settings entities of `settings` (a filter of TowerSettings) whose tower is of `type`, in
// filter order.
std::vector<Entity> GetHeroEntityList(World& world, Filter& settings, TowerType type);


}  // namespace GameService

}  // namespace bulwark

// The pub's purchases live beside these, in a header of their own.
#if __has_include("town/game_service_pub.h")
#include "town/game_service_pub.h"
#endif
