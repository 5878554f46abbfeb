// Tower slots and their towers over steps of the idle, meta and post-update groups: the slots of
// the scene and of the save, the markers shown by castle level and mode, towers moved between
// slots, the background turret in every background slot, and taps on the markers.
#include "town/tower_slot_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/buff_components.h"
#include "frame/castle_balance.h"
#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "frame/singleton_components.h"
#include "frame/view_library.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "town/background_turret_upgrade_system.h"
#include "town/meta_slot_click_system.h"
#include "town/tower_slot.h"
#include "town/tower_system.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

// The two colours differ so that a test can read from a marker's first shape whether its slot is
// empty or filled.
const glm::vec4 kEmpty{0.1f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kDefault{0.9f, 0.9f, 0.9f, 1.0f};

// The looks of the background turret, told apart by colour.
const std::vector<std::pair<std::string, glm::vec4>> kTurretLooks = {
    {"turret_look_1", {1, 0, 0, 1}}, {"turret_look_2", {0, 1, 0, 1}}};

// Runs the slot systems on a scene built in code. A test adds its slots and saved entities first,
// calls Start(), and then drives the world with requests and Step().
class SlotSystemsTest : public town_test::TownTest {
 protected:
  SlotSystemsTest() : _pool(_scene) {
    _heroes = _scene.CreateObject("PlayerTowersContainer").get();
    _backgrounds = _scene.CreateObject("BackgroundTurretsContainer").get();
    _turrets = _scene.CreateObject("TurretsContainer").get();
    _data.Scene = &_scene;
    _data.Pool = &_pool;
    _data.Views = &_views;
    _data.PlayerTowersContainer = _heroes;
    _data.BackgroundTurretsContainer = _backgrounds;
    _data.TurretsContainer = _turrets;
    // Drops the default looks, so the two added below are the complete list and a look's index is
    // known.
    _turretBalance.PrefabLevels.clear();
    for (const auto& [id, color] : kTurretLooks) {
      AddTemplate(id, color);
      _turretBalance.PrefabLevels.push_back(id);
    }
    _singleton = _world.NewEntity();
    // Castle level 1 opens the slots that unlock at 1 and keeps the higher ones locked.
    _world.Get<CastleLevel>(_singleton).SetValue(1);
    _hero = AddHero("hero_a", TowerType::Hero);
    _otherHero = AddHero("hero_b", TowerType::Hero);
    _turret = AddHero("turret_a", TowerType::Turret);
    _ballista = AddHero("ballista", TowerType::BackgroundTurret);
  }

  // Takes the groups down in the reverse of their starting order, while the world and the shared
  // systems still exist. The checks cover a test that ended before Start() made them.
  ~SlotSystemsTest() override {
    if (_post) _post->Destroy();
    if (_meta) _meta->Destroy();
    if (_idle) _idle->Destroy();
  }

  // A tower whose balance names a view template of its own.
  const TowerBlueprint* AddHero(const std::string& id, TowerType type) {
    auto balance = town_test::MakeBalance(300, 1000);
    balance->_heroPromotion_1.View = "view_" + id;
    AddTemplate("view_" + id, glm::vec4(0.5f));
    auto blueprint = std::make_shared<TowerBlueprint>(id, type, balance, "view_" + id);
    // Taken before the move, which leaves the shared pointer empty. The library keeps the
    // blueprint alive, and tests compare towers by this address.
    const TowerBlueprint* raw = blueprint.get();
    EXPECT_TRUE(_blueprints.Add(std::move(blueprint)));
    return raw;
  }

  void AddTemplate(const std::string& id, const glm::vec4& color) {
    auto view = SceneObject::Create(id);
    view->Shapes.push_back(Shape{Shape::Kind::Box, color});
    // Built towers need a collider of their own, because a test checks that it is switched off
    // outside battle.
    view->Collider = Collider{};
    view->AddBehaviour<PrefabView>();
    // The template itself must not appear; the towers made from it are what is shown.
    view->SetActive(false);
    EXPECT_TRUE(_views.Add(view));
  }

  // A slot marker at `x` in the container, as the scene file describes one.
  TowerSlot& AddSlotView(SceneObject* container, const std::string& id, TowerType type,
                         int32_t unlockLevel = 1, const TowerBlueprint* tower = nullptr,
                         float x = 0.0f) {
    std::shared_ptr<SceneObject> object = _scene.CreateObject(id, container);
    object->Local.Position = glm::vec3(x, 0.0f, 2.0f);
    // Markers begin in the default colour, so an empty slot shows kEmpty only after the slot
    // system has repainted it.
    object->Shapes.push_back(Shape{Shape::Kind::Box, kDefault});
    TowerSlot& slot = object->AddBehaviour<TowerSlot>();
    slot.SlotComponent.SlotId = id;
    slot.SlotComponent.UnlockLevel = unlockLevel;
    // The tower the scene proposes for this slot. It counts for a slot the save does not know; a
    // saved slot keeps its own content.
    slot.SlotComponent.TowerBlueprint = tower;
    slot.TowerType = type;
    slot.EmptyColor = kEmpty;
    slot.DefaultColor = kDefault;
    return slot;
  }

  void AddBackgroundSlots() {
    for (int i = 1; i <= 5; ++i) {
      // Gives the ids Back1 to Back5 at x = 3 to 15. The ids count from 1, the slot indices from
      // 0.
      AddSlotView(_backgrounds, "Back" + std::to_string(i), TowerType::BackgroundTurret, 1, nullptr,
                  3.0f * i);
    }
  }

  // The three groups as the game builds them, with only the systems that touch the slots; the
  // castle stats request is cleared where the castle's own system would clear it.
  void Start() {
    // Fetched first, because the systems below take the settings by reference.
    Settings();
    _backgroundTurrets =
        std::make_unique<BackgroundTurretUpgradeSystem>(_world, Settings(), _ballista);
    _slots = std::make_unique<TowerSlotSystem>(_world, _data, _context, Settings(),
                                               [this] { return _singleton; });
    _idle = std::make_unique<SystemGroup>(_world, "idle");
    _idle->AddShared(Settings());
    _idle->AddShared(*_backgroundTurrets);
    _idle->AddShared(*_slots);
    // Added after the slot system, so the towers are built from the slot contents decided in the
    // same step.
    _idle->Add<TowerSystem>(_world, Settings(), _backgroundTurrets.get(), _turretBalance, _data,
                            &_context);
    // Cleared at the end of the idle group, when the systems above have had their chance to see
    // the mode change.
    _idle->OneFrame<GameModeChangedEvent>();
    _idle->Init();
    _meta = std::make_unique<SystemGroup>(_world, "meta");
    _meta->Add<MetaSlotClickSystem>(_world, &_gui);
    // Taps are cleared after the click system has read them. The castle request is cleared here
    // too, in the group after idle, so the idle systems see it for one pass before it goes.
    _meta->OneFrame<TowerSlotClickEvent>().OneFrame<CastleStatsUpdateEvent>();
    _meta->Init();
    _post = std::make_unique<SystemGroup>(_world, "post-update");
    // The destroy requests are carried out before the next line clears them. In the other order,
    // replaced towers would stay in the world.
    _post->Add<EntityDestroySystem>(_world);
    _post->OneFrame<IsDestroyEntityRequest>();
    _post->Init();
  }

  void Step() {
    _idle->Run();
    // In battle the meta group rests, so taps and castle requests made then are neither handled
    // nor cleared until the mode changes.
    if (_context.ActiveMode() != GameActiveMode::Battle) _meta->Run();
    _post->Run();
  }

  void ChangeMode(GameActiveMode mode) {
    // The event must be filled before the context is switched, because it takes the old mode from
    // there. Swapping the two lines would report a change from the new mode to itself.
    _world.Replace(_world.NewEntity(), GameModeChangedEvent{_context.ActiveMode(), mode});
    _context.SetActiveMode(mode);
  }

  void UpgradeCastleTo(int32_t level) {
    // The level changes at once, but the markers follow in the next Step(), which picks up the
    // request.
    _world.Get<CastleLevel>(_singleton).SetValue(level);
    _world.Get<CastleStatsUpdateEvent>(_world.NewEntity());
  }

  void RequestTower(const std::string& slotId, const TowerBlueprint* tower) {
    // Get() attaches the event to the slot entity if it is missing, so a repeated request for one
    // slot in the same step replaces the earlier tower.
    _world.Get<TowerChangedEvent>(_slots->GetEntity(slotId)).TowerBlueprint = tower;
  }

  const TowerSlotComponent& Slot(const std::string& id) {
    Entity slot = _slots->GetEntity(id);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can be used only in
    // functions that return void. After a failure the next line still runs, on a null entity.
    EXPECT_FALSE(slot.IsNull()) << id;
    return _world.Get<TowerSlotComponent>(slot);
  }

  // Relies on FindByName() passing over inactive objects, so a hidden marker counts as not found.
  // For the same reason a test cannot fetch a hidden marker by its name.
  bool Shown(const std::string& id) { return _scene.FindByName(id) != nullptr; }
  SceneObject* ViewOf(Entity tower) {
    // The tower must be alive and already have its view, so tests check IsAlive() or wait for the
    // build first.
    return _world.Get<PrefabViewComponent>(tower).ViewObject->Object();
  }
  bool IsOpen(const TowerBlueprint* tower) {
    return Settings().GetCharacterProgress(tower->GetId())->IsOpen;
  }

  Scene _scene;
  ObjectPool _pool;
  ViewLibrary _views;
  SceneData _data;
  BackgroundTurretUpgradeBalance _turretBalance;
  SceneObject* _heroes = nullptr;
  SceneObject* _backgrounds = nullptr;
  SceneObject* _turrets = nullptr;
  Entity _singleton;
  const TowerBlueprint* _hero = nullptr;
  const TowerBlueprint* _otherHero = nullptr;
  const TowerBlueprint* _turret = nullptr;
  const TowerBlueprint* _ballista = nullptr;
  // The shared systems are declared before the groups that borrow them and are therefore destroyed
  // after them.
  std::unique_ptr<BackgroundTurretUpgradeSystem> _backgroundTurrets;
  std::unique_ptr<TowerSlotSystem> _slots;
  std::unique_ptr<SystemGroup> _idle;
  std::unique_ptr<SystemGroup> _meta;
  std::unique_ptr<SystemGroup> _post;
};

TEST_F(SlotSystemsTest, OnTheFirstStartEverySceneSlotGetsASavedEntityAndItsTower) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _hero, -4.0f);
  AddSlotView(_heroes, "HeroB", TowerType::Hero, 1, nullptr, 4.0f);
  AddSlotView(_turrets, "TurretA", TowerType::Turret);
  AddBackgroundSlots();
  Start();

  // Each container counts its own slots from 0, in hierarchy order.
  EXPECT_EQ(Slot("HeroB").Index, 1);
  EXPECT_EQ(Slot("TurretA").Index, 0);
  EXPECT_EQ(Slot("Back3").Index, 2);
  EXPECT_TRUE(_world.Has<HeroTag>(_slots->GetEntity("HeroA")));
  EXPECT_TRUE(_world.Has<TurretTag>(_slots->GetEntity("TurretA")));
  EXPECT_TRUE(_world.Has<BackgroundTurretTag>(_slots->GetEntity("Back1")));
  EXPECT_TRUE(_world.Has<Serializable>(_slots->GetEntity("Back1")));

  // The tower the scene puts into a slot is owned and stands on the slot, named after itself.
  EXPECT_TRUE(IsOpen(_hero));
  const TowerSlotComponent& filled = Slot("HeroA");
  ASSERT_EQ(filled.TowerBlueprint, _hero);
  // No Step() has run yet: initialising the idle group is enough to build the tower.
  ASSERT_TRUE(_world.IsAlive(filled.TowerEntity));
  SceneObject* view = ViewOf(filled.TowerEntity);
  EXPECT_EQ(view->Name(), "hero_a");
  EXPECT_EQ(view->WorldPosition(), _scene.FindByName("HeroA")->WorldPosition());
  // Built before a battle: its collider must not take the slot marker's taps.
  EXPECT_FALSE(view->Collider->Enabled);

  EXPECT_FALSE(_world.IsAlive(Slot("HeroB").TowerEntity));
  // The marker was created in kDefault, so this colour shows that the empty slot was repainted at
  // the start.
  EXPECT_EQ(_scene.FindByName("HeroB")->Shapes[0].Color, kEmpty);
  EXPECT_EQ(_scene.FindByName("HeroA")->Shapes[0].Color, kDefault);
}

