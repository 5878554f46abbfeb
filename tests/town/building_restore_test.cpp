// The restorable buildings: ruins made at the first start, saved state kept, restoration and
// levels through requests, the taps, the price bubble and its purchase.
#include "town/restorable_buildings_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "buffs/battle_buff_system.h"
#include "frame/buff_components.h"
#include "frame/prefab_view.h"
#include "frame/singleton_components.h"
#include "platform/scene/camera.h"
#include "pub_test_support.h"
#include "town/restore_bubble_gui.h"
#include "town/restore_building_components.h"
#include "town/restore_building_purchase.h"
#include "town/restore_building_view.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

using pub_test::CurrencyCall;

constexpr float kGuiWidth = 1080.0f;
constexpr float kGuiHeight = 1920.0f;

// Fixture for a small town with two balances. The system is built on the first call of
// Buildings(), from the town, balances and services as they then are, so a test changes _balances
// before that, and adds its buildings and saved entities before it calls Init().
class BuildingTest : public pub_test::PubWorldTest {
 protected:
  BuildingTest() {
    _singleton = _world.NewEntity();
    _world.Get<IsSingleton>(_singleton);
    // Wave 11 is just what the Tent requires, so by default a tap on it is let through.
    _world.Get<Wave>(_singleton).Value = 11;
    _town = _scene.CreateObject("TownContainer");
    _markers = _scene.CreateObject("MarkerContainer");
    _bubbleTemplate = SceneObject::Create("RestoreBubbleTemplate");
    _bubbleTemplate->Layout = RectLayout{};
    // The press cases rest on this size: half of it, 100 across and 50 up, is the distance from
    // the centre to the edges.
    _bubbleTemplate->Layout->Size = glm::vec2(200.0f, 100.0f);
    _bubbleTemplate->AddBehaviour<RestoreBubbleGui>();
    _camera.Position = glm::vec3(0.0f, 0.0f, -10.0f);
    // Each entry gives the id, starting level, maximum level, required wave and buff. The last
    // number of the buff is the price step: the Tent's ruin costs 50, and raising it from level 3
    // costs (3 + 1) × 50 = 200.
    _balances = {
        {"Tent", 1, 5, 11, BuffBuildingBalance(BuffType::GoldIncome, BuffTarget::Global, 5, 50)},
        {"Forge", 2, 8, 15, BuffBuildingBalance(BuffType::AttackDamage, BuffTarget::Heroes, 3, 20)},
    };
  }

  // A building of the town with its site and four looks, placed in the camera's view.
  RestoreBuildingView& AddBuilding(const std::string& id, SceneObject* parent = nullptr) {
    // AddBuildingObject has to make the children "<id>Site" and "<id>Level0" to "<id>Level3",
    // because the lookups below dereference the result of FindChild at once.
    std::shared_ptr<SceneObject> object =
        AddBuildingObject(id, parent != nullptr ? parent : _town.get(), 4);
    // The point is off centre both ways, so a bubble left in the middle or with swapped axes would
    // fail its position test.
    object->Local.Position = _camera.ViewportToWorldPoint(glm::vec3(0.75f, 0.25f, 10.0f));
    RestoreBuildingView& view = object->AddBehaviour<RestoreBuildingView>();
    view.RestoreComponent.Id = id;
    view.BuildStageTransform = object->FindChild(id + "Site")->weak_from_this();
    for (int i = 0; i < 4; ++i) {
      // Looks are pushed in level order because the level is the index into this list.
      view.Levels.push_back(object->FindChild(id + "Level" + std::to_string(i))->weak_from_this());
    }
    _objects.push_back(object);
    return view;
  }

  RestoreBuildingServices Services() {
    RestoreBuildingServices services;
    services.TapGate = &_gate;
    services.Gui = &_gui;
    services.Resources = &Resources();
    services.Pool = &_pool;
    services.BubbleTemplate = _bubbleTemplate;
    services.MarkerContainer = _markers;
    services.MainCamera = &_camera;
    services.GuiSize = [] { return glm::vec2(kGuiWidth, kGuiHeight); };
    return services;
  }

