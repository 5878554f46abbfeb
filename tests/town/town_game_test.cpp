// The town services in a running game with the built-in pack: the first step writes a save, and
// the main screen's purchases reach the game through the service facade.
#include <gtest/gtest.h>

#include <memory>

#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/content_loader.h"
#include "frame/game.h"
#include "frame/singleton_system.h"
#include "town/background_turret_upgrade_system.h"
#include "town/castle_stats_meta_system.h"
#include "town/game_service.h"
#include "town/hero_balance.h"
#include "town/tower_blueprint_loader.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

// Stands in for the save system: notes the steps in which a save was asked for.
class SaveProbe : public ISystem {
 public:
  // Keeps a reference to the caller's vector, so the recorded steps outlive the probe and the
  // fixture can read them after each step.
  SaveProbe(World& world, std::vector<int>& saveSteps)
      : _world(world), _saveSteps(saveSteps), _requests(world.GetFilter(Include<NeedSave>{})) {}
  void Run() override {
    // Counted before the early return, so steps without a request still advance the number and the
    // first run is step 1.
    ++_step;
    if (_requests.Empty()) return;
    // One entry per step, however many entities ask for a save in it.
    _saveSteps.push_back(_step);
    // Removing the component consumes the request. If it stayed, the filter would never be empty
    // again and every later step would be recorded as a save.
    for (Entity request : _requests)
      _world.Del<NeedSave>(request);
  }

 private:
  World& _world;
  std::vector<int>& _saveSteps;
  Filter& _requests;
  int _step = 0;
};

// Stands in for the slot systems: puts the requested towers into the slots.
class SlotProbe : public ISystem {
 public:
  explicit SlotProbe(World& world)
      : _world(world),
        _changes(world.GetFilter(Include<TowerSlotComponent, TowerChangedEvent>{})) {}
  void Init() override {
    // Five slots with indices 0 to 4 and ids "background_0" to "background_4".
    for (int32_t i = 0; i < 5; ++i) {
      Entity slot = _world.NewEntity();
      TowerSlotComponent component;
      component.Index = i;
      component.SlotId = "background_" + std::to_string(i);
      _world.Replace(slot, std::move(component));
      // Called for its side effect: the tag is attached to the slot, and the returned reference is
      // not needed.
      _world.Get<BackgroundTurretTag>(slot);
    }
  }
  void Run() override {
    // Copies the requested blueprint into the slot, then drops the event so that the same change
    // is not applied again on the next run.
    for (Entity slot : _changes) {
      _world.Get<TowerSlotComponent>(slot).TowerBlueprint =
          _world.Get<TowerChangedEvent>(slot).TowerBlueprint;
      _world.Del<TowerChangedEvent>(slot);
    }
  }

 private:
  World& _world;
  Filter& _changes;
};

// Owns the systems that several groups or the game itself refer to, and hands out only references
// and raw pointers to them. CreateSharedSystems has to run before the idle and meta groups are
// filled, because those methods dereference the pointers it sets.
class TownAssembly : public IGameAssembly {
 public:
  explicit TownAssembly(std::vector<int>& saveSteps) : _saveSteps(saveSteps) {}

