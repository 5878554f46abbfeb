// Tower slot views: what the scene file gives them, their taps and marker colours; the town's
// behaviours in the built-in scene; the fighter flag a tower blueprint takes from its balance.
#include "town/tower_slot.h"

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/battle_tags.h"
#include "frame/content_loader.h"
#include "frame/scene_loader.h"
#include "platform/log/log.h"
#include "town/hero_balance.h"
#include "town/pub_building.h"
#include "town/restore_building_view.h"
#include "town/tower_blueprint_loader.h"
#include "town/town_behaviours.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

BehaviourRegistry Registry() {
  BehaviourRegistry registry;
  RegisterFrameBehaviours(registry);
  RegisterTownBehaviours(registry);
  // The battle's behaviours, which the unit and effect views name; their fields are the battle's
  // business.
  for (const char* name : {"NavMeshAgent", "EffectLifetime"}) {
    registry.Register(name, [](BehaviourContext& context) {
      // Visits the fields and drops them, so these two behaviours accept whatever fields the
      // content gives them.
      context.Fields().ForEachField([](const std::string&, const ContentValue&) {});
    });
  }
  return registry;
}

// A scene of one object with one behaviour entry.
std::string SceneWith(const std::string& objects) {
  // Wraps the objects in a scene with valid cameras, so an error in a test can only come from the
  // objects. The text may hold several objects separated by commas, as the duplicate id cases do.
  return std::string(R"({"Camera": {
    "Battle": {"Position": [0, 1, 0], "Rotation": [0, 0, 0], "FieldOfView": 30},
    "Town": {"Position": [0, 1, 0], "Rotation": [0, 0, 0], "FieldOfView": 30}},
    "Objects": [)") +
         objects + "]}";
}

// Returns no value on success. The scene is the caller's and keeps what was read, while the views
// and framings are dropped on return.
std::optional<ContentError> Parse(const std::string& text, Scene& scene) {
  BehaviourRegistry registry = Registry();
  ViewLibrary views;
  SceneFramings framings;
  return ParseScene(text, "scene.json", registry, views, scene, framings);
}

TEST(TowerSlotReaderTest, TheSceneGivesTheSlotItsDesignerData) {
  Scene scene;
  auto error = Parse(SceneWith(R"({"Name": "HeroSlot1", "Shapes": [{"Type": "Box"}],
      "Behaviours": [{"Type": "TowerSlot", "SlotId": "HeroSlot1", "TowerType": "Turret",
        "UnlockLevel": 3, "TowerBlueprint": "mortar", "SelectColor": "#ff0000"}]})"),
                     scene);
  ASSERT_FALSE(error) << error->Message();
  TowerSlot* slot = scene.FindByName("HeroSlot1")->GetBehaviour<TowerSlot>();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->SlotComponent.SlotId, "HeroSlot1");
  EXPECT_EQ(slot->TowerType, TowerType::Turret);
  EXPECT_EQ(slot->SlotComponent.UnlockLevel, 3);
  // Reading keeps the tower just as an id; the blueprint pointer checked last stays null until
  // ResolveBlueprint looks the id up.
  EXPECT_EQ(slot->TowerBlueprintId, "mortar");
  // A colour written with six hex digits gets full alpha: #ff0000 becomes (1, 0, 0, 1).
  EXPECT_EQ(slot->SelectColor, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(slot->SlotComponent.TowerBlueprint, nullptr);
}

// One broken scene: the objects to parse, the place the error must name and the wording of what
// was expected there. Name becomes the suffix of the test's name.
struct ReaderCase {
  std::string Name;
  std::string Objects;
  std::string Path;
  std::string Expected;
};

class TownReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TownReaderTest, IsRefusedWithItsPath) {
  Scene scene;
  std::optional<ContentError> error = Parse(SceneWith(GetParam().Objects), scene);
  // Has to stop the test on failure, since the next lines read through the optional.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, GetParam().Path);
  EXPECT_EQ(error->Expected, GetParam().Expected);
  // A refused scene leaves nothing behind, even where an earlier object was fine, as in
  // SlotIdTwice, whose first slot is valid by itself.
  EXPECT_TRUE(scene.Roots().empty());
}