TEST_F(SlotSystemsTest, OnLaterStartsTheSavedSlotContentWinsOverTheScenes) {
  // What the load system brings back: the slot was emptied and its hero moved to another slot.
  for (auto [id, tower] :
       {std::pair{"HeroA", (const TowerBlueprint*)nullptr}, std::pair{"HeroB", _hero}}) {
    // Made before Start(), so the slot system finds these entities when it initialises, as it
    // would after a load.
    Entity saved = _world.NewEntity();
    TowerSlotComponent component;
    component.SlotId = id;
    component.UnlockLevel = 1;
    component.Index = std::string(id) == "HeroA" ? 0 : 1;
    component.TowerBlueprint = tower;
    _world.Replace(saved, std::move(component));
    _world.Get<HeroTag>(saved);
    _world.Get<Serializable>(saved);
  }
  // The scene says the opposite of the save: a hero in HeroA and nothing in HeroB. Whichever
  // source wins is therefore visible in both slots.
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _otherHero);
  AddSlotView(_heroes, "HeroB", TowerType::Hero);
  Start();

  // Two and not four: the scene's slots were matched with the saved ones by SlotId instead of
  // getting entities of their own.
  EXPECT_EQ(_world.GetFilter(Include<TowerSlotComponent>{}).Count(), 2u);
  EXPECT_EQ(Slot("HeroA").TowerBlueprint, nullptr);
  EXPECT_EQ(Slot("HeroB").TowerBlueprint, _hero);
  // The saved component came without a view, so the link must have been made at the start.
  EXPECT_EQ(Slot("HeroA").SlotView, _scene.FindByName("HeroA")->GetBehaviour<TowerSlot>());
  // The scene's tower was not handed out a second time.
  EXPECT_FALSE(IsOpen(_otherHero));
  EXPECT_EQ(ViewOf(Slot("HeroB").TowerEntity)->WorldPosition(),
            _scene.FindByName("HeroB")->WorldPosition());
  // A tap on the relinked view reaches the saved entity.
  _scene.FindByName("HeroA")->GetBehaviour<TowerSlot>()->OnClick();
  EXPECT_TRUE(_world.Has<TowerSlotClickEvent>(_slots->GetEntity("HeroA")));
}