  void LoadBlueprints(Game& game) override {
    auto error = LoadTowerBlueprints(BULWARK_CONTENT_DIR, game.Blueprints, &game.gameConfiguration);
    ASSERT_FALSE(error.has_value()) << error->Message();
  }
  void CreateSharedSystems(Game& game) override {
    World& world = game.GetWorld();
    _resources = std::make_unique<ResourceSystem>(world, game.gameConfiguration, game.GameContext,
                                                  game.Platform().Analytics);
    _settings = std::make_unique<TowerSettingsSystem>(world, game.Blueprints);
    // The lambda reads SingletonEntity when it is called, not now, so the entity need not exist
    // while the systems are being built.
    _buffs = std::make_unique<BattleBuffSystem>(
        world, game.gameConfiguration.BalanceContainer.TalentsBalance,
        [&game] { return game.SingletonEntity; });
    // Takes a reference to the tower settings, so _settings must be created first. It is also
    // declared before _turrets, which makes it the later of the two to be destroyed.
    _turrets = std::make_unique<BackgroundTurretUpgradeSystem>(
        world, *_settings, FindBackgroundTurretBlueprint(game.gameConfiguration, game.Blueprints));
    // Non-owning pointers through which the tests and the service facade reach the systems;
    // ownership stays with this assembly.
    game.ResourceSystem = _resources.get();
    game.TowerSettingsSystem = _settings.get();
    game.BackgroundTurretUpgradeSystem = _turrets.get();
    game._battleBuffSystem = _buffs.get();
  }
  void FillIdleGroup(Game& game, SystemGroup& group) override {
    // Add builds a system inside the group, while AddShared takes one that this assembly keeps
    // alive.
    group.Add<SingletonSystem>(game, game.GetWorld());
    group.AddShared(*_resources);
    group.AddShared(*_settings);
    group.AddShared(*_turrets);
    group.Add<SlotProbe>(game.GetWorld());
    group.AddShared(*_buffs);
  }
  void FillMetaGroup(Game& game, SystemGroup& group) override {
    Game* owner = &game;
    // The group owns this system; the pointer is kept so that a test can read the castle stage
    // being shown.
    _castle = &group.Add<CastleStatsMetaSystem>(
        game.GetWorld(), *_resources, game.gameConfiguration.BalanceContainer.CastleUpgradeBalance,
        *_buffs, [owner] { return owner->SingletonEntity; }, 3);
  }
  void FillPostUpdateGroup(Game& game, SystemGroup& group) override {
    group.Add<SaveProbe>(game.GetWorld(), _saveSteps);
  }

  CastleStatsMetaSystem* _castle = nullptr;

 private:
  std::vector<int>& _saveSteps;
  std::unique_ptr<ResourceSystem> _resources;
  std::unique_ptr<TowerSettingsSystem> _settings;
  std::unique_ptr<BattleBuffSystem> _buffs;
  std::unique_ptr<BackgroundTurretUpgradeSystem> _turrets;
};

class TownGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentLoadResult result = LoadGameConfiguration(BULWARK_CONTENT_DIR);
    ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
    _configuration = std::move(*result.Configuration);
    auto assembly = std::make_unique<TownAssembly>(_saveSteps);
    // Taken before the assembly is moved into the game, since the unique_ptr is empty afterwards.
    _assembly = assembly.get();
    GamePlatform platform{_clock, _loop, _reactive, _random, _prefs, _analytics, {}};
    SceneData scene;
    scene.Gui = &_gui;
    scene.Sound = &_sound;
    _game = std::make_unique<Game>("Game", _configuration, platform, scene, std::move(assembly));
    _game->Start();
  }
  // Ends the game while the clock, loop and recorders it was given still exist. _assembly must not
  // be used after this.
  void TearDown() override { _game.reset(); }

  // Writes the component directly, so it sets the balance rather than adding to it, and no
  // purchase or reward logic runs.
  void SetSoft(int64_t amount) {
    World& world = _game->GetWorld();
    world.Get<Resource>(_game->ResourceSystem->GetResourceEntity(ResourceIds::Soft)).Amount =
        amount;
  }
  Resource Get(const char* id) { return _game->ResourceSystem->GetResource(id); }

  // The declaration order matters: the loop is built on the clock and the scheduler on the loop.
  Time _clock;
  FrameLoop _loop{_clock};
  Scheduler _reactive{_loop};
  RandomStreams _random;
  Preferences _prefs;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  RecordingSound _sound;
  GameConfiguration _configuration;
  std::vector<int> _saveSteps;
  TownAssembly* _assembly = nullptr;
  std::unique_ptr<Game> _game;
};

TEST_F(TownGameTest, TheFirstStepWritesASave) {
  _game->FixedStep();
  EXPECT_EQ(_saveSteps, std::vector<int>{1});
  // A second step adds no entry, so the initial save is asked for once and not on each step.
  _game->FixedStep();
  EXPECT_EQ(_saveSteps, std::vector<int>{1});
}