// Paths count from 0 and follow the nesting of the JSON, so /Objects/1/Behaviours/0/SlotId is the
// first behaviour of the second object. For a repeated id the later use is reported, not the
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TownReaderTest,
    ::testing::Values(
        ReaderCase{"SlotIdTwice",
                   R"({"Name": "A", "Behaviours": [{"Type": "TowerSlot", "SlotId": "S",
                       "TowerType": "Hero"}]},
                      {"Name": "B", "Behaviours": [{"Type": "TowerSlot", "SlotId": "S",
                       "TowerType": "Hero"}]})",
                   "/Objects/1/Behaviours/0/SlotId", "a slot id not used before in this file"},
        ReaderCase{"EmptySlotId",
                   R"({"Name": "A", "Behaviours": [{"Type": "TowerSlot", "SlotId": "",
                       "TowerType": "Hero"}]})",
                   "/Objects/0/Behaviours/0/SlotId", "a non-empty slot id"},
        ReaderCase{"UnknownTowerType",
                   R"({"Name": "A", "Behaviours": [{"Type": "TowerSlot", "SlotId": "S",
                       "TowerType": "Catapult"}]})",
                   "/Objects/0/Behaviours/0/TowerType",
                   "a tower type (one of Hero, Turret, BackgroundTurret)"},
        ReaderCase{"UnlockBelowOne",
                   R"({"Name": "A", "Behaviours": [{"Type": "TowerSlot", "SlotId": "S",
                       "TowerType": "Hero", "UnlockLevel": 0}]})",
                   "/Objects/0/Behaviours/0/UnlockLevel", "an integer of at least 1"},
        ReaderCase{"PubLookElsewhere",
                   R"({"Name": "Site"}, {"Name": "PubBuilding", "Children": [{"Name": "L0"}],
                       "Behaviours": [{"Type": "PubBuilding", "BuildStage": "Site",
                       "Levels": ["L0"]}]})",
                   "/Objects/1/Behaviours/0/BuildStage",
                   "the name of PubBuilding or of one of its descendants"},
        ReaderCase{"PubWithoutLooks",
                   R"({"Name": "PubBuilding", "Children": [{"Name": "Site"}],
                       "Behaviours": [{"Type": "PubBuilding", "BuildStage": "Site",
                       "Levels": []}]})",
                   "/Objects/0/Behaviours/0/Levels", "at least one look object name"},
        ReaderCase{"BuildingIdTwice",
                   R"({"Name": "Town", "Children": [
                       {"Name": "Tent", "Children": [{"Name": "Ruin"}, {"Name": "L"}],
                        "Behaviours": [{"Type": "RestoreBuildingView", "Id": "Tent",
                         "BuildStage": "Ruin", "Levels": ["L"]}]},
                       {"Name": "Tent2", "Children": [{"Name": "Ruin"}, {"Name": "L"}],
                        "Behaviours": [{"Type": "RestoreBuildingView", "Id": "Tent",
                         "BuildStage": "Ruin", "Levels": ["L"]}]}]})",
                   "/Objects/0/Children/1/Behaviours/0/Id",
                   "a building id not used before in this file"}),
    [](const auto& info) { return info.param.Name; });

// --- The built-in scene with the real behaviours

class BuiltInTownSceneTest : public ::testing::Test {
 protected:
  // Loads the content pack from disk with the real behaviours. If loading fails, the fatal
  // assertion here keeps the test body from running on a half-filled SceneData.
  void SetUp() override {
    Log::StartCapture();
    _registry = Registry();
    std::optional<ContentError> error =
        LoadScenePack(BULWARK_CONTENT_DIR, _registry, _views, _scene, _data);
    ASSERT_FALSE(error) << error->Message();
  }
  void TearDown() override { Log::StopCapture(); }

  std::vector<TowerSlot*> Slots(SceneObject* container) {
    return container->GetBehavioursInChildren<TowerSlot>(true);
  }

  BehaviourRegistry _registry;
  ViewLibrary _views;
  Scene _scene;
  SceneData _data;
};

