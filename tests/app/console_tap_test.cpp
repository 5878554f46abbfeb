// Taps and clicks from the console reach scene objects through the camera and the pointer
// routing, as a finger on the window would; the session loads the scene and frames the camera.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/storage/temp_folder.h"
#include "app/console.h"
#include "app/game_session.h"
#include "frame/buff_components.h"
#include "frame/singleton_components.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Sends taps by name and clicks by pixel through a running session and checks which scene object
// takes them, or which error comes back. Start builds the session and console over a given content
// folder. The ordinary tests use the built-in content and look at the answer, the click event on
// the slot's entity or the camera. The broken content tests copy that content, spoil one value,
// call Start again and compare the exit code and message left in the shared error.
class ConsoleTapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(BULWARK_CONTENT_DIR)); }

  // False means either that the session could not be created, with the reason in _error, or that
  // one of the two opening commands was refused. In the first case _console stays null, so Run
  // must not be called. The data folder is the same for each call, so the old session is let go
  // before the next one is created.
  bool Start(const fs::path& content) {
    _console.reset();
    _session.reset();
    SessionOptions options;
    options.DataDir = _data.Path() / "data";
    options.ContentDir = content;
    options.Seed = 7;
    options.LogToStderr = false;
    _session = GameSession::Create(options, &_error);
    if (_session == nullptr) return false;
    _console = std::make_unique<Console>(*_session);
    // A fresh game's privacy panel and tutorial would take the taps these tests make.
    return Run("tap GdprAcceptButton")["ok"] == true && Run("tutorial skip")["ok"] == true;
  }

  void TearDown() override {
    _console.reset();
    _session.reset();
  }

  Json Run(const std::string& line) { return _console->Execute(line); }

  // Where a world point shows in the window: pixels, y down from the top.
  glm::vec2 WindowPoint(const glm::vec3& world) {
    // The camera counts y up from the bottom and the window counts it down from the top, hence the
    // flip: in a window 960 high, a camera y of 260 becomes 700.
    glm::vec3 screen = _session->MainCamera().WorldToScreenPoint(
        world, {GameSession::WindowWidth, GameSession::WindowHeight});
    return {screen.x, GameSession::WindowHeight - screen.y};
  }

  // The entity the slot system linked to the slot view of this name.
  Entity SlotEntity(const std::string& name) {
    return _session->GetGame().TowerSlotSystem->GetEntity(name);
  }

  // Raises the castle so that every slot marker shows from the next step on.
  void UnlockEverySlot() {
    Game& game = _session->GetGame();
    World& world = game.GetWorld();
    // The level is written straight into the component, so the update event is put on a new entity
    // by hand, and the step lets the systems act on both.
    world.Get<CastleLevel>(game.SingletonEntity).SetValue(5);
    world.Get<CastleStatsUpdateEvent>(world.NewEntity());
    ASSERT_EQ(Run("step")["ok"], true);
  }

  test_support::TempFolder _data;
  SessionError _error;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Console> _console;
};

TEST_F(ConsoleTapTest, TapHeroSlotReachesTheSlotsBehaviour) {
  Entity slot = SlotEntity("HeroSlot1");
  Json answer = Run("tap HeroSlot1");
  EXPECT_EQ(answer, (Json{{"ok", true}, {"hit", "HeroSlot1"}}));
  // Checked with no step in between: the tap itself puts the event on the slot's entity.
  EXPECT_TRUE(_session->GetGame().GetWorld().Has<TowerSlotClickEvent>(slot));
}

TEST_F(ConsoleTapTest, ClickCountsWindowRowsFromTheTop) {
  UnlockEverySlot();
  Entity slot = SlotEntity("HeroSlot3");
  SceneObject* marker = _session->GetScene().FindByName("HeroSlot3");
  glm::vec2 at = WindowPoint(marker->TransformPoint(marker->Collider->Center));
  // Keeps the two clicks apart. At a y of 700 the mirrored one goes to 260, but near the middle
  // row, 480, both could land on the same marker.
  ASSERT_GT(at.y, GameSession::WindowHeight / 2) << "the slots stand in the lower half";

  // The same column counted from the bottom lands in the empty upper half.
  Json mirrored =
      Run("click " + std::to_string(at.x) + " " + std::to_string(GameSession::WindowHeight - at.y));
  EXPECT_EQ(mirrored["ok"], false);
  // The mirrored click comes first, since after the proper one the event would be there anyway.
  EXPECT_FALSE(_session->GetGame().GetWorld().Has<TowerSlotClickEvent>(slot));

  Json answer = Run("click " + std::to_string(at.x) + " " + std::to_string(at.y));
  EXPECT_EQ(answer, (Json{{"ok", true}, {"hit", "HeroSlot3"}}));
  EXPECT_TRUE(_session->GetGame().GetWorld().Has<TowerSlotClickEvent>(slot));
}

struct RefusedCase {
  std::string Name;
  std::string Command;
  std::string Error;
};

