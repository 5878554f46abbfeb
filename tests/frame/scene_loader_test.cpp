// The built-in scene and views load and read well on a portrait screen; templates are copied
// as designed; every kind of broken scene or view file is refused with its file and path.
#include "frame/scene_loader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/storage/temp_folder.h"
#include "frame/character_animation.h"
#include "frame/prefab_view.h"
#include "frame/weapon.h"
#include "platform/scene/camera.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// Stands in for a behaviour of a library above the frame: takes any fields and keeps its name.
class StubBehaviour : public ClonableBehaviour<StubBehaviour> {
 public:
  // Set at registration, so that stubs of one C++ class can be counted by the behaviour name the
  // scene used.
  std::string TypeName;
};

void RegisterStub(BehaviourRegistry& registry, const std::string& name) {
  // The name is captured by value because the registry keeps this function and calls it after
  // RegisterStub has returned.
  registry.Register(name, [name](BehaviourContext& context) {
    // Visiting each field with an empty callback is how the stub accepts them all. A field that a
    // behaviour does not read is refused, as the FieldOnAFieldlessBehaviour case below shows.
    context.Fields().ForEachField([](const std::string&, const ContentValue&) {});
    auto stub = std::make_shared<StubBehaviour>();
    stub->TypeName = name;
    context.Object().AttachBehaviour(stub);
  });
}

// Registers CharacterAnimation, GunAudio, PrefabView and Weapon, the four names that the
// UnknownBehaviour case expects in its message.
BehaviourRegistry FrameRegistry() {
  BehaviourRegistry registry;
  RegisterFrameBehaviours(registry);
  return registry;
}

// The frame's behaviours and stand-ins for the town's and the battle's, which the built-in scene
// names.
BehaviourRegistry PackRegistry() {
  // A name that the built-in content uses but this registry lacks would make the whole pack fail
  // to load, so a new behaviour in the content needs its name in this list as well.
  BehaviourRegistry registry = FrameRegistry();
  for (const char* name : {"TowerSlot", "PubBuilding", "RestoreBuildingView", "RestoreBubbleGui",
                           "NavMeshAgent", "EffectLifetime"})
    RegisterStub(registry, name);
  return registry;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  // Parsing throws when the file cannot be read or is not JSON, which fails the calling test.
  return nlohmann::json::parse(in);
}

int CountStubs(const SceneObject& root, const std::string& type) {
  int count = 0;
  // The true includes inactive objects, so a part hidden at the start is counted too.
  for (auto* stub : root.GetBehavioursInChildren<StubBehaviour>(true))
    count += stub->TypeName == type ? 1 : 0;
  return count;
}

// Where on a 540 x 960 portrait screen (0..1 from the bottom left) a point appears.
glm::vec3 Viewport(const CameraFraming& framing, const glm::vec3& world) {
  Camera camera;
  // The aspect is width over height, 0.5625. The narrow side limits what fits, so points off to
  // the left or right are the first to leave the screen.
  camera.Aspect = 540.0f / 960.0f;
  camera.Position = framing.Position;
  camera.Rotation = framing.Rotation;
  camera.FieldOfView = framing.FieldOfView;
  return camera.WorldToViewportPoint(world);
}

bool OnScreen(const glm::vec3& viewport) {
  // A positive z means in front of the camera; without that check a point behind it could still
  // land between 0 and 1. The margin of 0.02 is about 11 pixels across and 19 up on a 540 x 960
  // screen.
  return viewport.z > 0 && viewport.x > 0.02f && viewport.x < 0.98f && viewport.y > 0.02f &&
         viewport.y < 0.98f;
}

class BuiltInScenePackTest : public ::testing::Test {
 protected:
  // The real content folder is loaded afresh for each test, so no test sees what another changed.
  void SetUp() override {
    _registry = PackRegistry();
    std::optional<ContentError> error =
        LoadScenePack(BULWARK_CONTENT_DIR, _registry, _views, _scene, _data);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the scene
    // data without checking the load again.
    ASSERT_FALSE(error) << error->Message();
  }

  BehaviourRegistry _registry;
  ViewLibrary _views;
  Scene _scene;
  SceneData _data;
};