  RestorableBuildingsSystem& Buildings() {
    if (!_buildings) {
      Entity singleton = _singleton;
      _buildings = std::make_unique<RestorableBuildingsSystem>(_world, _town, _balances, Services(),
                                                               [singleton] { return singleton; });
    }
    return *_buildings;
  }

  // A building as the save reader leaves it.
  Entity SavedBuilding(const std::string& id, int32_t level, bool ruin) {
    Entity entity = _world.NewEntity();
    _world.Get<Serializable>(entity).Collection = "Buildings";
    // The presence of BuildStage alone marks a ruin; the level says nothing about it, since a ruin
    // carries one too.
    if (ruin) _world.Get<BuildStage>(entity);
    // The buff balance is null here, so a correct price after Init shows that Init filled it in.
    _world.Replace(entity, RestoreBuildingComponent{level, id, 5, nullptr});
    return entity;
  }

  void SetWave(int32_t wave) { _world.Get<Wave>(_singleton).Value = wave; }
  void Tap(RestoreBuildingView& view) { view.OnPointerUp(PointerEventData{}); }
  // Get adds the component if the entity lacks it, so this bare call is what places the request;
  // the next Run carries it out and removes it.
  void RequestUpgrade(Entity building) { _world.Get<RestoreBuildingUpgrade>(building); }
  const SceneObject& ObjectOf(const RestoreBuildingView& view) { return *view.Object(); }

  Entity _singleton;
  std::shared_ptr<SceneObject> _town;
  std::shared_ptr<SceneObject> _markers;
  std::shared_ptr<SceneObject> _bubbleTemplate;
  std::vector<std::shared_ptr<SceneObject>> _objects;
  Camera _camera;
  std::vector<BuildingBalance> _balances;

 private:
  // Declared last, so it is destroyed first, while the town, camera and markers it was given still
  // exist.
  std::unique_ptr<RestorableBuildingsSystem> _buildings;
};

TEST_F(BuildingTest, TheFirstStartMakesARuinOfEveryBuildingAtItsDesignerLevel) {
  RestoreBuildingView& tent = AddBuilding("Tent");
  RestoreBuildingView& forge = AddBuilding("Forge");
  Buildings().Init();

  ASSERT_EQ(CountOf<RestoreBuildingComponent>(), 2u);
  Entity forgeEntity = Buildings().GetEntity("Forge");
  ASSERT_FALSE(forgeEntity.IsNull());
  EXPECT_TRUE(_world.Has<BuildStage>(forgeEntity));
  EXPECT_EQ(_world.Get<Serializable>(forgeEntity).Collection, "Buildings");
  const RestoreBuildingComponent& component = _world.Get<RestoreBuildingComponent>(forgeEntity);
  EXPECT_EQ(component.Level, 2);
  EXPECT_EQ(component.MaxLevel, 8);
  // A ruin's price is one step whatever its level: 20 here, where the restored Forge at level 2
  // would cost (2 + 1) × 20 = 60.
  EXPECT_EQ(component.BuffBalance->GetUpgradeCost(component.Level, true), 20);
  EXPECT_EQ(forge.GetEntity(), forgeEntity);
  EXPECT_EQ(_world.Get<PrefabViewComponent>(forgeEntity).ViewObject, &forge);
  EXPECT_EQ(tent.GetEntity(), Buildings().GetEntity("Tent"));
  EXPECT_EQ(ShownLooks(ObjectOf(tent)), std::vector<std::string>{"TentSite"});
  EXPECT_TRUE(Buildings().IsBuildingExists("Tent"));
  EXPECT_FALSE(Buildings().IsBuildingExists("Mill"));
  EXPECT_TRUE(Buildings().GetEntity("Mill").IsNull());
}