// Checks the shipped scene as content: how many slots each container has, their types and unlock
// levels, and the one tower it hands out.
TEST_F(BuiltInTownSceneTest, SlotsOfEachKindUnlockAtDifferentLevelsAndTheFirstHoldsAHero) {
  ASSERT_EQ(Slots(_data.PlayerTowersContainer).size(), 3u);
  ASSERT_EQ(Slots(_data.TurretsContainer).size(), 2u);
  ASSERT_EQ(Slots(_data.BackgroundTurretsContainer).size(), 5u);
  std::set<int32_t> unlockLevels;
  for (SceneObject* container : {_data.PlayerTowersContainer, _data.TurretsContainer}) {
    for (TowerSlot* slot : Slots(container)) {
      // The background slots are left out of this loop, so their unlock levels are not part of the
      // count below.
      unlockLevels.insert(slot->SlotComponent.UnlockLevel);
      // Markers are named after their slot, so the tutorial and the console find them.
      EXPECT_EQ(slot->Object()->Name(), slot->SlotComponent.SlotId);
      EXPECT_TRUE(slot->Object()->ActiveSelf()) << slot->SlotComponent.SlotId;
    }
  }
  // Three hero slots and two turret slots give five different levels, so no two of them unlock
  // together.
  EXPECT_EQ(unlockLevels.size(), 5u);
  for (TowerSlot* slot : Slots(_data.PlayerTowersContainer))
    EXPECT_EQ(slot->TowerType, TowerType::Hero);
  for (TowerSlot* slot : Slots(_data.TurretsContainer))
    EXPECT_EQ(slot->TowerType, TowerType::Turret);
  for (TowerSlot* slot : Slots(_data.BackgroundTurretsContainer))
    EXPECT_EQ(slot->TowerType, TowerType::BackgroundTurret);

  // Only the first hero slot carries a tower, and it is a hero of the pack.
  BlueprintDictionary blueprints;
  // The loader returns an error or nothing, so false means the blueprints were read.
  ASSERT_FALSE(LoadTowerBlueprints(BULWARK_CONTENT_DIR, blueprints));
  // The result lists the slots whose tower id is unknown; empty means each id named in the scene
  // exists in the pack. This call also fills the pointers counted below.
  EXPECT_TRUE(ResolveTowerSlotBlueprints(_scene, blueprints).empty());
  int carried = 0;
  for (SceneObject* container :
       {_data.PlayerTowersContainer, _data.TurretsContainer, _data.BackgroundTurretsContainer}) {
    for (TowerSlot* slot : Slots(container))
      carried += slot->SlotComponent.TowerBlueprint ? 1 : 0;
  }
  EXPECT_EQ(carried, 1);
  // Taking front() relies on the size of 3 asserted at the top.
  const TowerSlot* first = Slots(_data.PlayerTowersContainer).front();
  EXPECT_EQ(first->SlotComponent.SlotId, "HeroSlot1");
  ASSERT_NE(first->SlotComponent.TowerBlueprint, nullptr);
  EXPECT_EQ(first->SlotComponent.TowerBlueprint->GetTowerType(), TowerType::Hero);
}

TEST_F(BuiltInTownSceneTest, ThePubAndTheBuildingsKnowTheirLooks) {
  auto* pub = _data.PubBuilding->GetBehaviour<PubBuilding>();
  ASSERT_NE(pub, nullptr);
  // The looks are held as weak pointers, so they have to be locked before they can be compared.
  EXPECT_EQ(pub->BuildStageTransform.lock().get(), _data.PubBuilding->FindChild("BuildStage"));
  ASSERT_EQ(pub->Levels.size(), 4u);
  for (const auto& look : pub->Levels)
    EXPECT_TRUE(look.lock()->IsChildOf(*_data.PubBuilding));

  // Their ids are their object names and match the building balances of the pack.
  std::set<std::string> balanceIds;
  // Read straight from the JSON and not through the game's loader, so the comparison uses the ids
  // as they are written in the content.
  std::ifstream in(fs::path(BULWARK_CONTENT_DIR) / "balance/buildings.json");
  auto balances = nlohmann::json::parse(in);
  for (const auto& building : balances["Buildings"])
    balanceIds.insert(building["Id"]);
  std::set<std::string> viewIds;
  for (auto* view : _data.TownContainer->GetBehavioursInChildren<RestoreBuildingView>()) {
    EXPECT_EQ(view->Object()->Name(), view->GetId());
    EXPECT_NE(view->BuildStageTransform.lock(), nullptr) << view->GetId();
    // At least two looks besides the build stage.
    EXPECT_GE(view->Levels.size(), 2u) << view->GetId();
    viewIds.insert(view->GetId());
  }
  // Comparing whole sets catches both a building without a balance and a balance without a
  // building.
  EXPECT_EQ(viewIds, balanceIds);
  // Two empty sets would also be equal, so one known id proves that something was compared.
  EXPECT_TRUE(viewIds.count("Tent"));
}

// --- The slot view

class TowerSlotViewTest : public ::testing::Test {
 protected:
  TowerSlotViewTest() {
    _object = _scene.CreateObject("HeroSlot2");
    // The shapes exist before the slot is linked, because the marker is looked for at link time.
    // There are two of them so that the colour tests can check that both are painted.
    _object->Shapes.resize(2);
    _slot = &_object->AddBehaviour<TowerSlot>();
    _entity = _world.NewEntity();
    // Gives the entity an empty slot component, so that it looks like a slot to the view; linking
    // is left to each test.
    _world.Get<TowerSlotComponent>(_entity);
  }

  // A pointer release that either ended a drag or was a plain tap.
  PointerEventData Release(bool dragged) {
    PointerEventData data;
    data.Dragged = dragged;
    return data;
  }

  // Stands in for the tutorial: it allows one object name and records each name it was asked
  // about. With Allowed left empty it refuses the slots used here.
  class Gate : public ITapGate {
   public:
    bool AllowTapForObject(const std::string& name) override {
      Asked.push_back(name);
      return name == Allowed;
    }
    std::string Allowed;
    std::vector<std::string> Asked;
  };