TEST_F(BuiltInScenePackTest, EveryViewTheTowerContentNamesExistsAndIsAView) {
  // A set, because several towers may name the same view and each needs checking once.
  std::set<std::string> named;
  for (const auto& tower : ReadJson(fs::path(BULWARK_CONTENT_DIR) / "blueprints/towers.json")) {
    named.insert(tower["Prefab"].get<std::string>());
    const auto& balance = tower["Balance"];
    // The first promotion is a single object with one view, whereas the second and third are lists
    // of variants.
    named.insert(balance["HeroPromotion1"]["View"].get<std::string>());
    for (const char* stage : {"HeroPromotion2", "HeroPromotion3"}) {
      // A tower may lack the later promotions. The check comes first because reading an absent key
      // of a const object is not allowed.
      if (!balance.contains(stage)) continue;
      for (const auto& variant : balance[stage])
        named.insert(variant["View"].get<std::string>());
    }
  }
  auto turrets = ReadJson(fs::path(BULWARK_CONTENT_DIR) / "balance/background_turrets.json");
  for (const auto& look : turrets["PrefabLevels"])
    named.insert(look.get<std::string>());
  // Guards against an emptied list, which would let the loop above pass without having checked a
  // look.
  EXPECT_GE(turrets["PrefabLevels"].size(), 3u);

  for (const std::string& id : named) {
    const SceneObject* view = _views.Find(id);
    ASSERT_NE(view, nullptr) << id;
    EXPECT_NE(view->GetBehaviour<PrefabView>(), nullptr) << id;
    EXPECT_TRUE(view->Collider.has_value()) << id;
    EXPECT_FALSE(view->ActiveSelf()) << id << ": templates wait inactive";
  }
}

TEST_F(BuiltInScenePackTest, HeroesLookDifferentInEveryPromotionStage) {
  const char* stages[] = {"hero_cool_man", "hero_cool_man_demolisher", "hero_cool_man_gunner",
                          "hero_cool_man_bombardier", "hero_cool_man_commando"};
  // Equal looks collapse into one entry, so a set as large as the list of stages proves that every
  // two of them differ.
  std::set<std::vector<std::string>> looks;
  for (const char* id : stages) {
    const SceneObject* view = _views.Find(id);
    ASSERT_NE(view, nullptr) << id;
    std::vector<std::string> parts;
    for (const auto& child : view->Children())
      parts.push_back(child->Name());
    // The root's scale is part of the look: two stages with the same parts still differ if one is
    // larger. Colours are not compared, so a change of colour alone would not count.
    parts.push_back(std::to_string(view->Local.Scale.x));
    looks.insert(parts);
  }
  EXPECT_EQ(looks.size(), std::size(stages));
}

TEST_F(BuiltInScenePackTest, FightersDescribeTheirAnimationAndMuzzle) {
  const char* fighters[] = {"hero_assault_girl", "hero_cool_man", "hero_nailgun_girl",
                            "mob_walker",        "mob_runner",    "mob_brute",
                            "mob_crawler",       "mob_spitter",   "boss_butcher",
                            "boss_abomination",  "summon_soldier"};
  for (const char* id : fighters) {
    const auto* animation = _views.FindBehaviour<CharacterAnimation>(id);
    ASSERT_NE(animation, nullptr) << id;
    const AnimationDescription& d = animation->Description;
    ASSERT_FALSE(d.Attack.Events.empty()) << id;
    // The loader refuses events that are out of order, so the last one is the latest and checking
    // it covers the others.
    EXPECT_LE(d.Attack.Events.back(), d.Attack.Length) << id;
    EXPECT_GT(d.Hurt.Length, 0.0f) << id;
  }
  for (const char* id : {"mob_walker", "boss_butcher", "summon_soldier"})
    EXPECT_GT(_views.FindBehaviour<CharacterAnimation>(id)->Description.Death.Length, 0.0f) << id;
  // Shooters carry a weapon whose muzzle lies inside their own view.
  for (const char* id :
       {"hero_assault_girl", "turret_mortar", "background_turret_1", "mob_spitter"}) {
    const SceneObject* view = _views.Find(id);
    // Templates are inactive, so the search has to include inactive objects to reach a weapon on a
    // child.
    const Weapon* weapon = view->GetBehaviourInChildren<Weapon>(true);
    ASSERT_NE(weapon, nullptr) << id;
    // Origin is a weak pointer: it does not keep the muzzle alive, and lock gives null once the
    // muzzle's object is gone.
    auto origin = weapon->Origin.lock();
    ASSERT_NE(origin, nullptr) << id;
    // An origin outside the view would make copies of it fire from a place that does not move with
    // them.
    EXPECT_TRUE(origin->IsChildOf(*view)) << id;
  }
}

