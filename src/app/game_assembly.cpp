// Group tables of the game, in the order the groups run their systems.
#include "app/game_assembly.h"

#include "buffs/battle_buff_system.h"
#include "economy/player_level_system.h"
#include "economy/resource_changed_system.h"
#include "economy/resource_system.h"
#include "economy/soft_earnings.h"
#include "frame/entity_destroy_system.h"
#include "frame/game_configuration.h"
#include "frame/game_mode_changed_system.h"
#include "frame/singleton_system.h"
#include "frame/timer_tick_system.h"
#include "persistence/component_registration.h"
#include "town/background_turret_upgrade_system.h"
#include "town/castle_stats_meta_system.h"
#include "town/tower_blueprint_loader.h"
#include "town/tower_settings_system.h"
#include "persistence/load_system.h"
#include "persistence/save_system.h"

namespace bulwark {

// The shared service systems: created once, held by reference by the groups.
struct GameAssembly::Shared {
  std::unique_ptr<ResourceSystem> Resources;
  std::unique_ptr<BattleBuffSystem> Buffs;
  std::unique_ptr<TowerSettingsSystem> TowerSettings;
  std::unique_ptr<BackgroundTurretUpgradeSystem> BackgroundTurrets;
};

GameAssembly::GameAssembly(BlueprintDictionary blueprints)
    : _shared(std::make_unique<Shared>()), _blueprints(std::move(blueprints)) {}
GameAssembly::~GameAssembly() = default;

void GameAssembly::RegisterComponentTypes(Game&) { ComponentRegistration::Register(); }

void GameAssembly::CreatePubMetaSystem(Game&) {}

void GameAssembly::LoadBlueprints(Game& game) { game.Blueprints = _blueprints; }

void GameAssembly::CreateSharedSystems(Game& game) {
  World& world = game.GetWorld();
  _shared->Resources = std::make_unique<ResourceSystem>(world, game.gameConfiguration, game.GameContext,
                                                        game.Platform().Analytics);
  game.ResourceSystem = _shared->Resources.get();
  _shared->TowerSettings = std::make_unique<TowerSettingsSystem>(world, game.Blueprints);
  game.TowerSettingsSystem = _shared->TowerSettings.get();
  _shared->BackgroundTurrets = std::make_unique<BackgroundTurretUpgradeSystem>(
      world, *_shared->TowerSettings, FindBackgroundTurretBlueprint(game.gameConfiguration, game.Blueprints));
  game.BackgroundTurretUpgradeSystem = _shared->BackgroundTurrets.get();
  Game* owner = &game;
  _shared->Buffs = std::make_unique<BattleBuffSystem>(
      world, game.gameConfiguration.BalanceContainer.TalentsBalance, [owner] { return owner->SingletonEntity; });
  game._battleBuffSystem = _shared->Buffs.get();
}

void GameAssembly::FillIdleGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  group.Add<LoadSystem>(world, game.Platform().DataFolder, game.Blueprints);
  group.Add<SingletonSystem>(game, world);
  group.Add<TimerTickSystem>(world, game.Platform().Clock);
  group.AddShared(*_shared->Resources);
  group.AddShared(*_shared->TowerSettings);
  group.AddShared(*_shared->BackgroundTurrets);
  group.Add<GameModeChangedSystem>(game, world);
  group.AddShared(*_shared->Buffs);
}

void GameAssembly::FillMetaGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  constexpr int32_t kCastleStages = 3;
  group.Add<CastleStatsMetaSystem>(world, *_shared->Resources, game.gameConfiguration.BalanceContainer.CastleUpgradeBalance,
                                   *_shared->Buffs, [owner] { return owner->SingletonEntity; }, kCastleStages);
}

void GameAssembly::FillPostUpdateGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  group.Add<PlayerLevelSystem>(world, [owner] { return owner->SingletonEntity; },
                               game.gameConfiguration.BalanceContainer.ExperienceBalance, *_shared->Resources,
                               game.SceneData.Gui);
  group.Add<ResourceChangedSystem>(world);
  group.Add<EntityDestroySystem>(world);
  group.Add<SaveSystem>(world, game.Platform().DataFolder);
}

void GameAssembly::FillBattleGroup(Game&, SystemGroup& group) {
  // The battle's own systems stand around the shared buff system (second, after the battle start).
  group.AddShared(*_shared->Buffs);
}

void GameAssembly::OnChangeGameMode(Game& game, GameActiveMode newMode) {
  if (_shared->Resources) UpdateSoftEarnings(game.GetWorld(), game.SingletonEntity, *_shared->Resources, newMode);
}

void GameAssembly::EndBattle(Game& game) {
  // With no battle systems to carry a cancel, leaving the battle is all there is to it.
  game.ChangeGameMode(GameActiveMode::PrepareBattle);
}

}  // namespace bulwark