  World _world;
  Scene _scene;
  std::shared_ptr<SceneObject> _object;
  TowerSlot* _slot = nullptr;
  Entity _entity;
};

TEST_F(TowerSlotViewTest, ATapMarksTheLinkedSlot) {
  // Linking gives the view the entity that its taps mark; no gate is set here, so the tap goes
  // through.
  _slot->InitializeEntity(_entity);
  _slot->OnPointerUp(Release(false));
  EXPECT_TRUE(_world.Has<TowerSlotClickEvent>(_entity));
}

// Goes through three reasons for a tap to be ignored, each set up so that it alone can stop the
// mark.
TEST_F(TowerSlotViewTest, ADragADeadSlotOrARefusingTutorialMarkNothing) {
  _slot->InitializeEntity(_entity);
  // No gate is set yet, so the drag flag is the only thing that can hold this one back.
  _slot->OnPointerUp(Release(true));
  EXPECT_FALSE(_world.Has<TowerSlotClickEvent>(_entity));

  Gate gate;
  gate.Allowed = "BattleButton";
  _slot->InitManager(&gate);
  _slot->OnClick();
  // The gate is asked once, with the name of the marker object.
  EXPECT_EQ(gate.Asked, std::vector<std::string>{"HeroSlot2"});
  EXPECT_FALSE(_world.Has<TowerSlotClickEvent>(_entity));
  // The gate now lets the tap pass, which leaves the destroyed entity as the reason for nothing to
  // happen.
  gate.Allowed = "HeroSlot2";
  _world.Destroy(_entity);
  _slot->OnClick();
  // The count also shows that the tap did not make a new entity to carry the event.
  EXPECT_EQ(_world.EntityCount(), 0u);
}

TEST_F(TowerSlotViewTest, TheMarkerTakesTheColoursOfItsState) {
  _slot->InitializeEntity(_entity);
  _slot->Select(true);
  // The checks switch between shape 0 and shape 1, so painting just one of them would fail the
  // test.
  EXPECT_EQ(_object->Shapes[1].Color, _slot->SelectColor);
  _slot->Select(false);
  EXPECT_EQ(_object->Shapes[0].Color, _slot->DefaultColor);
  _slot->SetEmpty();
  EXPECT_EQ(_object->Shapes[1].Color, _slot->EmptyColor);
}

TEST_F(TowerSlotViewTest, WithoutAMarkerColoursChangeNothing) {
  std::shared_ptr<SceneObject> bare = _scene.CreateObject("Bare");
  auto& slot = bare->AddBehaviour<TowerSlot>();
  // The object has no shapes at this moment, so the slot is linked without a marker.
  slot.InitializeEntity(_entity);
  bare->Shapes.resize(1);  // appears after the link: the marker was looked for at link time
  const glm::vec4 before = bare->Shapes[0].Color;
  slot.SetEmpty();
  EXPECT_EQ(bare->Shapes[0].Color, before);
}

TEST_F(TowerSlotViewTest, AnUnknownTowerIdResolvesToNone) {
  Log::StartCapture();
  BlueprintDictionary blueprints;
  blueprints.Add(std::make_shared<TowerBlueprint>("mortar", TowerType::Turret));
  _slot->TowerBlueprintId = "mortar";
  EXPECT_TRUE(_slot->ResolveBlueprint(blueprints));
  EXPECT_EQ(_slot->SlotComponent.TowerBlueprint->GetId(), "mortar");
  // A failed lookup has to clear the mortar found before; otherwise the slot would keep a tower
  // its id no longer names.
  _slot->TowerBlueprintId = "catapult";
  EXPECT_FALSE(_slot->ResolveBlueprint(blueprints));
  EXPECT_EQ(_slot->SlotComponent.TowerBlueprint, nullptr);
  // The scene-wide call returns the slots it could not resolve, here the single slot with the
  // unknown id.
  EXPECT_EQ(ResolveTowerSlotBlueprints(_scene, blueprints), std::vector<TowerSlot*>{_slot});
  Log::StopCapture();
}

// --- The fighter flag

TEST(TowerBlueprintBalanceTest, OnlyFightersBecomeBattleActors) {
  // The flag lives in the balance, and the blueprint passes it on as a tag when it creates the
  // entity, so both values are tried through the same path.
  World world;
  for (bool fighter : {true, false}) {
    auto balance = std::make_shared<HeroBalance>();
    balance->_isFighter = fighter;
    TowerBlueprint blueprint("tower", TowerType::Hero, balance, "view");
    EXPECT_EQ(blueprint.IsFighter(), fighter);
    EXPECT_EQ(world.Has<BattleActorTag>(blueprint.CreateEntity(world)), fighter);
    // The blueprint refers to the very balance object it was given, not to a copy.
    EXPECT_EQ(blueprint.Balance(), balance.get());
  }
}

}  // namespace
}  // namespace bulwark