TEST_F(BuiltInScenePackTest, BossesAreLargerThanEveryMobAndMarked) {
  float largestMob = 0;
  for (const char* id : {"mob_walker", "mob_runner", "mob_brute", "mob_crawler", "mob_spitter"}) {
    const SceneObject* view = _views.Find(id);
    ASSERT_NE(view, nullptr) << id;
    // Size is judged by the ground area, width times depth, so a tall but thin mob does not count
    // as large.
    largestMob = std::max(largestMob, view->Collider->Size.x * view->Collider->Size.z);
    EXPECT_EQ(view->FindInChildren("BossCrown", true), nullptr) << id;
  }
  for (const char* id : {"boss_butcher", "boss_abomination"}) {
    const SceneObject* view = _views.Find(id);
    ASSERT_NE(view, nullptr) << id;
    // The bound is the largest of all five mobs, so the loop above has to finish before the bosses
    // are compared.
    EXPECT_GT(view->Collider->Size.x * view->Collider->Size.z, largestMob) << id;
    EXPECT_NE(view->FindInChildren("BossCrown", true), nullptr) << id;
  }
}

TEST_F(BuiltInScenePackTest, TheSceneHasItsSlotsStagesAndBuildings) {
  // The count covers the whole subtree, so slots nested deeper inside a container are included.
  EXPECT_EQ(CountStubs(*_data.PlayerTowersContainer, "TowerSlot"), 3);
  EXPECT_EQ(CountStubs(*_data.TurretsContainer, "TowerSlot"), 2);
  EXPECT_EQ(CountStubs(*_data.BackgroundTurretsContainer, "TowerSlot"), 5);
  for (const char* name : {"HeroSlot1", "HeroSlot2", "HeroSlot3", "TurretSlot1", "TurretSlot2",
                           "BackgroundSlot1", "BackgroundSlot5"}) {
    EXPECT_NE(_scene.FindByName(name), nullptr) << name;
  }
  EXPECT_EQ(_data.StageLevelsContainer->ChildCount(), 3u);
  for (const auto& stage : _data.StageLevelsContainer->Children())
    EXPECT_NE(stage->FindChild("HeroesPosition"), nullptr) << stage->Name();
  ASSERT_NE(_data.PubBuilding, nullptr);
  EXPECT_NE(_data.PubBuilding->FindChild("BuildStage"), nullptr);
  // The children are the building's parts, BuildStage among them, so adding or removing one in the
  // scene means changing this number.
  EXPECT_EQ(_data.PubBuilding->ChildCount(), 5u);
  EXPECT_TRUE(_data.PubBuilding->IsChildOf(*_data.TownContainer));
  EXPECT_EQ(CountStubs(*_data.TownContainer, "RestoreBuildingView"), 3);
  EXPECT_NE(_data.TownContainer->FindChild("Tent"), nullptr);
  // Volumes are there to be sampled, not tapped.
  EXPECT_FALSE(_data.SpawnCollider->Collider->Enabled);
  EXPECT_FALSE(_data.PlayerUnitSpawnCollider->Collider->Enabled);
}

TEST_F(BuiltInScenePackTest, BattleFramingPutsTheWallAtTheBottomAndTheSpawnAtTheTop) {
  const glm::vec3 wall = Viewport(_data.BattleCamera, _data.PlayerBaseWall->WorldPosition());
  const glm::vec3 spawn = Viewport(_data.BattleCamera, _data.SpawnCollider->WorldPosition());
  EXPECT_TRUE(OnScreen(wall));
  EXPECT_TRUE(OnScreen(spawn));
  // Heights count from the bottom, so the wall lies in the lowest 35 percent of the screen and the
  // spawn above 75 percent, which leaves the stretch between them for the fight.
  EXPECT_LT(wall.y, 0.35f);
  EXPECT_GT(spawn.y, 0.75f);
  // Both ends of the wall are on screen.
  for (float x : {-11.5f, 11.5f})
    EXPECT_TRUE(OnScreen(Viewport(_data.BattleCamera, {x, 1, 0})));
  // Each slot's centre is tested, not its outline, so a large view on a slot near the edge can
  // still reach past it.
  for (SceneObject* container :
       {_data.PlayerTowersContainer, _data.TurretsContainer, _data.BackgroundTurretsContainer}) {
    for (const auto& slot : container->Children())
      EXPECT_TRUE(OnScreen(Viewport(_data.BattleCamera, slot->WorldPosition()))) << slot->Name();
  }
}