TEST_F(BuildingTest, OnLaterStartsTheSavedLevelAndRuinStateWin) {
  // The saved entity exists before Init, as after loading a save. Init has to find it by id and
  // attach the view to it; a second entity would make the count 2.
  Entity saved = SavedBuilding("Tent", 3, /*ruin=*/false);
  RestoreBuildingView& tent = AddBuilding("Tent");
  Buildings().Init();

  EXPECT_EQ(CountOf<RestoreBuildingComponent>(), 1u);
  EXPECT_EQ(Buildings().GetEntity("Tent"), saved);
  // Init must not add BuildStage to a loaded building, or a new start would turn a restored one
  // back into a ruin.
  EXPECT_FALSE(_world.Has<BuildStage>(saved));
  const RestoreBuildingComponent& component = _world.Get<RestoreBuildingComponent>(saved);
  EXPECT_EQ(component.Level, 3);
  // The buff balance is not saved: it comes from the content at every start.
  EXPECT_EQ(GetBuildingUpgradeCost(_world, saved), 200);
  EXPECT_EQ(ShownLooks(ObjectOf(tent)), std::vector<std::string>{"TentLevel3"});
}

TEST_F(BuildingTest, TheContentSetsTheDesignerValuesOfTheView) {
  RestoreBuildingView& tent = AddBuilding("Tent");
  tent.RequiredWave = 99;
  tent.RestoreComponent.Level = 7;
  RestoreBuildingView& mill = AddBuilding("Mill");
  mill.RequiredWave = 4;
  Buildings().Init();

  EXPECT_EQ(tent.RequiredWave, 11);
  EXPECT_EQ(tent.RestoreComponent.Level, 1);
  // A building the content does not know keeps its scene values, and the log says so.
  EXPECT_EQ(mill.RequiredWave, 4);
  EXPECT_EQ(LinesMentioning("Mill"), 1u);
}

TEST_F(BuildingTest, ABuildingWithoutAnIdIsLeftOut) {
  AddBuilding("");
  Buildings().Init();
  EXPECT_EQ(CountOf<RestoreBuildingComponent>(), 0u);
  EXPECT_EQ(LinesMentioning("without an Id"), 1u);
}

// Tent and Forge both have balances, so only the inactive object and the wrong parent can explain
// why neither gets an entity.
TEST_F(BuildingTest, OnlyActiveBuildingsOfTheTownContainerCount) {
  RestoreBuildingView& hidden = AddBuilding("Tent");
  hidden.Object()->SetActive(false);
  AddBuilding("Forge", _markers.get());
  Buildings().Init();
  EXPECT_EQ(CountOf<RestoreBuildingComponent>(), 0u);
}

TEST_F(BuildingTest, ARequestRestoresARuinAtItsLevelThenRaisesTheLevel) {
  RestoreBuildingView& tent = AddBuilding("Tent");
  Buildings().Init();
  Entity entity = Buildings().GetEntity("Tent");
  // TakeSaveRequests returns the count so far and resets it, so this call drops anything Init
  // asked for and leaves the 1 found later to Run alone.
  TakeSaveRequests();

  RequestUpgrade(entity);
  Buildings().Run();
  EXPECT_FALSE(_world.Has<BuildStage>(entity));
  // The first request only removes the ruin state; the level stays 1 and rises from the second
  // request on.
  EXPECT_EQ(_world.Get<RestoreBuildingComponent>(entity).Level, 1);
  EXPECT_FALSE(_world.Has<RestoreBuildingUpgrade>(entity));
  EXPECT_EQ(TakeSaveRequests(), 1u);
  // Level 1 shows the second look.
  EXPECT_EQ(ShownLooks(ObjectOf(tent)), std::vector<std::string>{"TentLevel1"});

  RequestUpgrade(entity);
  Buildings().Run();
  EXPECT_EQ(_world.Get<RestoreBuildingComponent>(entity).Level, 2);
  EXPECT_EQ(ShownLooks(ObjectOf(tent)), std::vector<std::string>{"TentLevel2"});

  // Past the last look the last one stays.
  for (int i = 0; i < 5; ++i) {
    RequestUpgrade(entity);
    Buildings().Run();
  }
  // Each request is worth one level: 1 + 1 + 5 = 7. The Tent's maximum is 5, so Run itself sets no
  // cap on the level.
  EXPECT_EQ(_world.Get<RestoreBuildingComponent>(entity).Level, 7);
  EXPECT_EQ(ShownLooks(ObjectOf(tent)), std::vector<std::string>{"TentLevel3"});
}