TEST_F(SlotSystemsTest, ASlotShowsFromTheStepAfterTheCastleUpgradeThatReachesItsLevel) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1);
  AddSlotView(_heroes, "HeroB", TowerType::Hero, 3);
  Start();
  EXPECT_TRUE(Shown("HeroA"));
  EXPECT_FALSE(Shown("HeroB"));

  // Level 2 is still short of the 3 that HeroB asks for, so this upgrade must leave it hidden.
  UpgradeCastleTo(2);
  Step();
  EXPECT_FALSE(Shown("HeroB"));

  UpgradeCastleTo(3);
  // The level is already reached, but no step has handled the request yet.
  EXPECT_FALSE(Shown("HeroB"));
  Step();
  EXPECT_TRUE(Shown("HeroB"));
}

struct ModeCase {
  std::string Name;
  GameActiveMode Mode;
  bool MarkersShown;
};

class SlotMarkersByModeTest : public SlotSystemsTest,
                              public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SlotMarkersByModeTest, OnlyAPreparedBattleShowsTheUnlockedMarkers) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _hero);
  // Needs castle level 5 while the castle stands at 1, so it stays hidden even in the mode that
  // shows markers.
  AddSlotView(_heroes, "Locked", TowerType::Hero, 5);
  AddBackgroundSlots();
  Start();
  // Passing through the town first hides the markers, so the PrepareBattle case proves that they
  // are brought back and not merely left on.
  ChangeMode(GameActiveMode::Town);
  Step();
  ChangeMode(GetParam().Mode);
  Step();

  EXPECT_EQ(Shown("HeroA"), GetParam().MarkersShown);
  EXPECT_EQ(Shown("Back5"), GetParam().MarkersShown);
  EXPECT_FALSE(Shown("Locked"));
  // The towers are objects of their own and stay.
  EXPECT_TRUE(ViewOf(Slot("HeroA").TowerEntity)->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Modes, SlotMarkersByModeTest,
                         ::testing::Values(ModeCase{"Town", GameActiveMode::Town, false},
                                           ModeCase{"Battle", GameActiveMode::Battle, false},
                                           ModeCase{"PrepareBattle", GameActiveMode::PrepareBattle,
                                                    true}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(SlotSystemsTest, AHeroPutIntoAnotherSlotLeavesItsOldSlotInTheSameStep) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _hero, -4.0f);
  AddSlotView(_heroes, "HeroB", TowerType::Hero, 1, nullptr, 4.0f);
  Start();
  // A copy of the entity, since the slot's own TowerEntity no longer names this tower after the
  // move.
  const Entity oldTower = Slot("HeroA").TowerEntity;
  ASSERT_TRUE(_world.IsAlive(oldTower));

  RequestTower("HeroB", _hero);
  Step();

  EXPECT_EQ(Slot("HeroA").TowerBlueprint, nullptr);
  // The old tower is gone within the same Step(), as the post-update group destroys it after the
  // idle group has given it up.
  EXPECT_FALSE(_world.IsAlive(oldTower));
  EXPECT_FALSE(_world.IsAlive(Slot("HeroA").TowerEntity));
  EXPECT_EQ(_scene.FindByName("HeroA")->Shapes[0].Color, kEmpty);
  EXPECT_EQ(Slot("HeroB").TowerBlueprint, _hero);
  ASSERT_TRUE(_world.IsAlive(Slot("HeroB").TowerEntity));
  EXPECT_EQ(ViewOf(Slot("HeroB").TowerEntity)->WorldPosition(),
            _scene.FindByName("HeroB")->WorldPosition());
  EXPECT_TRUE(_world.GetFilter(Include<TowerChangedEvent>{}).Empty());
  EXPECT_TRUE(_slots->IsTowerSelected(_hero));
  // One tower entity in the whole world: the hero was moved and not doubled.
  EXPECT_EQ(_world.GetFilter(Include<BlueprintRefComponent<TowerBlueprint>>{}).Count(), 1u);
}