TEST_F(BuiltInScenePackTest, TownFramingShowsTheTownAndNotTheBattlefield) {
  for (const auto& building : _data.TownContainer->Children()) {
    EXPECT_TRUE(OnScreen(Viewport(_data.TownCamera, building->WorldPosition())))
        << building->Name();
  }
  // Each camera is checked against the other's place: the town view must not show the wall, nor
  // the battle view the pub. Being behind the camera counts as not on screen.
  EXPECT_FALSE(OnScreen(Viewport(_data.TownCamera, _data.PlayerBaseWall->WorldPosition())));
  EXPECT_FALSE(OnScreen(Viewport(_data.BattleCamera, _data.PubBuilding->WorldPosition())));
}

// --- Templates and references

constexpr const char* kTemplateViews = R"({"Views": [
  {"Id": "gunner", "Scale": [2, 2, 2],
   "Shapes": [{"Type": "Capsule", "Color": "#ff000080", "Size": [1, 2, 1]}],
   "Collider": {"Type": "Sphere", "Radius": 0.5},
   "Children": [{"Name": "Muzzle", "Position": [0, 1, 1]}],
   "Behaviours": [{"Type": "PrefabView"}, {"Type": "Weapon", "Origin": "Muzzle", "Delay": 0.1}]},
  {"Id": "gunner_elite", "Template": "gunner",
   "Children": [{"Name": "Helmet", "Active": false}]}
]})";

TEST(SceneTemplateTest, ACopyKeepsTheTemplateAndAddsItsOwnParts) {
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  // The parser returns an error or nothing, so success is the empty result.
  ASSERT_FALSE(ParseViews(kTemplateViews, "views/test.json", registry, views));
  const SceneObject* elite = views.Find("gunner_elite");
  ASSERT_NE(elite, nullptr);
  EXPECT_EQ(views.SourceOf("gunner_elite"), "views/test.json");
  // The template's children come first and the entry's own are added after them, which is why
  // Muzzle is child 0 and Helmet child 1.
  ASSERT_EQ(elite->ChildCount(), 2u);
  EXPECT_EQ(elite->Child(0)->Name(), "Muzzle");
  EXPECT_EQ(elite->Child(1)->Name(), "Helmet");
  EXPECT_FALSE(elite->Child(1)->ActiveSelf());
  // The entry names no scale of its own, so the template's 2 is kept.
  EXPECT_EQ(elite->Local.Scale, glm::vec3(2.0f));
  ASSERT_EQ(elite->Shapes.size(), 1u);
  // The last two digits are the alpha: hexadecimal 80 is 128, so 128 / 255, about 0.5.
  EXPECT_EQ(elite->Shapes[0].Color, glm::vec4(1, 0, 0, 128.0f / 255.0f));
  // The copy's weapon fires from the copy's muzzle, not the template's.
  const Weapon* weapon = elite->GetBehaviour<Weapon>();
  ASSERT_NE(weapon, nullptr);
  // The reference has to be moved to the copied child of the same place. A plain copy of the
  // pointer would leave every gunner firing from the template's muzzle, which never moves.
  EXPECT_EQ(weapon->Origin.lock().get(), elite->Child(0));
  EXPECT_FLOAT_EQ(weapon->Delay, 0.1f);
}