TEST_F(BuildingTest, ASavedBuildingMissingFromTheSceneKeepsItsEntityAndStillLevels) {
  // Granary has neither a view nor a balance. Its entity is kept all the same and its requests are
  // still carried out, so the saved progress is not lost.
  Entity saved = SavedBuilding("Granary", 2, /*ruin=*/false);
  AddBuilding("Tent");
  Buildings().Init();
  RequestUpgrade(saved);
  Buildings().Run();
  EXPECT_EQ(_world.Get<RestoreBuildingComponent>(saved).Level, 3);
  EXPECT_FALSE(_world.Has<PrefabViewComponent>(saved));
}

TEST_F(BuildingTest, RestoredBuildingsMakeNoBuffs) {
  AddBuilding("Tent");
  Buildings().Init();
  Entity entity = Buildings().GetEntity("Tent");
  for (int i = 0; i < 3; ++i) {
    RequestUpgrade(entity);
    Buildings().Run();
  }
  // The Tent promises gold income, but no buff entity stands for it.
  EXPECT_EQ(CountOf<BuffTargetComponent>(), 0u);
  TalentBalanceContainer talents;
  BattleBuffSystem buffs(_world, talents, [] { return NullEntity; });
  // With no buffs the percentage answers 1, because it works as a multiplier, and the absolute
  // value answers 0.
  EXPECT_EQ(buffs.GetBuffPercent(BuffType::GoldIncome, BuffTarget::Global), 1.0f);
  EXPECT_EQ(buffs.GetBuffAbsoluteValue(BuffType::GoldIncome, BuffTarget::Global), 0.0f);
}

// --- Taps

struct WaveCase {
  int32_t RequiredWave;
  int32_t Wave;
  bool Opens;
};

void PrintTo(const WaveCase& c, std::ostream* os) {
  *os << "wave " << c.Wave << " of " << c.RequiredWave;
}

class BuildingWaveTest : public BuildingTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(BuildingWaveTest, BelowTheRequiredWaveATapOnlySaysWhichWaveIsNeeded) {
  const WaveCase& c = GetParam();
  _balances[0].RequiredWave = c.RequiredWave;
  RestoreBuildingView& tent = AddBuilding("Tent");
  Buildings().Init();
  SetWave(c.Wave);
  Tap(tent);
  if (c.Opens) {
    EXPECT_TRUE(_gui.Messages.empty());
    EXPECT_NE(tent.OpenBubble(), nullptr);
    EXPECT_EQ(_gate.Clicks, std::vector<std::string>{"Tent"});
  } else {
    ASSERT_EQ(_gui.Messages.size(), 1u);
    EXPECT_EQ(_gui.Messages[0].Kind, "CommonMessage");
    // The message names the wave before the required one: at a requirement of 11 it says 10.
    EXPECT_EQ(_gui.Messages[0].Content,
              (Text{"wave_required", {std::to_string(c.RequiredWave - 1)}}));
    EXPECT_EQ(_gui.Messages[0].Seconds, 1.0f);
    EXPECT_EQ(tent.OpenBubble(), nullptr);
    // The tutorial hears nothing of this tap.
    EXPECT_TRUE(_gate.Clicks.empty());
  }
}

// The bound is inclusive: at a requirement of 11, wave 10 is refused and wave 11 opens the bubble.
INSTANTIATE_TEST_SUITE_P(Waves, BuildingWaveTest,
                         ::testing::Values(WaveCase{11, 10, false}, WaveCase{11, 1, false},
                                           WaveCase{11, 11, true}, WaveCase{11, 30, true},
                                           WaveCase{20, 19, false}));