TEST_F(TownGameTest, TheTutorialsSoftPaysForTheFirstTurretAndCastleUpgrades) {
  _game->FixedStep();
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(*(*_game).BackgroundTurretUpgradeSystem), 1);
  SetSoft(100);
  ASSERT_TRUE(GameService::UpgradeBackgroundTurrets(GameService::PurchaseOf((*_game)), *(*_game).BackgroundTurretUpgradeSystem, *(*_game).TowerSettingsSystem, (*_game).gameConfiguration.BalanceContainer.BackgroundTurretBalance));
  _game->FixedStep();
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(*(*_game).BackgroundTurretUpgradeSystem), 2);

  // Replaces whatever the turret upgrade left, so the castle purchase starts from exactly 200.
  SetSoft(200);
  ASSERT_TRUE(GameService::UpgradeCastle(GameService::PurchaseOf((*_game)), (*_game).SingletonEntity, (*_game).gameConfiguration.BalanceContainer.CastleUpgradeBalance));
  _game->FixedStep();
  EXPECT_EQ(GameService::GetCastleLevel((*_game).GetWorld(), (*_game).SingletonEntity), 2);
  EXPECT_EQ(Get("Hp").Capacity, 200);
  EXPECT_EQ(_assembly->_castle->ShownStage(), 1);
  EXPECT_TRUE(_gui.Messages.empty());
  // Step 1 is the initial save; steps 2 and 3 are those that follow the turret and the castle
  // purchase.
  EXPECT_EQ(_saveSteps, (std::vector<int>{1, 2, 3}));
}

TEST_F(TownGameTest, AtCastleLevelThreeTheShippedCastleHas300HpAnd70Mana) {
  // Checked before any fixed step, so the level 1 capacities must already be in place once Start
  // returns.
  EXPECT_EQ(Get("Hp").Capacity, 100);
  EXPECT_EQ(Get("Mana").Capacity, 50);
  SetSoft(1000000);
  ASSERT_TRUE(GameService::UpgradeCastle(GameService::PurchaseOf((*_game)), (*_game).SingletonEntity, (*_game).gameConfiguration.BalanceContainer.CastleUpgradeBalance));
  // No step runs between the two purchases, so the second must already see the level raised by the
  // first: 1 to 2, then 2 to 3.
  ASSERT_TRUE(GameService::UpgradeCastle(GameService::PurchaseOf((*_game)), (*_game).SingletonEntity, (*_game).gameConfiguration.BalanceContainer.CastleUpgradeBalance));
  _game->FixedStep();
  EXPECT_EQ(GameService::GetCastleLevel((*_game).GetWorld(), (*_game).SingletonEntity), 3);
  EXPECT_EQ(Get("Hp").Capacity, 300);
  // The amount follows the capacity up, so the upgraded castle stands at full health.
  EXPECT_EQ(Get("Hp").Amount, 300);
  EXPECT_EQ(Get("Mana").Capacity, 70);
  // The price is looked up by the current level, so at level 3 it is the entry for 3.
  EXPECT_EQ(GameService::GetCastleUpgradeCost((*_game).gameConfiguration.BalanceContainer.CastleUpgradeBalance, GameService::GetCastleLevel((*_game).GetWorld(), (*_game).SingletonEntity)),
            _configuration.BalanceContainer.CastleUpgradeBalance.GetUpgradeCostForLevel(3));
}

TEST_F(TownGameTest, BackgroundTurretLooksComeFromTheRunningGamesBalance) {
  const TowerBlueprint* ballista = _game->BackgroundTurretUpgradeSystem->Blueprint();
  ASSERT_NE(ballista, nullptr);
  const auto& looks = _configuration.BalanceContainer.BackgroundTurretBalance.PrefabLevels;
  // Guards the reads of looks[0] and looks[1] below.
  ASSERT_GE(looks.size(), 2u);
  const BackgroundTurretUpgradeBalance& balance =
      _game->gameConfiguration.BalanceContainer.BackgroundTurretBalance;
  // With the other arguments at 0 and 5, level 5 still has the first look and level 6 is the first
  // with the second.
  EXPECT_EQ(HeroBalance::GetBackgroundTurretPrefab(balance, 5, 0, 5), looks[0]);
  EXPECT_EQ(HeroBalance::GetBackgroundTurretPrefab(balance, 6, 0, 5), looks[1]);
}

}  // namespace
}  // namespace bulwark