TEST(SceneTemplateTest, SceneObjectsWakeInTheSceneWithTheirOwnPlacement) {
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  ASSERT_FALSE(ParseViews(kTemplateViews, "views/test.json", registry, views));
  const char* sceneText = R"({
    "Camera": {"Battle": {"Position": [0, 10, -5], "Rotation": [90, 0, 0], "FieldOfView": 30},
               "Town": {"Position": [1, 2, 3], "Rotation": [0, 0, 0], "FieldOfView": 40}},
    "Objects": [
      {"Name": "Towers", "Children": [
        {"Name": "Left", "Template": "gunner", "Position": [-3, 0, 0], "Scale": [1, 1, 1]}]},
      {"Name": "Hidden", "Active": false}
    ]})";
  Scene scene;
  SceneFramings framings;
  // The views are parsed first because the scene's Template fields look up ids that are already in
  // the library.
  ASSERT_FALSE(ParseScene(sceneText, "scene.json", registry, views, scene, framings));
  ASSERT_EQ(scene.Roots().size(), 2u);
  SceneObject* left = scene.FindByName("Left");
  ASSERT_NE(left, nullptr);
  // The template waits inactive, but an object made from it in a scene is active unless its entry
  // says otherwise.
  EXPECT_TRUE(left->ActiveInHierarchy());
  EXPECT_EQ(left->Local.Position, glm::vec3(-3, 0, 0));
  // A scale given in the entry replaces the template's: the result is 1, not 1 times 2.
  EXPECT_EQ(left->Local.Scale, glm::vec3(1));
  EXPECT_TRUE(left->GetBehaviour<PrefabView>()->IsEnabled());
  // A search without the second argument passes over inactive objects, so the object is there but
  // found only when they are asked for.
  EXPECT_EQ(scene.FindByName("Hidden"), nullptr);
  EXPECT_NE(scene.FindByName("Hidden", true), nullptr);
  EXPECT_EQ(framings.Town.Position, glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(framings.Town.FieldOfView, 40.0f);
  // A rotation of 90 degrees about x looks straight down.
  EXPECT_NEAR(glm::length(framings.Battle.Rotation * glm::vec3(0, 0, 1) - glm::vec3(0, -1, 0)),
              0.0f, 1e-5f);
  // The template itself is untouched and still asleep.
  EXPECT_FALSE(views.Find("gunner")->ActiveSelf());
  // The scene works on a copy. Had waking Left enabled the template's own behaviour, every later
  // copy would start from a changed template.
  EXPECT_FALSE(views.Find("gunner")->GetBehaviour<PrefabView>()->IsEnabled());
}

TEST(SceneTemplateTest, FieldsMayNameOnlyTheBehavioursOwnTree) {
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  // Muzzle does exist in the file, but in view a, which is no part of b's tree. A reference across
  // views would break once either was copied.
  std::optional<ContentError> error = ParseViews(R"({"Views": [
      {"Id": "a", "Children": [{"Name": "Muzzle"}]},
      {"Id": "b", "Behaviours": [{"Type": "Weapon", "Origin": "Muzzle"}]}]})",
                                                 "views/x.json", registry, views);
  ASSERT_TRUE(error);
  // Positions in the path count from 0, so view b, the second entry, is 1.
  EXPECT_EQ(error->Path, "/Views/1/Behaviours/0/Origin");
  EXPECT_EQ(error->Expected, "the name of b or of one of its descendants");
  // Nothing of the refused file was kept.
  EXPECT_EQ(views.Size(), 0u);
}

// --- Broken files

struct BrokenCase {
  // Also used as the suffix of the test's name, so it has to be unique and made of letters and
  // digits.
  std::string Name;
  bool IsScene;  // else a view file
  std::string Text;
  // The path of the refused value within the JSON document, with list positions from 0. It is
  // empty when the text cannot be parsed, as no value can be named then.
  std::string Path;
  // Compared word for word, so a changed message, a new field or a new behaviour type has to be
  // followed in the cases below.
  std::string Expected;
};

// Valid framings for the scene cases that test something else, so that the camera is not what gets
// refused.
const char* kCamera =
    R"("Camera": {"Battle": {"Position": [0, 1, 0], "Rotation": [0, 0, 0], "FieldOfView": 30},
                  "Town": {"Position": [0, 1, 0], "Rotation": [0, 0, 0], "FieldOfView": 30}})";