TEST_F(BuildingTest, ATapTheTutorialRefusesDoesNothing) {
  RestoreBuildingView& tent = AddBuilding("Tent");
  Buildings().Init();
  // Wave 1 would normally bring up the wave message. Its absence shows that the tutorial gate is
  // asked before the wave is compared.
  SetWave(1);
  _gate.Refused = {"Tent"};
  Tap(tent);
  EXPECT_TRUE(_gui.Messages.empty());
  EXPECT_TRUE(_gate.Clicks.empty());
}

TEST_F(BuildingTest, ARuinWithoutABalanceHasNoPriceAndCannotBeBought) {
  RestoreBuildingView& mill = AddBuilding("Mill");
  Buildings().Init();
  // The 100 Hard rules out lack of money. A price of 0 stands for no price, so the purchase is
  // refused and the building is not given away for free.
  SetAmount("Hard", 100);
  Tap(mill);
  EXPECT_EQ(mill.OpenBubble(), nullptr);
  EXPECT_FALSE(PurchaseBuildingUpgrade(_world, mill.GetEntity(), Resources(), &_gui));
  EXPECT_EQ(Amount("Hard"), 100);
  EXPECT_EQ(GetBuildingUpgradeCost(_world, mill.GetEntity()), 0);
}

// A tap takes one of two paths: a ruin gets the price bubble, a restored building a low-priority
// window with its entity as the subject.
TEST_F(BuildingTest, ATapOnARestoredBuildingOpensItsWindow) {
  SavedBuilding("Tent", 2, /*ruin=*/false);
  RestoreBuildingView& tent = AddBuilding("Tent");
  Buildings().Init();
  Tap(tent);
  ASSERT_EQ(_gui.Windows.size(), 1u);
  EXPECT_EQ(_gui.Windows[0].Kind, WindowKind::BuffBuildingWindow);
  EXPECT_EQ(_gui.Windows[0].Priority, WindowPriority::Low);
  EXPECT_EQ(_gui.Windows[0].Subject, tent.GetEntity());
  EXPECT_EQ(tent.OpenBubble(), nullptr);
  EXPECT_EQ(_gate.Clicks, std::vector<std::string>{"Tent"});
}

// --- The price bubble

class BubbleTest : public BuildingTest {
 protected:
  // Each bubble test starts with the Tent as a ruin and its bubble already open. A fatal failure
  // in SetUp keeps GoogleTest from running the test body, so the tests can use _bubble without
  // checking it.
  void SetUp() override {
    BuildingTest::SetUp();
    _tent = &AddBuilding("Tent");
    Buildings().Init();
    Tap(*_tent);
    _bubble = _tent->OpenBubble();
    ASSERT_NE(_bubble, nullptr);
    // Drops the click on the Tent, so a test sees only the clicks it makes itself.
    _gate.Clicks.clear();
  }
  Entity TentEntity() { return _tent->GetEntity(); }
  // A point of the GUI relative to the bubble's centre.
  glm::vec2 AroundBubble(glm::vec2 offset) {
    // AnchoredPosition is measured from the middle of the GUI, while CheckPointer takes a point
    // measured from its corner, hence the added half size. For a zero offset: (540, 960) + (270,
    // −420) = (810, 540).
    const RectLayout& layout = *_bubble->Object()->Layout;
    return glm::vec2(kGuiWidth, kGuiHeight) * 0.5f + layout.AnchoredPosition + offset;
  }

  RestoreBuildingView* _tent = nullptr;
  // The pointer can still be read after the bubble closes, because the object goes back to the
  // pool and is not destroyed.
  RestoreBubbleGui* _bubble = nullptr;
};