TEST_F(SlotSystemsTest, AHeroAskedForTheSlotItStandsInStaysThere) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _hero);
  Start();
  // Here the old slot and the new one are the same. Clearing the hero's old slot without comparing
  // the two would empty the slot that was just filled.
  RequestTower("HeroA", _hero);
  Step();
  EXPECT_EQ(Slot("HeroA").TowerBlueprint, _hero);
  EXPECT_TRUE(_world.IsAlive(Slot("HeroA").TowerEntity));
}

TEST_F(SlotSystemsTest, ASlotThatAsksForAnotherTowerGetsItWhenItsHeroMovesInTheSameStep) {
  AddSlotView(_heroes, "HeroA", TowerType::Hero, 1, _hero);
  AddSlotView(_heroes, "HeroB", TowerType::Hero);
  Start();
  // B is walked first and takes A's hero while A waits for its own change.
  RequestTower("HeroB", _hero);
  // Taking the hero out of HeroA must not wipe this waiting request, or HeroA would end up empty
  // instead of holding the other hero.
  RequestTower("HeroA", _otherHero);
  Step();
  EXPECT_EQ(Slot("HeroA").TowerBlueprint, _otherHero);
  EXPECT_EQ(Slot("HeroB").TowerBlueprint, _hero);
  // One tower per slot, with none left over from before the exchange.
  EXPECT_EQ(_world.GetFilter(Include<BlueprintRefComponent<TowerBlueprint>>{}).Count(), 2u);
}