// Wraps the objects in a complete scene, which puts the first of them at /Objects/0.
std::string SceneWith(const std::string& objects) {
  return std::string("{") + kCamera + R"(, "Objects": [)" + objects + "]}";
}
// Wraps the entries in a view file, which puts the first of them at /Views/0.
std::string ViewsWith(const std::string& views) {
  return R"({"Views": [)" + views + "]}";
}

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFileTest, IsRefusedWithItsPath) {
  const BrokenCase& c = GetParam();
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  // One good view is loaded first. It gives the IdOfAnEarlierFile case an id to collide with, and
  // shows below that a refused file leaves earlier views alone.
  ASSERT_FALSE(ParseViews(ViewsWith(R"({"Id": "base", "Children": [{"Name": "Tip"}]})"),
                          "views/a.json", registry, views));
  Scene scene;
  SceneFramings framings;
  std::optional<ContentError> error =
      c.IsScene ? ParseScene(c.Text, "content/scene.json", registry, views, scene, framings)
                : ParseViews(c.Text, "content/views/b.json", registry, views);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, c.IsScene ? "content/scene.json" : "content/views/b.json");
  EXPECT_EQ(error->Path, c.Path);
  EXPECT_EQ(error->Expected, c.Expected);
  // A refused file changes nothing.
  EXPECT_TRUE(scene.Roots().empty());
  // The one view left is base; any from the refused file would raise the count.
  EXPECT_EQ(views.Size(), 1u);
}