TEST_F(BubbleTest, TheBubbleShowsTheRestorePriceInHardOverTheBuilding) {
  const SceneObject& object = *_bubble->Object();
  // The tutorial gate knows the bubble by this name, so it must not keep the template's name.
  EXPECT_EQ(object.Name(), "RestoreBubble");
  EXPECT_EQ(object.Parent(), _markers.get());
  EXPECT_TRUE(object.ActiveInHierarchy());
  EXPECT_EQ(_bubble->Building(), TentEntity());
  EXPECT_EQ(_bubble->HardCost(), 50);
  EXPECT_EQ(_bubble->AmountText, "50");
  EXPECT_EQ(_bubble->ResourceImage, "icon_hard");
  EXPECT_EQ(_bubble->CanvasAlpha, 1.0f);
  EXPECT_EQ(_bubble->Component().Id, "Tent");
  // The building sits at viewport (0.75, 0.25): 0.75 × W − W / 2 across, 0.25 × H − H / 2 + 60 up.
  const glm::vec2 position = object.Layout->AnchoredPosition;
  // 0.75 × 1080 − 540 = 270 and 0.25 × 1920 − 960 + 60 = −420. The tolerance covers the rounding
  // on the way through world space and back.
  EXPECT_NEAR(position.x, 270.0f, 0.01f);
  EXPECT_NEAR(position.y, -420.0f, 0.01f);
}

TEST_F(BubbleTest, BuyingSpendsTheHardAndRequestsTheRestoration) {
  SetAmount("Hard", 50);
  TakeSaveRequests();
  _bubble->OnClick();

  EXPECT_EQ(Amount("Hard"), 0);
  EXPECT_EQ(Calls("Hard", false),
            (std::vector<CurrencyCall>{{false, 50, "Hard", "Upgrade", "Tent"}}));
  // Buying only takes the money and places the request. The Tent stays a ruin until the next Run.
  EXPECT_TRUE(_world.Has<RestoreBuildingUpgrade>(TentEntity()));
  EXPECT_EQ(TakeSaveRequests(), 1u);
  EXPECT_FALSE(_bubble->IsShown());
  EXPECT_FALSE(_bubble->Object()->ActiveSelf());
  EXPECT_EQ(_tent->OpenBubble(), nullptr);
  EXPECT_EQ(_gate.Clicks, std::vector<std::string>{"RestoreBubble"});

  Buildings().Run();
  EXPECT_FALSE(_world.Has<BuildStage>(TentEntity()));
  EXPECT_EQ(ShownLooks(ObjectOf(*_tent)), std::vector<std::string>{"TentLevel1"});
}

TEST_F(BubbleTest, WithoutEnoughHardTheBubbleSaysSoAndStaysOpen) {
  // One short of the price. The click is still reported to the gate, although nothing is bought.
  SetAmount("Hard", 49);
  _bubble->OnClick();
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughCoinsMessage");
  EXPECT_EQ(Amount("Hard"), 49);
  EXPECT_TRUE(Calls("Hard", false).empty());
  EXPECT_FALSE(_world.Has<RestoreBuildingUpgrade>(TentEntity()));
  EXPECT_TRUE(_bubble->IsShown());
  EXPECT_EQ(_gate.Clicks, std::vector<std::string>{"RestoreBubble"});
}

TEST_F(BubbleTest, TappingTheBuildingAgainKeepsOneBubble) {
  Tap(*_tent);
  EXPECT_EQ(_tent->OpenBubble(), _bubble);
  EXPECT_EQ(_markers->ChildCount(), 1u);
}

TEST_F(BubbleTest, ABubbleForARuinRestoredMeanwhileBuysNothing) {
  // This restores the Tent without going through the bubble, so its offer of 50 for a ruin is out
  // of date when it is clicked.
  RequestUpgrade(TentEntity());
  Buildings().Run();
  // The next level would cost 2 × 50 = 100, so 500 is plenty and the refusal can only come from
  // the changed state.
  SetAmount("Hard", 500);
  _bubble->OnClick();
  EXPECT_EQ(Amount("Hard"), 500);
  EXPECT_FALSE(_world.Has<RestoreBuildingUpgrade>(TentEntity()));
  EXPECT_FALSE(_bubble->IsShown());
}

TEST_F(BubbleTest, AClosedBubbleCanBeShownAgainFromThePool) {
  // Hide also has to clear the view's link to the bubble, so that the next tap opens it anew.
  _bubble->Hide();
  EXPECT_EQ(_tent->OpenBubble(), nullptr);
  Tap(*_tent);
  RestoreBubbleGui* again = _tent->OpenBubble();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, _bubble);  // the pooled object came back
  EXPECT_EQ(again->Object()->Name(), "RestoreBubble");
}

