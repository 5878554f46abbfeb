// The pub and the buildings in a running game with the built-in pack: the tutorial's gifts pay
// for the pub and the Tent, the facade reaches the game, and taps turn into windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/content_loader.h"
#include "frame/game.h"
#include "frame/singleton_components.h"
#include "frame/singleton_system.h"
#include "frame/timer_tick_system.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "town/game_service_pub.h"
#include "town/pub_building.h"
#include "town/pub_click_system.h"
#include "town/pub_components.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/restore_bubble_gui.h"
#include "town/restore_building_view.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

// Takes the save requests as the save system would, without writing anything.
class SaveSink : public ISystem {
 public:
  // The filter is looked up once and kept by reference, so Run() walks whatever requests have
  // gathered in it by then.
  explicit SaveSink(World& world)
      : _world(world), _requests(world.GetFilter(Include<NeedSave>{})) {}
  void Run() override {
    for (Entity request : _requests)
      _world.Del<NeedSave>(request);
  }

 private:
  World& _world;
  Filter& _requests;
};

// Builds a small game out of the resource, pub and building systems. The two shared systems are
// owned here and lent to the groups, so this object has to outlive the groups that run them.
class PubAssembly : public IGameAssembly {
 public:
  PubAssembly(Scene& scene, ObjectPool& pool, std::shared_ptr<SceneObject> town,
              std::shared_ptr<SceneObject> markers, std::shared_ptr<SceneObject> bubble)
      : _scene(scene), _pool(pool), _town(town), _markers(markers), _bubble(bubble) {}

  // Has to run before the group methods below, which dereference both pointers. The resource
  // system comes first because the pub system takes a reference to it.
  void CreateSharedSystems(Game& game) override {
    World& world = game.GetWorld();
    _resources = std::make_unique<ResourceSystem>(world, game.gameConfiguration, game.GameContext,
                                                  game.Platform().Analytics);
    _pub = std::make_unique<PubMetaSystem>(
        world, game.gameConfiguration.BalanceContainer.PubUpgradeBalance, *_resources, &_scene,
        nullptr, game.SceneData.Sound);
    // Publishes plain pointers for the fixture and the tests, which reach both systems through the
    // game. Ownership stays with the members below.
    game.ResourceSystem = _resources.get();
    game.PubMetaSystem = _pub.get();
  }
  // AddShared() lends a system that lives outside the group, while Add() has the group construct
  // its own.
  void FillIdleGroup(Game& game, SystemGroup& group) override {
    group.Add<SingletonSystem>(game, game.GetWorld());
    group.Add<TimerTickSystem>(game.GetWorld(), game.Platform().Clock);
    group.AddShared(*_resources);
    group.AddShared(*_pub);
  }
  void FillMetaGroup(Game& game, SystemGroup& group) override {
    group.Add<PubClickSystem>(game.GetWorld(), game.SceneData.Gui);
    RestoreBuildingServices services;
    services.Gui = game.SceneData.Gui;
    services.Resources = _resources.get();
    services.Pool = &_pool;
    services.BubbleTemplate = _bubble;
    services.MarkerContainer = _markers;
    Game* owner = &game;
    // The lambda reads SingletonEntity at the moment of each call, so the system gets the entity
    // the game holds then and not a copy taken while the groups are being filled.
    group.Add<RestorableBuildingsSystem>(game.GetWorld(), _town,
                                         game.gameConfiguration.BalanceContainer.Buildings,
                                         services, [owner] { return owner->SingletonEntity; });
    // Placed after PubClickSystem so that the system sees a tap before the event is cleared. Put
    // ahead of it, the tap would be gone before a window could open.
    group.OneFrame<PubClickEvent>();
  }
  void FillPostUpdateGroup(Game& game, SystemGroup& group) override {
    group.Add<SaveSink>(game.GetWorld());
  }

 private:
  Scene& _scene;
  ObjectPool& _pool;
  std::shared_ptr<SceneObject> _town;
  std::shared_ptr<SceneObject> _markers;
  std::shared_ptr<SceneObject> _bubble;
  std::unique_ptr<ResourceSystem> _resources;
  // Declared after _resources and so destroyed before it, because the pub system holds a reference
  // to the resource system.
  std::unique_ptr<PubMetaSystem> _pub;
};

class PubGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentLoadResult result = LoadGameConfiguration(BULWARK_CONTENT_DIR);
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without a
    // game. TearDown() still runs, and resetting the null _game does nothing.
    ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
    _configuration = std::move(*result.Configuration);

    std::shared_ptr<SceneObject> pub = _scene.CreateObject("PubBuilding");
    _pubView = &pub->AddBehaviour<PubBuilding>();
    std::shared_ptr<SceneObject> town = _scene.CreateObject("TownContainer");
    // The tent hangs under the town object that is handed to RestorableBuildingsSystem, whereas
    // the pub is a separate object at the top of the scene.
    std::shared_ptr<SceneObject> tent = _scene.CreateObject("Tent", town.get());
    _tentView = &tent->AddBehaviour<RestoreBuildingView>();
    _tentView->RestoreComponent.Id = "Tent";
    std::shared_ptr<SceneObject> markers = _scene.CreateObject("MarkerContainer");
    // Made outside the scene, since it is a pattern for bubbles and not a bubble on show. The
    // fixture keeps it alive through _bubbleTemplate.
    _bubbleTemplate = SceneObject::Create("RestoreBubbleTemplate");
    _bubbleTemplate->AddBehaviour<RestoreBubbleGui>();

    GamePlatform platform{_clock, _loop, _reactive, _random, _prefs, _analytics, {}};
    SceneData scene;
    scene.Gui = &_gui;
    scene.Sound = &_sound;
    scene.Scene = &_scene;
    scene.Pool = &_pool;
    _game = std::make_unique<Game>(
        "Game", _configuration, platform, scene,
        std::make_unique<PubAssembly>(_scene, _pool, town, markers, _bubbleTemplate));
    // Started last, when the views the systems work with are already in the scene.
    _game->Start();
  }
  // Ends the game while the scene, the pool and the recorders are still alive. _game is also the
  // last member, so the default order of destruction would do the same.
  void TearDown() override { _game.reset(); }

  World& GameWorld() { return _game->GetWorld(); }
  // Writes straight into the component, past the resource system's own methods, so a test can put
  // an exact sum in place.
  void Set(const char* id, int64_t amount) {
    GameWorld().Get<Resource>(_game->ResourceSystem->GetResourceEntity(id)).Amount = amount;
  }
  int64_t Amount(const char* id) { return _game->ResourceSystem->GetResource(id).Amount; }
  // Expected sums are worked out from the loaded pack, so the tests hold when its prices change.
  const PubUpgradeBalance& Balance() { return _configuration.BalanceContainer.PubUpgradeBalance; }

  Time _clock;
  FrameLoop _loop{_clock};
  Scheduler _reactive{_loop};
  RandomStreams _random;
  Preferences _prefs;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  RecordingSound _sound;
  GameConfiguration _configuration;
  Scene _scene;
  ObjectPool _pool{_scene};
  std::shared_ptr<SceneObject> _bubbleTemplate;
  PubBuilding* _pubView = nullptr;
  RestoreBuildingView* _tentView = nullptr;
  std::unique_ptr<Game> _game;
};

TEST_F(PubGameTest, TheTutorialsHundredSoftBuildsThePubWithTheStartingBolts) {
  _game->FixedStep();
  EXPECT_EQ(GameService::GetPubLevel(*(*_game).PubMetaSystem), 1);
  EXPECT_LE(GameService::GetPubSoftUpgradeCost(*(*_game).PubMetaSystem), 100);
  Set("Soft", 100);
  // The starting Bolts come from the pack, so the test remembers the amount instead of naming one.
  const int64_t bolts = Amount("Bolts");
  ASSERT_TRUE(GameService::UpgradePub(GameService::PurchaseOf((*_game)), *(*_game).PubMetaSystem));
  // Level 0 and level 1 share the first Bolts price: a list of {1, 3} gives 1 for both. Asking for
  // level 1 therefore gives the price of building.
  EXPECT_EQ(Amount("Bolts"), bolts - Balance().GetUpgradeBoltsCostForLevel(1));

  _game->FixedStep();
  EXPECT_FALSE(_game->PubMetaSystem->IsBuildStage());
  // The step that builds the pub also pays one period of income, so the sum is the gift less the
  // unlock price plus that income.
  EXPECT_EQ(Amount("Soft"),
            100 - Balance().GetUpgradeSoftCostForLevel(0) + Balance().GetIncomeForLevel(1));
  EXPECT_EQ(GameService::GetPubIncome(*(*_game).PubMetaSystem), Balance().GetIncomeForLevel(1));
  EXPECT_EQ(GameService::GetPubPeriod(*(*_game).PubMetaSystem), Balance().IncomePeriod);
}

TEST_F(PubGameTest, ATapOnThePubOpensItsWindowInTheNextStep) {
  _game->FixedStep();
  _pubView->OnClick();
  _game->FixedStep();
  ASSERT_EQ(_gui.Windows.size(), 1u);
  EXPECT_EQ(_gui.Windows[0].Kind, WindowKind::PubWindow);
  // One frame only: the next step opens nothing more.
  _game->FixedStep();
  EXPECT_EQ(_gui.Windows.size(), 1u);
}

TEST_F(PubGameTest, TenWinsOfHardRestoreTheTentAtWaveEleven) {
  _game->FixedStep();
  GameWorld().Get<Wave>(_game->SingletonEntity).Value = 11;
  Set("Hard", 10);
  _tentView->OnClick();
  // Restoring takes two taps: the one on the building opens the bubble, and the one on the bubble
  // pays.
  RestoreBubbleGui* bubble = _tentView->OpenBubble();
  ASSERT_NE(bubble, nullptr);
  bubble->OnClick();
  EXPECT_TRUE(_gui.Messages.empty());
  _game->FixedStep();
  // The purchase is carried out by the step, which takes the building out of its build stage.
  EXPECT_FALSE(GameWorld().Has<BuildStage>(_tentView->GetEntity()));
  EXPECT_GE(Amount("Hard"), 0);
}

TEST_F(PubGameTest, TheTentWaitsForWaveEleven) {
  _game->FixedStep();
  GameWorld().Get<Wave>(_game->SingletonEntity).Value = 10;
  _tentView->OnClick();
  ASSERT_EQ(_gui.Messages.size(), 1u);
  // Wave 10 is still refused, while wave 11 passes in the test above.
  EXPECT_EQ(_gui.Messages[0].Content, (Text{"wave_required", {"10"}}));
}

}  // namespace
}  // namespace bulwark