// Two cases worked through. In NotJson the text is 13 characters long, so parsing fails where the
// 14th should be. In FireEventAfterTheClip the first time, 0.5, is fine and becomes the lower
// bound for the second; 1.5 lies beyond the clip's length of 1, so the path ends in /1 and the
// range reads 0.5 to 1. FireEventsOutOfOrder breaks the lower bound of the same range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"NotJson", true, "{\"Objects\": [", "", "valid JSON (parse error at byte 14)"},
        BrokenCase{"NoCamera", true, R"({"Objects": []})", "/Camera",
                   "an object, but the field is missing"},
        BrokenCase{"NoTownFraming", true,
                   R"({"Camera": {"Battle": {"Position": [0, 1, 0], "Rotation": [0, 0, 0],
                       "FieldOfView": 30}}, "Objects": []})",
                   "/Camera/Town", "an object, but the field is missing"},
        BrokenCase{"FlatFieldOfView", true,
                   R"({"Camera": {"Battle": {"Position": [0, 1, 0], "Rotation": [0, 0, 0],
                       "FieldOfView": 0}, "Town": {}}, "Objects": []})",
                   "/Camera/Battle/FieldOfView", "an angle greater than 0 and less than 180"},
        BrokenCase{"NamelessObject", true, SceneWith(R"({"Position": [0, 0, 0]})"),
                   "/Objects/0/Name", "a string, but the field is missing"},
        BrokenCase{"EmptyName", true, SceneWith(R"({"Name": ""})"), "/Objects/0/Name",
                   "a non-empty object name"},
        BrokenCase{"MistypedField", true, SceneWith(R"({"Name": "A", "Positon": [0, 0, 0]})"),
                   "/Objects/0/Positon",
                   "only the fields Name, Template, Active, Position, Rotation, Scale, Shapes, "
                   "Collider, Children, Behaviours"},
        BrokenCase{"ShortVector", true, SceneWith(R"({"Name": "A", "Position": [0, 1]})"),
                   "/Objects/0/Position", "an array of 3 numbers"},
        BrokenCase{"ZeroScale", true,
                   SceneWith(R"({"Name": "A", "Children": [{"Name": "B", "Scale": [1, 0, 1]}]})"),
                   "/Objects/0/Children/0/Scale", "an array of 3 numbers greater than 0"},
        BrokenCase{"ShortColour", true,
                   SceneWith(R"({"Name": "A", "Shapes": [{"Type": "Box", "Color": "#12345"}]})"),
                   "/Objects/0/Shapes/0/Color", "a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        BrokenCase{"ColourNotHex", true,
                   SceneWith(R"({"Name": "A", "Shapes": [{"Type": "Box", "Color": "#12g456"}]})"),
                   "/Objects/0/Shapes/0/Color",
                   "a colour \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits"},
        BrokenCase{"UnknownShape", true,
                   SceneWith(R"({"Name": "A", "Shapes": [{"Type": "Cone"}]})"),
                   "/Objects/0/Shapes/0/Type", "a shape type (one of Box, Sphere, Capsule, Quad)"},
        BrokenCase{"SphereWithSize", true,
                   SceneWith(R"({"Name": "A", "Collider": {"Type": "Sphere", "Size": [1, 1, 1]}})"),
                   "/Objects/0/Collider/Size", "only the fields Type, Center, Radius, Enabled"},
        BrokenCase{"FlatBox", true,
                   SceneWith(R"({"Name": "A", "Collider": {"Type": "Box", "Size": [1, 0, 1]}})"),
                   "/Objects/0/Collider/Size", "an array of 3 numbers greater than 0"},
        BrokenCase{"UnknownTemplate", true, SceneWith(R"({"Name": "A", "Template": "nope"})"),
                   "/Objects/0/Template", "the id of a view template defined before this entry"},
        BrokenCase{"UnknownBehaviour", true,
                   SceneWith(R"({"Name": "A", "Behaviours": [{"Type": "Spinner"}]})"),
                   "/Objects/0/Behaviours/0/Type",
                   "a behaviour type (one of CharacterAnimation, GunAudio, PrefabView, Weapon)"},
        BrokenCase{"FieldOnAFieldlessBehaviour", true,
                   SceneWith(R"({"Name": "A", "Behaviours": [{"Type": "PrefabView", "Id": 1}]})"),
                   "/Objects/0/Behaviours/0/Id", "only the fields Type"},
        BrokenCase{"ViewWithoutId", false, ViewsWith(R"({"Name": "x"})"), "/Views/0/Id",
                   "a string, but the field is missing"},
        BrokenCase{"ActiveOnAView", false, ViewsWith(R"({"Id": "x", "Active": true})"),
                   "/Views/0/Active",
                   "only the fields Id, Template, Position, Rotation, Scale, Shapes, Collider, "
                   "Children, Behaviours"},
        BrokenCase{"IdOfAnEarlierFile", false, ViewsWith(R"({"Id": "base"})"), "/Views/0/Id",
                   "a view id not used before (base is defined in views/a.json)"},
        BrokenCase{"IdTwiceInAFile", false, ViewsWith(R"({"Id": "x"}, {"Id": "x"})"), "/Views/1/Id",
                   "a view id not used before (x is defined in content/views/b.json)"},
        BrokenCase{"AttackWithoutFireEvent", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation",
                       "Attack": {"Length": 1, "FireEvents": []}}]})"),
                   "/Views/0/Behaviours/0/Attack/FireEvents", "at least one fire event time"},
        BrokenCase{"FireEventAfterTheClip", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation",
                       "Attack": {"Length": 1, "FireEvents": [0.5, 1.5]}}]})"),
                   "/Views/0/Behaviours/0/Attack/FireEvents/1",
                   "a time from 0.5 to the clip's Length 1"},
        BrokenCase{"FireEventsOutOfOrder", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation",
                       "Attack": {"Length": 1, "FireEvents": [0.6, 0.2]}}]})"),
                   "/Views/0/Behaviours/0/Attack/FireEvents/1",
                   "a time from 0.6 to the clip's Length 1"},
        BrokenCase{"NoAttackClip", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation"}]})"),
                   "/Views/0/Behaviours/0/Attack", "an object, but the field is missing"},
        BrokenCase{"DeathOfNoLength", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation",
                       "Attack": {"Length": 1, "FireEvents": [0.5]}, "Death": {"Length": 0}}]})"),
                   "/Views/0/Behaviours/0/Death/Length", "a number greater than 0"},
        BrokenCase{"LoudAttack", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "CharacterAnimation",
                       "Attack": {"Length": 1, "FireEvents": [0.5]}, "AttackVolume": 2}]})"),
                   "/Views/0/Behaviours/0/AttackVolume", "a volume from 0 to 1"},
        BrokenCase{"WeaponWithoutOrigin", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "Weapon"}]})"),
                   "/Views/0/Behaviours/0/Origin", "a string, but the field is missing"},
        BrokenCase{"NegativeDelay", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "Weapon", "Origin": "x",
                       "Delay": -1}]})"),
                   "/Views/0/Behaviours/0/Delay", "a number of at least 0"},
        BrokenCase{"GunWithAnUnknownSound", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "GunAudio",
                       "Reload": "rattle"}]})"),
                   "/Views/0/Behaviours/0/Reload", "a sound the game has (there is no \"rattle\")"},
        BrokenCase{"GunWithAStraySoundField", false,
                   ViewsWith(R"({"Id": "x", "Behaviours": [{"Type": "GunAudio", "Shoot": "shot"}]})"),
                   "/Views/0/Behaviours/0/Shoot", "only the fields Type, Shot, Reload"}),
    [](const auto& info) { return info.param.Name; });

