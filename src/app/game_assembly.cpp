// Group tables of the game, in the order the groups run their systems.
#include "app/game_assembly.h"

#include <memory>
#include <string_view>
#include <utility>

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
#include "frame/view_library.h"
#include "persistence/component_registration.h"
#include "persistence/load_system.h"
#include "persistence/save_system.h"
#include "platform/scene/scene_object.h"
#include "town/background_turret_upgrade_system.h"
#include "town/castle_stats_meta_system.h"
#include "town/meta_slot_click_system.h"
#include "town/pub_click_system.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/tower_blueprint_loader.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot_system.h"
#include "town/tower_system.h"
#include "town/town_components.h"

namespace bulwark {

namespace {

// The view template of the price bubble over a ruin.
constexpr std::string_view kRestoreBubbleTemplate = "restore_bubble";

std::weak_ptr<SceneObject> WeakOf(SceneObject* object) {
  return object != nullptr ? object->weak_from_this() : std::weak_ptr<SceneObject>();
}

// The library keeps its templates by shared pointer; the services hold them weakly.
std::weak_ptr<SceneObject> TemplateOf(const ViewLibrary* views, std::string_view id) {
  if (views == nullptr) return {};
  const SceneObject* found = views->Find(id);
  for (const auto& view : views->InLoadOrder()) {
    if (view.get() == found) return view;
  }
  return {};
}

}  // namespace

// The shared service systems: created once, held by reference by the groups.
struct GameAssembly::Shared {
  std::unique_ptr<ResourceSystem> Resources;
  std::unique_ptr<PubMetaSystem> Pub;
  std::unique_ptr<TowerSettingsSystem> TowerSettings;
  std::unique_ptr<TowerSlotSystem> TowerSlots;
  std::unique_ptr<BattleBuffSystem> Buffs;
  std::unique_ptr<BackgroundTurretUpgradeSystem> BackgroundTurrets;
};

GameAssembly::GameAssembly(BlueprintDictionary blueprints, glm::vec2 guiSize)
    : _shared(std::make_unique<Shared>()), _blueprints(std::move(blueprints)), _guiSize(guiSize) {}
GameAssembly::~GameAssembly() = default;

void GameAssembly::RegisterComponentTypes(Game&) {
  ComponentRegistration::Register();
}

// The pub is paid through the resource service, which does not exist yet at this point of the
// start; it is made right after the resource service instead.
void GameAssembly::CreatePubMetaSystem(Game&) {}

void GameAssembly::LoadBlueprints(Game& game) {
  game.Blueprints = _blueprints;
}

void GameAssembly::CreateSharedSystems(Game& game) {
  World& world = game.GetWorld();
  Game* owner = &game;
  auto singleton = [owner] { return owner->SingletonEntity; };
  _shared->Resources = std::make_unique<ResourceSystem>(
      world, game.gameConfiguration, game.GameContext, game.Platform().Analytics);
  game.ResourceSystem = _shared->Resources.get();
  // No tutorial yet to gate the pub's taps: every tap counts.
  _shared->Pub = std::make_unique<PubMetaSystem>(
      world, game.gameConfiguration.BalanceContainer.PubUpgradeBalance, *_shared->Resources,
      game.SceneData.Scene, nullptr, game.SceneData.Sound);
  game.PubMetaSystem = _shared->Pub.get();
  _shared->TowerSettings = std::make_unique<TowerSettingsSystem>(world, game.Blueprints);
  game.TowerSettingsSystem = _shared->TowerSettings.get();
  _shared->TowerSlots = std::make_unique<TowerSlotSystem>(world, game.SceneData, game.GameContext,
                                                          *_shared->TowerSettings, singleton);
  game.TowerSlotSystem = _shared->TowerSlots.get();
  _shared->Buffs = std::make_unique<BattleBuffSystem>(
      world, game.gameConfiguration.BalanceContainer.TalentsBalance, singleton);
  game._battleBuffSystem = _shared->Buffs.get();
  // (The tutorial system would stand here.)
  _shared->BackgroundTurrets = std::make_unique<BackgroundTurretUpgradeSystem>(
      world, *_shared->TowerSettings,
      FindBackgroundTurretBlueprint(game.gameConfiguration, game.Blueprints));
  game.BackgroundTurretUpgradeSystem = _shared->BackgroundTurrets.get();
}

void GameAssembly::FillIdleGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  group.Add<LoadSystem>(world, game.Platform().DataFolder, game.Blueprints);
  group.Add<SingletonSystem>(game, world);
  group.Add<TimerTickSystem>(world, game.Platform().Clock);
  group.AddShared(*_shared->Resources);
  group.AddShared(*_shared->TowerSettings);
  group.AddShared(*_shared->BackgroundTurrets);
  group.AddShared(*_shared->TowerSlots);
  group.Add<TowerSystem>(world, *_shared->TowerSettings, _shared->BackgroundTurrets.get(),
                         game.gameConfiguration.BalanceContainer.BackgroundTurretBalance,
                         game.SceneData, &game.GameContext);
  group.AddShared(*_shared->Pub);
  group.Add<GameModeChangedSystem>(game, world);
  // (The tutorial system would stand here.)
  group.AddShared(*_shared->Buffs);
}

void GameAssembly::FillMetaGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  auto singleton = [owner] { return owner->SingletonEntity; };
  const BalanceContainer& balances = game.gameConfiguration.BalanceContainer;
  SceneObject* stages = game.SceneData.StageLevelsContainer;
  std::weak_ptr<SceneObject> stageObjects;
  if (stages != nullptr) stageObjects = stages->weak_from_this();

  group.Add<MetaSlotClickSystem>(world, game.SceneData.Gui);
  group.Add<CastleStatsMetaSystem>(world, *_shared->Resources, balances.CastleUpgradeBalance,
                                   *_shared->Buffs, singleton, stageObjects);
  group.Add<PubClickSystem>(world, game.SceneData.Gui);

  RestoreBuildingServices services;
  services.Gui = game.SceneData.Gui;
  services.Resources = _shared->Resources.get();
  services.Pool = game.SceneData.Pool;
  services.BubbleTemplate = TemplateOf(game.SceneData.Views, kRestoreBubbleTemplate);
  services.MarkerContainer = WeakOf(game.SceneData.MarkersContainer);
  services.MainCamera = game.SceneData.MainCamera;
  const glm::vec2 guiSize = _guiSize;
  services.GuiSize = [guiSize] { return guiSize; };
  _buildings =
      &group.Add<RestorableBuildingsSystem>(world, WeakOf(game.SceneData.TownContainer),
                                            balances.Buildings, std::move(services), singleton);

  group.OneFrame<TowerSlotClickEvent>().OneFrame<PubClickEvent>();
}

void GameAssembly::FillPostUpdateGroup(Game& game, SystemGroup& group) {
  World& world = game.GetWorld();
  Game* owner = &game;
  group.Add<PlayerLevelSystem>(
      world, [owner] { return owner->SingletonEntity; },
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
  if (_shared->Resources)
    UpdateSoftEarnings(game.GetWorld(), game.SingletonEntity, *_shared->Resources, newMode);
}

void GameAssembly::EndBattle(Game& game) {
  // With no battle systems to carry a cancel, leaving the battle is all there is to it.
  game.ChangeGameMode(GameActiveMode::PrepareBattle);
}

}  // namespace bulwark