struct PressCase {
  const char* Name;
  bool Pressed;
  glm::vec2 Offset;  // from the bubble's centre
  bool PointedAt;
  bool StaysOpen;
};

void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.Name;
}

class BubblePressTest : public BubbleTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BubblePressTest, APressOutsideClosesTheBubbleUnlessTheTutorialPointsAtIt) {
  const PressCase& c = GetParam();
  if (c.PointedAt) _gate.PointedAt = "RestoreBubble";
  // The pointer state is passed in directly, so no real input is needed. The rectangle includes
  // its edge: an offset of 100 across stays open, 101 closes.
  _bubble->CheckPointer(c.Pressed, AroundBubble(c.Offset));
  EXPECT_EQ(_bubble->IsShown(), c.StaysOpen);
  EXPECT_EQ(_bubble->Object()->ActiveSelf(), c.StaysOpen);
}

// The bubble is 200 × 100 around its centre.
INSTANTIATE_TEST_SUITE_P(
    Presses, BubblePressTest,
    ::testing::Values(PressCase{"InsideStays", true, {0.0f, 0.0f}, false, true},
                      PressCase{"OnTheEdgeStays", true, {100.0f, 50.0f}, false, true},
                      PressCase{"OutsideCloses", true, {101.0f, 0.0f}, false, false},
                      PressCase{"FarBelowCloses", true, {0.0f, -300.0f}, false, false},
                      PressCase{"OutsideWhilePointedAtStays", true, {0.0f, -300.0f}, true, true},
                      PressCase{"NoPressStays", false, {0.0f, -300.0f}, false, true}));

// --- The building window's purchase

TEST_F(BuildingTest, RaisingARestoredBuildingCostsLevelPlusOneSteps) {
  // At level 3 the price is (3 + 1) × 50 = 200, so 250 Hard leaves 50.
  SavedBuilding("Tent", 3, /*ruin=*/false);
  AddBuilding("Tent");
  Buildings().Init();
  Entity tent = Buildings().GetEntity("Tent");
  SetAmount("Hard", 250);
  TakeSaveRequests();

  ASSERT_TRUE(PurchaseBuildingUpgrade(_world, tent, Resources(), &_gui));
  EXPECT_EQ(Amount("Hard"), 50);
  EXPECT_EQ(Calls("Hard", false),
            (std::vector<CurrencyCall>{{false, 200, "Hard", "Upgrade", "Tent"}}));
  EXPECT_EQ(TakeSaveRequests(), 1u);
  // Paid for and not yet carried out: a second purchase is refused and costs nothing.
  EXPECT_TRUE(IsBuildingUpgradePending(_world, tent));
  // The pending request is checked before the money: 50 would not pay the 200, yet this refusal
  // shows no message, as the single message counted at the end proves.
  EXPECT_FALSE(PurchaseBuildingUpgrade(_world, tent, Resources(), &_gui));
  EXPECT_EQ(Amount("Hard"), 50);

  Buildings().Run();
  EXPECT_EQ(_world.Get<RestoreBuildingComponent>(tent).Level, 4);
  // Level 4 asks (4 + 1) × 50 = 250 against the 50 left, so this time the refusal is for lack of
  // Hard.
  EXPECT_EQ(GetBuildingUpgradeCost(_world, tent), 250);
  EXPECT_FALSE(PurchaseBuildingUpgrade(_world, tent, Resources(), &_gui));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "NotEnoughCoinsMessage");
}

// The singleton entity has no RestoreBuildingComponent. Both functions accept such an entity and
// answer with a refusal and a price of 0.
TEST_F(BuildingTest, APurchaseForAnEntityThatIsNoBuildingIsRefused) {
  SetAmount("Hard", 100);
  EXPECT_FALSE(PurchaseBuildingUpgrade(_world, _singleton, Resources(), &_gui));
  EXPECT_EQ(Amount("Hard"), 100);
  EXPECT_EQ(GetBuildingUpgradeCost(_world, _singleton), 0);
}

}  // namespace
}  // namespace bulwark