// --- Binding and folders

TEST(BindSceneDataTest, NamesTheFirstMissingObject) {
  Scene scene;
  // The wall is found, so the error has to name the next object looked up, PlayerTowersContainer.
  scene.CreateObject("PlayerBaseWall");
  SceneData data;
  std::optional<ContentError> error = BindSceneData(scene, "content/scene.json", data);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(),
            "content/scene.json: /Objects: expected an object named PlayerTowersContainer");
  // The wall was in the scene, but the data stays untouched: a failed bind must not leave it half
  // filled.
  EXPECT_EQ(data.PlayerBaseWall, nullptr);
}

TEST(BindSceneDataTest, SpawnVolumesNeedBoxes) {
  Scene scene;
  // Objects up to and including SpawnCollider are made, none with a collider. The bind stops at
  // the check for its box, so nothing that is looked up later has to exist.
  for (std::string_view name :
       {SceneNames::PlayerBaseWall, SceneNames::PlayerTowersContainer, SceneNames::TurretsContainer,
        SceneNames::BackgroundTurretsContainer, SceneNames::SpawnCollider})
    scene.CreateObject(std::string(name));
  SceneData data;
  std::optional<ContentError> error = BindSceneData(scene, "scene.json", data);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Expected, "a box collider on the object named SpawnCollider");
}

// Without the towers' or the markers' views the game would start with heroes that have no look
// and never fire: such a pack is refused by the file's name.
class MissingViewFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MissingViewFileTest, StopsThePackWithTheFileName) {
  test_support::TempFolder temp;
  // With an empty path the copy below would go into a folder named content in the working
  // directory, so the test stops here.
  ASSERT_FALSE(temp.Path().empty());
  const fs::path pack = temp.Path() / "content";
  // The test works on a copy because it deletes a file, and the other tests read the original
  // folder.
  fs::copy(BULWARK_CONTENT_DIR, pack, fs::copy_options::recursive);
  fs::remove(pack / "views" / GetParam());
  // The full registry is used so that the absent file is the one fault in the pack. With an
  // unregistered behaviour the load could fail for another reason.
  BehaviourRegistry registry = PackRegistry();
  ViewLibrary views;
  Scene scene;
  SceneData data;
  std::optional<ContentError> error = LoadScenePack(pack, registry, views, scene, data);
  ASSERT_TRUE(error);
  // The error carries the full path inside the copied pack, not just the bare file name.
  EXPECT_EQ(error->File, (pack / "views" / GetParam()).string());
  EXPECT_EQ(error->Expected, "an existing file");
}

INSTANTIATE_TEST_SUITE_P(Files, MissingViewFileTest,
                         ::testing::Values("towers.json", "markers.json", "bullets.json"),
                         [](const auto& info) {
                           // Cut at the dot, which a test name may not hold: "towers.json" becomes
                           // "towers".
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(LoadViewsTest, AMissingFolderIsAnError) {
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  std::optional<ContentError> error =
      LoadViews(fs::path(BULWARK_CONTENT_DIR) / "no-such-folder", registry, views);
  ASSERT_TRUE(error);
  // An absent folder is refused rather than read as one without views, which would fail later and
  // far from the cause.
  EXPECT_EQ(error->Expected, "a folder of view files");
}

TEST(LoadViewsTest, FilesAreReadInNameOrderSoLaterOnesMayUseEarlierTemplates) {
  test_support::TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  const fs::path dir = temp.Path();
  // The child's file is written first, so loading in order of creation would meet the template too
  // late. Each stream is a temporary that closes at the end of its statement, so the text is on
  // disk before LoadViews reads it.
  std::ofstream(dir / "b.json") << ViewsWith(R"({"Id": "child", "Template": "parent"})");
  std::ofstream(dir / "a.json") << ViewsWith(R"({"Id": "parent"})");
  // This text is not JSON, so the load succeeds only if files of other kinds are passed over.
  std::ofstream(dir / "notes.txt") << "not a view file";
  BehaviourRegistry registry = FrameRegistry();
  ViewLibrary views;
  std::optional<ContentError> error = LoadViews(dir, registry, views);
  // The message is read only when the check fails, and there is an error to read it from then.
  EXPECT_FALSE(error) << error->Message();
  EXPECT_EQ(views.Size(), 2u);
}

}  // namespace
}  // namespace bulwark