TEST_F(SlotSystemsTest, TheBackgroundTurretStandsInEveryBackgroundSlotWithTheLookOfItsLevel) {
  AddBackgroundSlots();
  Start();
  // One upgrade per step fills the slots one by one.
  for (int i = 0; i < 5; ++i) {
    // The request sits on an entity of its own, as the one made by the settings system for a
    // background turret does not have to belong to a slot.
    _world.Get<BackgroundTowerLevelUpEvent>(_world.NewEntity());
    Step();
  }
  std::vector<Entity> towers;
  for (int i = 1; i <= 5; ++i) {
    const TowerSlotComponent& slot = Slot("Back" + std::to_string(i));
    EXPECT_EQ(slot.TowerBlueprint, _ballista);
    ASSERT_TRUE(_world.IsAlive(slot.TowerEntity));
    EXPECT_EQ(ViewOf(slot.TowerEntity)->Shapes[0].Color, kTurretLooks[0].second);
    // Remembered so that the check after the next upgrade can tell a rebuilt tower from one that
    // merely stayed.
    towers.push_back(slot.TowerEntity);
  }
  // Five upgrades on top of the starting level 1.
  EXPECT_EQ(_backgroundTurrets->GetLevel(), 6);

  // The next upgrade raises the level: the first slot takes the second look, the rest rebuild.
  _world.Get<BackgroundTowerLevelUpEvent>(_world.NewEntity());
  Step();
  for (int i = 1; i <= 5; ++i) {
    const TowerSlotComponent& slot = Slot("Back" + std::to_string(i));
    // The old towers are gone from the other four slots as well, although their look is unchanged.
    EXPECT_FALSE(_world.IsAlive(towers[i - 1]));
    ASSERT_TRUE(_world.IsAlive(slot.TowerEntity));
    // After five upgrades each slot has the first look, index 0. The sixth starts a new round, so
    // Back1 moves on to index 1 while Back2 to Back5 keep index 0.
    EXPECT_EQ(ViewOf(slot.TowerEntity)->Shapes[0].Color, kTurretLooks[i == 1 ? 1 : 0].second);
  }
}