class ConsoleRefusedTapTest : public ConsoleTapTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ConsoleRefusedTapTest, AnswersWhyNothingTookIt) {
  EXPECT_EQ(Run(GetParam().Command), (Json{{"ok", false}, {"error", GetParam().Error}}));
}

// The cases stop at different stages. Bad arguments give the usage line, and a point off the
// window is refused with the window's size. A name is looked up among active objects only, so the
// inactive CastleStage2 gets the same answer as a name that does not exist. Tent is found but lies
// out of the battle camera's view, and CastleStage1 is found and in view but has no collider to
// hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleRefusedTapTest,
    ::testing::Values(
        RefusedCase{"EmptySkyAtTheTop", "click 270 30", "nothing there takes a tap"},
        RefusedCase{"EmptyField", "click 270 300", "nothing there takes a tap"},
        RefusedCase{"TheCastleHasNoCollider", "tap CastleStage1", "nothing there takes a tap"},
        RefusedCase{"OutsideTheWindow", "click 541 10", "the point is outside the 540x960 window"},
        RefusedCase{"AboveTheWindow", "click 10 -1", "the point is outside the 540x960 window"},
        RefusedCase{"NotANumber", "click 10 abc",
                    "usage: click X Y (window pixels, y down from the top)"},
        RefusedCase{"NoSuchObject", "tap Catapult", "no active object named Catapult"},
        RefusedCase{"InactiveObject", "tap CastleStage2", "no active object named CastleStage2"},
        RefusedCase{"OutOfTheBattleFraming", "tap Tent", "Tent is not on the screen"},
        RefusedCase{"NoName", "tap", "usage: tap NAME"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(ConsoleTapTest, TheWallStopsAClickButTakesNothing) {
  // The markers have to show, so that the first click truly falls between two of them and the
  // turret slot's can take the second.
  UnlockEverySlot();
  // Between two slots, on the wall's front face: the wall is the nearest collider.
  glm::vec2 at = WindowPoint({-8.3f, 0.5f, 0.5f});
  EXPECT_EQ(Run("click " + std::to_string(at.x) + " " + std::to_string(at.y)),
            (Json{{"ok", false}, {"error", "nothing there takes a tap"}}));
  // A little higher, the turret slot's marker on top of the wall takes it.
  at = WindowPoint(_session->GetScene().FindByName("TurretSlot1")->WorldPosition() +
                   glm::vec3(0, 0.3f, 0));
  EXPECT_EQ(Run("click " + std::to_string(at.x) + " " + std::to_string(at.y)),
            (Json{{"ok", true}, {"hit", "TurretSlot1"}}));
}

TEST_F(ConsoleTapTest, TheCameraFollowsTheModeSoTheTownCanBeTapped) {
  const SceneData& scene = _session->GetGame().SceneData;
  EXPECT_EQ(_session->MainCamera().Position, scene.BattleCamera.Position);
  EXPECT_FLOAT_EQ(_session->MainCamera().FieldOfView, scene.BattleCamera.FieldOfView);

  EXPECT_EQ(Run("mode Town")["ok"], true);
  // The camera glides there in half a second.
  EXPECT_EQ(Run("wait 0.6")["ok"], true);
  // Compared exactly: after 0.6 seconds the glide must have ended on the scene's own position, not
  // merely close to it.
  EXPECT_EQ(_session->MainCamera().Position, scene.TownCamera.Position);
  EXPECT_EQ(Run("tap PubBuilding"), (Json{{"ok", true}, {"hit", "PubBuilding"}}));
  EXPECT_EQ(Run("tap Tent"), (Json{{"ok", true}, {"hit", "Tent"}}));
  EXPECT_EQ(Run("tap HeroSlot1")["ok"], false);

  EXPECT_EQ(Run("mode PrepareBattle")["ok"], true);
  EXPECT_EQ(Run("wait 0.6")["ok"], true);
  EXPECT_EQ(_session->MainCamera().Position, scene.BattleCamera.Position);
}

TEST_F(ConsoleTapTest, TheFirstHeroSlotHoldsItsHeroFromTheStart) {
  const TowerSlot* slot = _session->GetScene().FindByName("HeroSlot1")->GetBehaviour<TowerSlot>();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->SlotComponent.TowerBlueprint,
            _session->GetGame().Blueprints.FindAs<TowerBlueprint>("assault_girl"));
  // Without this, a blueprint missing on both sides would compare equal above and pass.
  EXPECT_NE(slot->SlotComponent.TowerBlueprint, nullptr);
}

struct BrokenSceneCase {
  std::string Name;
  std::function<void(nlohmann::json&)> Break;
  std::string Message;  // after the pack folder
};

class BrokenSceneStartTest : public ConsoleTapTest,
                             public ::testing::WithParamInterface<BrokenSceneCase> {};

TEST_P(BrokenSceneStartTest, StopsTheStartWithTheFileAndWhy) {
  // SetUp has already started a game on the good content; the spoiled copy lies beside that game's
  // data in the temporary folder, and the built-in content stays as it is.
  fs::path pack = _data.Path() / "pack";
  fs::copy(BULWARK_CONTENT_DIR, pack, fs::copy_options::recursive);
  // Plain json sorts object keys when written back, but arrays keep their order, so an index in an
  // expected path still points at the same object.
  nlohmann::json scene;
  {
    std::ifstream in(pack / "scene.json");
    scene = nlohmann::json::parse(in);
  }
  GetParam().Break(scene);
  // The unnamed stream closes at the end of this statement, so the file is complete before Start
  // reads it.
  std::ofstream(pack / "scene.json") << scene.dump(2);

  EXPECT_FALSE(Start(pack));
  // Start also returns false when an opening command is refused; the code and message show that it
  // was the scene that stopped it.
  EXPECT_EQ(_error.ExitCode, 2);
  EXPECT_EQ(_error.Message, (pack / "scene.json").string() + ": " + GetParam().Message);
}

// Looks through one array only, not into Children, so a nested object takes one call per level.
// The result refers into the scene, so edits to it are written out; a missing name throws, since
// otherwise nothing would be broken.
nlohmann::json& Named(nlohmann::json& objects, const std::string& name) {
  for (auto& object : objects) {
    if (object["Name"] == name) return object;
  }
  throw std::runtime_error("no object " + name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneStartTest,
    ::testing::Values(
        BrokenSceneCase{
            "UnknownBehaviour",
            [](nlohmann::json& scene) {
              // Replaces the whole list with one behaviour, which is why the error points at index
              // 0.
              scene["Objects"][1]["Behaviours"] = {{{"Type", "Trebuchet"}}};
            },
            "/Objects/1/Behaviours/0/Type: expected a behaviour type (one of "
            "CharacterAnimation, DebugObject, EffectLifetime, GunAudio, NavMeshAgent, PrefabView, "
            "PubBuilding, "
            "RestoreBubbleGui, RestoreBuildingView, TowerSlot, Weapon)"},
        BrokenSceneCase{"UnknownTower",
                        [](nlohmann::json& scene) {
                          nlohmann::json& towers = Named(scene["Objects"], "PlayerTowersContainer");
                          Named(towers["Children"],
                                "HeroSlot1")["Behaviours"][0]["TowerBlueprint"] = "catapult";
                        },
                        "expected a tower blueprint for slot HeroSlot1 (none is named catapult)"},
        BrokenSceneCase{"NoWall",
                        [](nlohmann::json& scene) {
                          // Renaming the wall leaves no entry to blame, so the error points at the
                          // whole Objects array.
                          Named(scene["Objects"], "PlayerBaseWall")["Name"] = "Wall";
                        },
                        "/Objects: expected an object named PlayerBaseWall"}),
    [](const auto& info) { return info.param.Name; });

// A tower that shares its attack over two shots fires one at each fire event of its clip: a clip
// with one fire event would deal half the damage the tower's numbers promise.
TEST_F(ConsoleTapTest, ATowerWithFewerFireEventsThanShotsStopsTheStart) {
  fs::path pack = _data.Path() / "pack";
  fs::copy(BULWARK_CONTENT_DIR, pack, fs::copy_options::recursive);
  nlohmann::json views;
  {
    std::ifstream in(pack / "views" / "towers.json");
    views = nlohmann::json::parse(in);
  }
  size_t index = 0;
  // The positions are searched for and kept, because the expected message spells them out in its
  // path. A loop that finds nothing ends at the size, which the assertion after it catches.
  for (; index < views["Views"].size(); ++index) {
    if (views["Views"][index]["Id"] == "hero_nailgun_girl") break;
  }
  ASSERT_LT(index, views["Views"].size());
  nlohmann::json& behaviours = views["Views"][index]["Behaviours"];
  size_t animation = 0;
  for (; animation < behaviours.size(); ++animation) {
    if (behaviours[animation]["Type"] == "CharacterAnimation") break;
  }
  ASSERT_LT(animation, behaviours.size());
  // One fire event against the two shots of nailgun_girl, the smallest shortfall that must be
  // refused.
  behaviours[animation]["Attack"]["FireEvents"] = {0.15};
  std::ofstream(pack / "views" / "towers.json") << views.dump(2);

  EXPECT_FALSE(Start(pack));
  EXPECT_EQ(_error.ExitCode, 2);
  EXPECT_EQ(_error.Message,
            (pack / "views" / "towers.json").string() + ": /Views/" + std::to_string(index) +
                "/Behaviours/" + std::to_string(animation) +
                "/Attack/FireEvents: expected at least 2 fire events in the attack clip of view "
                "hero_nailgun_girl: tower nailgun_girl fires 2 shots per attack, one at each fire "
                "event (1 found)");
}

}  // namespace
}  // namespace bulwark