struct TapCase {
  std::string Name;
  TowerType Type;
  bool OpensWindow;
};

class SlotTapTest : public SlotSystemsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SlotTapTest, HeroAndTurretSlotsOpenTheChooseHeroWindowForThemselves) {
  // The three kinds share one container on purpose: the slot's own type, not its place in the
  // scene, must decide whether a window opens.
  AddSlotView(_turrets, "Tapped", GetParam().Type);
  Start();
  _scene.FindByName("Tapped")->GetBehaviour<TowerSlot>()->OnClick();
  Step();
  if (GetParam().OpensWindow) {
    ASSERT_EQ(_gui.Windows.size(), 1u);
    EXPECT_EQ(_gui.Windows[0].Kind, WindowKind::ChooseHeroWindow);
    EXPECT_EQ(_gui.Windows[0].Priority, WindowPriority::Low);
    // The window is given the slot's entity, which tells it where a chosen tower should go.
    EXPECT_EQ(_gui.Windows[0].Subject, _slots->GetEntity("Tapped"));
  } else {
    EXPECT_TRUE(_gui.Windows.empty());
  }
  // The tap lasts one step.
  EXPECT_FALSE(_world.Has<TowerSlotClickEvent>(_slots->GetEntity("Tapped")));
  Step();
  // A second step without a new tap must leave the count as it was.
  EXPECT_EQ(_gui.Windows.size(), GetParam().OpensWindow ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SlotTapTest,
                         ::testing::Values(TapCase{"Hero", TowerType::Hero, true},
                                           TapCase{"Turret", TowerType::Turret, true},
                                           TapCase{"BackgroundTurret", TowerType::BackgroundTurret,
                                                   false}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(SlotSystemsTest, ASavedSlotTheSceneNoLongerHasKeepsItsTowerButFieldsNone) {
  Entity saved = _world.NewEntity();
  TowerSlotComponent component;
  // No marker with this id is added to the scene, so the slot cannot be linked to a view.
  component.SlotId = "Gone";
  component.TowerBlueprint = _hero;
  _world.Replace(saved, std::move(component));
  _world.Get<HeroTag>(saved);
  Start();
  // The tower stays recorded in the slot even though there is no place to build it.
  EXPECT_EQ(_world.Get<TowerSlotComponent>(saved).TowerBlueprint, _hero);
  EXPECT_TRUE(_world.GetFilter(Include<BlueprintRefComponent<TowerBlueprint>>{}).Empty());
  // The unmatched slot is reported in the log by its id, once and not again for each system that
  // meets it.
  EXPECT_EQ(LinesMentioning("Gone"), 1u);
}

}  // namespace
}  // namespace bulwark
