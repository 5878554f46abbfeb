// The console's town commands: each answers what its button or window would do, refuses what no
// button offers with the reason, and the state reports the town.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_session.h"
#include "console_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/singleton_components.h"
#include "town/game_service.h"
#include "town/tower_settings_system.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui.h"
#include "ui/main_screen.h"
#include "ui/restore_bubble_look.h"
#include "town/restore_bubble_gui.h"
#include "town/restore_building_view.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/image.h"
#include "platform/ui/canvas.h"
#include <algorithm>
#include "ui/strings.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A purchase's answer without its price, which the balance decides.
Json WithoutPrice(Json answer) {
  // The answer is taken by value, so the caller's copy keeps its price. Erasing a key that is not
  // there does nothing, so answers without a price pass through unchanged.
  answer.erase("price");
  return answer;
}

// Key order is part of the comparison: ordered_json keeps members in insertion order and compares
// them in that order, so a refusal must list ok, result and reason in this sequence. Here ok stays
// true because the command itself was understood; result says that the town turned it down.
Json Refused(const char* reason) {
  return Json{{"ok", true}, {"result", false}, {"reason", reason}};
}

// Compared with purchase answers after WithoutPrice has run. An answer that carries anything
// beyond these two members, a reason for instance, does not match.
const Json Bought = Json{{"ok", true}, {"result", true}};

// Runs commands against a live session and can also write the world's components directly. Such
// writes are seen by the very next command or State() call, whereas bought castle levels, heroes,
// turrets and buildings are checked only after a Run("step").
class ConsoleTownTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleTownTest() : ConsoleSessionTest(11) {}

  World& GameWorld() { return _session->GetGame().GetWorld(); }

  // Overwrites the amount instead of adding to it, so a test can set the exact balance it needs,
  // zero included, whatever the game started with.
  void SetResource(const char* id, int64_t amount) {
    Entity entity = _session->GetGame().ResourceSystem->GetResourceEntity(id);
    GameWorld().Get<Resource>(entity).Amount = amount;
  }
  // The wave is a component of the game's one singleton entity. Setting it does not play any
  // waves; it only changes the number that conditions such as a ruin's unlocking read.
  void SetWave(int32_t wave) {
    GameWorld().Get<Wave>(_session->GetGame().SingletonEntity).Value = wave;
  }
  // The price bubble on show, if any.
  RestoreBubbleGui* ShownBubble() {
    // A bubble that is fading out already answers false to IsShown while its object is still
    // active, so it is not found here. A test that follows a bubble through its closing has to
    // keep the pointer from before.
    for (RestoreBubbleGui* bubble :
         _session->GetGui().MarkersContainer().GetBehavioursInChildren<RestoreBubbleGui>()) {
      if (bubble->IsShown()) return bubble;
    }
    return nullptr;
  }

};

// One command that must be rejected as a command, with ok false and an error text, as opposed to a
// valid purchase the town refuses with result false.
struct RefusedCase {
  // Becomes the suffix of the generated test's name, so it must be unique among the cases and hold
  // only letters, digits and underscores.
  std::string Name;
  std::string Command;
  // Compared as a whole, not searched for, so rewording an error in the console needs the same
  // change here.
  std::string Error;
};

class ConsoleTownRefusedTest : public ConsoleTownTest,
                               public ::testing::WithParamInterface<RefusedCase> {};

// Runs one bad command and checks the exact error, then steps once before reading the state again,
// since a purchase queued by mistake would show up only when the step carries it out.
TEST_P(ConsoleTownRefusedTest, SaysWhyAndChangesNothing) {
  // With plenty of Soft, a shortage cannot be what keeps the state unchanged.
  SetResource(ResourceIds::Soft, 1'000'000);
  Json before = State();
  EXPECT_EQ(Run(GetParam().Command), (Json{{"ok", false}, {"error", GetParam().Error}}));
  Run("step");
  Json after = State();
  // Keys must be spelled as the state spells them: indexing a non-const Json with an absent key
  // adds a null, and two nulls compare equal.
  for (const char* key : {"resources", "towers", "settings", "talents", "buildings", "castle"}) {
    EXPECT_EQ(after[key], before[key]) << key;
  }
}

// The answer to every buy command here whose shape is wrong: no subject, an unknown subject, a
// missing or a surplus argument. A well-formed command with an unknown name gets an error of its
// own instead.
const char* const kBuyUsage =
    "usage: buy castle|turrets|pub | buy talent NAME | buy hero BLUEPRINT_ID SLOT_ID | "
    "buy offer cups|bolts|talents";

// The cases go from the command's shape to its names and then to what the slot allows. For
// example, "buy hero mortar HeroSlot1" has the right shape, a known tower and a known slot, and
// fails only because the slot does not take mortar. The HeroSlot2 case relies on a new session's
// castle being at level 1. Talent names are case-sensitive, hence the lower-case case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleTownRefusedTest,
    ::testing::Values(
        RefusedCase{"BuyNothing", "buy", kBuyUsage},
        RefusedCase{"BuyWhat", "buy catapult", kBuyUsage},
        RefusedCase{"CastleWithAnArgument", "buy castle 2", kBuyUsage},
        RefusedCase{"TalentWithoutName", "buy talent", kBuyUsage},
        RefusedCase{"UnknownTalent", "buy talent Flying",
                    "unknown talent: Flying (one of BonusGold, BonusExperience, "
                    "EnergyRegeneration, HeroCooldowns, BackgroundTurretsDamage, "
                    "BackgroundTurretsSpeed, HeroesDamage, CastleDefense, SummonedUnitsDamage, "
                    "SummonedUnitsDefense)"},
        RefusedCase{"TalentInLowerCase", "buy talent bonusgold",
                    "unknown talent: bonusgold (one of BonusGold, BonusExperience, "
                    "EnergyRegeneration, HeroCooldowns, BackgroundTurretsDamage, "
                    "BackgroundTurretsSpeed, HeroesDamage, CastleDefense, SummonedUnitsDamage, "
                    "SummonedUnitsDefense)"},
        RefusedCase{"HeroWithoutSlot", "buy hero cool_man", kBuyUsage},
        RefusedCase{"UnknownHero", "buy hero catapult HeroSlot1", "unknown tower: catapult"},
        RefusedCase{"HeroIntoUnknownSlot", "buy hero cool_man HeroSlot9",
                    "unknown slot: HeroSlot9"},
        RefusedCase{"HeroIntoABackgroundSlot", "buy hero cool_man BackgroundSlot1",
                    "slot BackgroundSlot1 holds background turrets, which come with buy turrets"},
        RefusedCase{"TurretIntoAHeroSlot", "buy hero mortar HeroSlot1",
                    "slot HeroSlot1 does not take mortar"},
        RefusedCase{"HeroIntoALockedSlot", "buy hero cool_man HeroSlot2",
                    "slot HeroSlot2 opens at castle level 2"},
        RefusedCase{"EquipWithoutTower", "equip HeroSlot1",
                    "usage: equip SLOT_ID BLUEPRINT_ID|none"},
        RefusedCase{"EquipUnknownSlot", "equip HeroSlot9 assault_girl", "unknown slot: HeroSlot9"},
        RefusedCase{"EquipUnknownTower", "equip HeroSlot1 catapult", "unknown tower: catapult"},
        RefusedCase{"EquipATowerNotOwned", "equip HeroSlot1 cool_man",
                    "cool_man is not owned yet (buy hero cool_man HeroSlot1)"},
        RefusedCase{"EquipABackgroundSlot", "equip BackgroundSlot1 none",
                    "slot BackgroundSlot1 holds background turrets, which come with buy turrets"},
        RefusedCase{"RestoreWithoutBuilding", "restore", "usage: restore BUILDING_ID"},
        RefusedCase{"RestoreUnknownBuilding", "restore Castle", "unknown building: Castle"},
        RefusedCase{"UpgradeARuin", "upgrade-building Tent", "Tent is a ruin; restore it first"}),
    [](const auto& info) { return info.param.Name; });

// In battle the town commands fail as commands, with ok false, before any question of price or
// slot. Soft is filled up first so that a shortage could not explain a refusal.
TEST_F(ConsoleTownTest, TheTownIsClosedDuringABattle) {
  SetResource(ResourceIds::Soft, 1'000'000);
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  // One command for each kind of town action: castle, turrets, equipment and buildings. The slot
  // and building named are valid, so the battle is the one thing in the way.
  for (const char* command :
       {"buy castle", "buy turrets", "equip HeroSlot1 none", "restore Tent"}) {
    EXPECT_EQ(Run(command),
              (Json{{"ok", false}, {"error", "the town cannot be used during a battle"}}))
        << command;
  }
}

// No resource is set here: what a new session holds must not cover a castle upgrade or a talent,
// and this test relies on that.
TEST_F(ConsoleTownTest, APurchaseShortOfSoftAnswersFalseAndShowsTheMessage) {
  EXPECT_EQ(WithoutPrice(Run("buy castle")), Refused("not_enough_soft"));
  EXPECT_EQ(WithoutPrice(Run("buy talent BonusGold")), Refused("not_enough_talent_points"));
  Json state = State();
  EXPECT_EQ(state["castle"], 1);
  // The messages are listed in the order they were raised, and they are there without a step.
  // Missing Soft has a message of its own, while missing talent points use the common one.
  EXPECT_EQ(state["messages"], (Json{"NotEnoughSoftMessage", "CommonMessage"}));
}

// Follows one hero through purchase, a second purchase that raises its level, a move to another
// slot and removal. The castle has to be raised first because HeroSlot2 opens at castle level 2.
TEST_F(ConsoleTownTest, AHeroBoughtForAnEmptySlotStandsInItAndMovesWhenEquippedElsewhere) {
  SetResource(ResourceIds::Soft, 1'000'000);
  EXPECT_EQ(WithoutPrice(Run("buy castle")), Bought);
  // The castle upgrade takes effect in the step. Without it the castle would still be at level 1
  // and HeroSlot2 would refuse the hero.
  Run("step");
  EXPECT_EQ(State()["castle"], 2);

  EXPECT_EQ(WithoutPrice(Run("buy hero cool_man HeroSlot2")), Bought);
  // Its purchase waits for the step: a second one is not sold.
  EXPECT_EQ(Run("buy hero cool_man HeroSlot2"), Refused("pending"));
  Run("step");
  Json state = State();
  EXPECT_EQ(state["towers"]["HeroSlot2"], "cool_man");
  EXPECT_EQ(state["settings"]["cool_man"], (Json{{"level", 1}, {"open", true}}));

  // Buying a hero that is already owned raises its level from 1 to 2. The equip follows before any
  // step, so one step has to carry out both the upgrade and the move.
  EXPECT_EQ(WithoutPrice(Run("buy hero cool_man HeroSlot2")), Bought);
  EXPECT_EQ(Run("equip HeroSlot1 cool_man"), (Json{{"ok", true}, {"result", true}}));
  Run("step");
  state = State();
  EXPECT_EQ(state["towers"]["HeroSlot1"], "cool_man");
  // Equipping moves the hero and does not copy it: its former slot must read null.
  EXPECT_EQ(state["towers"]["HeroSlot2"], nullptr);
  EXPECT_EQ(state["settings"]["cool_man"]["level"], 2);
  // The hero stands on its new slot under its own name.
  ASSERT_NE(_session->GetScene().FindByName("cool_man"), nullptr);
  // The object must stand exactly where the slot's marker is, so the move is checked in the scene
  // and not just in the reported state. The assertion above keeps a missing hero from being
  // dereferenced.
  EXPECT_EQ(_session->GetScene().FindByName("cool_man")->WorldPosition(),
            _session->GetScene().FindByName("HeroSlot1")->WorldPosition());
  EXPECT_EQ(_session->GetScene().FindByName("assault_girl"), nullptr);

  // The word none takes the slot's tower out; the slot then reports null, as one that was never
  // filled would.
  EXPECT_EQ(Run("equip HeroSlot1 none"), (Json{{"ok", true}, {"result", true}}));
  Run("step");
  EXPECT_EQ(State()["towers"]["HeroSlot1"], nullptr);
}

// Buys one level normally, then jumps to the highest level by writing the progress directly, so
// the test does not depend on how many levels the balance defines.
TEST_F(ConsoleTownTest, TurretsAreNotSoldPastTheirHighestLevel) {
  SetResource(ResourceIds::Soft, 1'000'000);
  EXPECT_EQ(WithoutPrice(Run("buy turrets")), Bought);
  Run("step");
  EXPECT_EQ(State()["turretsLevel"], 2);
  EXPECT_EQ(State()["towers"]["BackgroundSlot1"], "ballista");

  Game& game = _session->GetGame();
  const int32_t maxLevel = game.gameConfiguration.BalanceContainer.BackgroundTurretBalance.MaxLevel;
  // The town's turret level reads one above the ballista's own Level here, so maxLevel - 1 is
  // reported as maxLevel. The assertion after it guards this relation; if it changed, the refusal
  // below would be testing another level.
  game.TowerSettingsSystem->GetCharacterProgress("ballista")->Level = maxLevel - 1;
  ASSERT_EQ(State()["turretsLevel"], maxLevel);
  EXPECT_EQ(WithoutPrice(Run("buy turrets")), Refused("max_level"));
  // Only the first purchase was paid for, at the first entry of UpgradeCost. The refused one must
  // leave the balance alone.
  EXPECT_EQ(
      State()["resources"]["Soft"]["amount"],
      1'000'000 - game.gameConfiguration.BalanceContainer.BackgroundTurretBalance.UpgradeCost[0]);
}

// Buys through the real button and compares the screen with the service after each purchase, so a
// label or price left over from the previous level is caught.
TEST_F(ConsoleTownTest, TheDefendersButtonShowsTheLevelAndPriceOfAPurchaseOnceItIsCarriedOut) {
  SetResource(ResourceIds::Soft, 1'000'000);
  MainScreen& screen = _session->GetGui().GetMainScreen();
  // These pointers are dereferenced below, so the test stops here if the screen was not wired up.
  ASSERT_NE(screen.TurretLevelText, nullptr);
  ASSERT_NE(screen.UpgradeTurretsButton, nullptr);
  ASSERT_NE(screen.UpgradeTurretsButton->PriceText, nullptr);
  // A copy, since the label's own text changes with each purchase and is compared with this one at
  // the end.
  const std::string before = screen.TurretLevelText->Value;
  // The level starts at 1, so the purchases with index 0, 1 and 2 must lead to levels 2, 3 and 4.
  for (int purchase = 0; purchase < 3; ++purchase) {
    Json tap = Run("tap UpgradeDefendersButton");
    ASSERT_EQ(tap["hit"], "UpgradeDefendersButton") << tap.dump();
    Run("step 2");
    const int32_t level = GameService::GetBackgroundTurretsLevel(*_session->GetGame().BackgroundTurretUpgradeSystem);
    EXPECT_EQ(level, purchase + 2);
    EXPECT_EQ(screen.TurretLevelText->Value,
              Strings::GetDefault("level_full") + " " + std::to_string(level));
    // The service is asked after the purchase, so this is the price of the following level, not
    // the one just paid. Both the screen's number and the button's text must agree with it.
    EXPECT_EQ(screen.TurretsUpgradeCost(), GameService::GetBackgroundTurretsUpgradeCost(*_session->GetGame().BackgroundTurretUpgradeSystem, _session->GetGame().gameConfiguration.BalanceContainer.BackgroundTurretBalance));
    EXPECT_EQ(screen.UpgradeTurretsButton->PriceText->Value,
              std::to_string(GameService::GetBackgroundTurretsUpgradeCost(*_session->GetGame().BackgroundTurretUpgradeSystem, _session->GetGame().gameConfiguration.BalanceContainer.BackgroundTurretBalance)));
  }
  EXPECT_NE(screen.TurretLevelText->Value, before);
}

// The check for the highest level has to sit in the purchase itself: a button drawn before the
// level changed can still be pressed.
TEST_F(ConsoleTownTest, AStaleDefendersButtonCannotBuyPastTheHighestLevel) {
  SetResource(ResourceIds::Soft, 1'000'000);
  Game& game = _session->GetGame();
  const int32_t maxLevel = game.gameConfiguration.BalanceContainer.BackgroundTurretBalance.MaxLevel;
  ASSERT_EQ(Run("buy turrets")["result"], true);
  Run("step 2");
  // The last level reached behind the button's back: it still offers the next one.
  game.TowerSettingsSystem->GetCharacterProgress("ballista")->Level = maxLevel - 1;
  ASSERT_EQ(GameService::GetBackgroundTurretsLevel(*_session->GetGame().BackgroundTurretUpgradeSystem), maxLevel);
  // The whole Soft entry is kept, so any change in it counts, not just one in its amount.
  const Json soft = State()["resources"]["Soft"];
  Json tap = Run("tap UpgradeDefendersButton");
  // Proves that the tap reached the button. Otherwise an unchanged level could simply mean that
  // the tap had missed.
  ASSERT_EQ(tap["hit"], "UpgradeDefendersButton") << tap.dump();
  Run("step 2");
  EXPECT_EQ(GameService::GetBackgroundTurretsLevel(*_session->GetGame().BackgroundTurretUpgradeSystem), maxLevel);
  EXPECT_EQ(State()["resources"]["Soft"], soft) << "nothing paid for a level that does not exist";
  // The service refuses a direct call as well, with no button or console in between.
  EXPECT_FALSE(GameService::UpgradeBackgroundTurrets(GameService::PurchaseOf(_session->GetGame()), *_session->GetGame().BackgroundTurretUpgradeSystem, *_session->GetGame().TowerSettingsSystem, _session->GetGame().gameConfiguration.BalanceContainer.BackgroundTurretBalance));
}

// One point pays for exactly one level. No step is run: the level and the spent point show at
// once, so the second attempt already finds no points. The unrelated talent must stay at 0.
TEST_F(ConsoleTownTest, ATalentPointBuysOneLevel) {
  SetResource("TalentPoint", 1);
  EXPECT_EQ(Run("buy talent HeroesDamage"), (Json{{"ok", true}, {"result", true}, {"price", 1}}));
  EXPECT_EQ(WithoutPrice(Run("buy talent HeroesDamage")), Refused("not_enough_talent_points"));
  Json state = State();
  EXPECT_EQ(state["talents"]["HeroesDamage"], 1);
  EXPECT_EQ(state["talents"]["BonusGold"], 0);
}

// Walks the Tent through its whole life: locked by wave, bought, pending, restored, raised a
// level, and finally too expensive. Hard is filled up at the start so that the wave is the only
// obstacle at first.
TEST_F(ConsoleTownTest, ARuinIsRestoredOnlyFromItsWaveAndThenRaisedByLevels) {
  SetResource(ResourceIds::Hard, 1000);
  // Before its wave a tap on the ruin only says which wave it needs.
  EXPECT_EQ(WithoutPrice(Run("restore Tent")), Refused("locked"));
  // Braces around one string make an array with one element, which is the shape of the message
  // list; a plain string would not compare equal.
  EXPECT_EQ(State()["messages"], Json{"CommonMessage"});
  EXPECT_EQ(State()["resources"]["Hard"]["amount"], 1000);

  // The wave is the only thing changed since the refusal, so the sale that follows shows that the
  // lock depended on it.
  SetWave(11);
  EXPECT_EQ(WithoutPrice(Run("restore Tent")), Bought);
  // The bought restoration waits for the step; the ruin is not sold twice.
  EXPECT_EQ(WithoutPrice(Run("restore Tent")), Refused("pending"));
  Run("step");
  EXPECT_EQ(State()["buildings"]["Tent"], (Json{{"level", 1}, {"ruin", false}}));
  // A building that is no longer a ruin is a command error, with ok false, and not a refused
  // purchase.
  EXPECT_EQ(Run("restore Tent")["ok"], false);

  EXPECT_EQ(WithoutPrice(Run("upgrade-building Tent")), Bought);
  Run("step");
  EXPECT_EQ(State()["buildings"]["Tent"]["level"], 2);
  SetResource(ResourceIds::Hard, 0);
  EXPECT_EQ(WithoutPrice(Run("upgrade-building Tent")), Refused("not_enough_hard"));
  // The newest message is the last in the list, so earlier messages do not matter here.
  EXPECT_EQ(State()["messages"].back(), "NotEnoughCoinsMessage");
}

// The bubble opened by a refused restoration can still sell once there is enough Hard. It goes
// away both after a sale and after a press elsewhere, and only the sale changes the building.
TEST_F(ConsoleTownTest, TheBubbleOfARuinTakesItsTapAndClosesOnAPressElsewhere) {
  SetWave(11);
  // Short of Hard: the bubble stays open with the price.
  EXPECT_EQ(WithoutPrice(Run("restore Tent")), Refused("not_enough_hard"));
  Run("step");
  ASSERT_NE(ShownBubble(), nullptr);

  // Topping up Hard while the bubble is open is enough; it need not be opened again for its tap to
  // buy.
  SetResource(ResourceIds::Hard, 1000);
  EXPECT_EQ(Run("tap RestoreBubble"), (Json{{"ok", true}, {"hit", "RestoreBubble"}}));
  Run("step");
  EXPECT_EQ(State()["buildings"]["Tent"]["ruin"], false);
  EXPECT_EQ(ShownBubble(), nullptr);

  // Another ruin's bubble, and a press on empty sky.
  SetWave(20);
  EXPECT_EQ(Run("mode Town")["ok"], true);
  Run("step");
  SetResource(ResourceIds::Hard, 0);
  // The answer is not needed: with no Hard the restoration fails, and the bubble it leaves open is
  // what the next lines look for.
  Run("restore Forge");
  Run("step");
  ASSERT_NE(ShownBubble(), nullptr);
  // The click hits nothing and so answers ok false, yet the press still closes the bubble. That is
  // why the answer and the bubble are checked separately.
  EXPECT_EQ(Run("click 5 5")["ok"], false);
  Run("step");
  EXPECT_EQ(ShownBubble(), nullptr);
  EXPECT_EQ(State()["buildings"]["Forge"]["ruin"], true);
}

// Follows one bubble object from the tap to its return to the pool, checking its place in the GUI,
// its contents, its position over the building and its opacity over time.
TEST_F(ConsoleTownTest, ATappedRuinShowsItsPriceBubbleOnTheGuiFadingInAndOut) {
  SetWave(11);
  ASSERT_EQ(Run("mode Town")["ok"], true);
  Run("step 120");
  Gui& gui = _session->GetGui();
  ASSERT_EQ(Run("tap Tent")["ok"], true);
  RestoreBubbleGui* bubble = ShownBubble();
  ASSERT_NE(bubble, nullptr);
  // Held by reference because ShownBubble() no longer finds the bubble once it starts to close.
  // The object is still read after the fade, so the pool must deactivate it and not destroy it.
  SceneObject& object = *bubble->Object();
  // On the GUI, in the layer over the main screen, under the windows.
  EXPECT_EQ(object.Parent(), &gui.MarkersContainer());
  EXPECT_NE(gui.GetCanvas().Find("RestoreBubble"), nullptr);
  const auto* look = object.GetBehaviour<RestoreBubbleLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->ResourceImage->SpriteId, "icon_hard");
  EXPECT_EQ(look->AmountText->Value, std::to_string(bubble->HardCost()));
  EXPECT_NE(object.FindInChildren("RestoreBubbleButton", false), nullptr);
  // Over the tent, a little higher.
  const glm::vec3 tent = _session->MainCamera().WorldToScreenPoint(
      _session->GetScene().FindByName("Tent")->WorldPosition(),
      {GameSession::WindowWidth, GameSession::WindowHeight});
  const GuiRect rect = gui.GetCanvas().CanvasRectOf(object);
  EXPECT_NEAR(rect.Center().x, tent.x, 1.0f);
  EXPECT_NEAR(rect.Center().y, tent.y + RestoreBubbleGui::kLift, 1.0f);

  // In over 0.3 s, out over 0.2 s, then back to the pool.
  EXPECT_LT(look->Canvas->Alpha, 0.5f);
  // After 0.15 s of the 0.3 s fade the bubble must be partly visible. The later wait brings the
  // total to 0.35 s, past the end, where it must be fully opaque.
  Run("wait 0.15");
  EXPECT_GT(look->Canvas->Alpha, 0.0f);
  EXPECT_LT(look->Canvas->Alpha, 1.0f);
  Run("wait 0.2");
  EXPECT_FLOAT_EQ(look->Canvas->Alpha, 1.0f);
  EXPECT_EQ(Run("click 5 5")["ok"], false);
  // 0.1 s into the 0.2 s fade-out the bubble no longer counts as shown, but its object is still
  // active and partly faded. Another 0.15 s makes 0.25 s, by when the object must be inactive.
  Run("wait 0.1");
  EXPECT_FALSE(bubble->IsShown());
  EXPECT_TRUE(object.ActiveSelf()) << "still fading out";
  EXPECT_LT(look->Canvas->Alpha, 1.0f);
  Run("wait 0.15");
  EXPECT_FALSE(object.ActiveSelf()) << "back in the pool";
}

TEST_F(ConsoleTownTest, TheTownsBuildingsShowTheirNamesInTheTownOnly) {
  Gui& gui = _session->GetGui();
  // The name exists from the start but is hidden, so the search is told to include inactive
  // objects. The same object is then expected to be switched on and off, not created again.
  SceneObject* name = gui.MarkersContainer().FindInChildren("TentName", true);
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(name->ActiveInHierarchy()) << "not at the barricades";
  ASSERT_EQ(Run("mode Town")["ok"], true);
  Run("step 120");
  EXPECT_TRUE(name->ActiveInHierarchy());
  const auto* text = name->FindInChildren("TentNameText", false)->GetBehaviour<Label>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Value, Strings::GetDefault("tent"));
  const glm::vec3 foot = _session->GetScene().FindByName("Tent")->WorldPosition();
  const glm::vec2 window{GameSession::WindowWidth, GameSession::WindowHeight};
  // The name hangs at a fixed offset from the building in world space and is then projected to the
  // screen, so its place depends on the camera as it stands after the 120 steps in the town.
  const glm::vec3 over =
      _session->MainCamera().WorldToScreenPoint(foot + Gui::BuildingNameOffset, window);
  const GuiRect rect = gui.GetCanvas().CanvasRectOf(*name);
  EXPECT_NEAR(rect.Center().x, over.x, 1.0f);
  EXPECT_NEAR(rect.Center().y, over.y, 1.0f);
  // Screen y grows upwards, so a larger value means higher up. This check would still catch an
  // offset that pointed downwards, which the comparison with the projected offset would accept.
  EXPECT_GT(rect.Center().y, _session->MainCamera().WorldToScreenPoint(foot, window).y)
      << "over the building";
  ASSERT_NE(gui.MarkersContainer().FindInChildren("PubBuildingName", true), nullptr);
  ASSERT_EQ(Run("mode PrepareBattle")["ok"], true);
  Run("step");
  EXPECT_FALSE(name->ActiveInHierarchy());
}

// A tap must stretch the building for a moment and leave it exactly as it was. The resting height
// is measured and not assumed, so the scene may scale the Tent freely.
TEST_F(ConsoleTownTest, ATappedBuildingBounces) {
  SetWave(11);
  ASSERT_EQ(Run("mode Town")["ok"], true);
  Run("step 120");
  SceneObject* tent = _session->GetScene().FindByName("Tent");
  ASSERT_NE(tent, nullptr);
  const float rest = tent->Local.Scale.y;
  ASSERT_EQ(Run("tap Tent")["ok"], true);
  float highest = rest;
  // The peak falls somewhere between steps, so the height is sampled after each one and the
  // largest is kept. That sample can miss the true peak slightly, hence the tolerance of 0.02.
  for (int i = 0; i < 20; ++i) {  // the rise takes 0.175 s
    Run("step");
    highest = std::max(highest, tent->Local.Scale.y);
  }
  EXPECT_NEAR(highest, rest + RestoreBuildingView::BounceGrowth, 0.02f);
  Run("wait 0.5");
  EXPECT_FLOAT_EQ(tent->Local.Scale.y, rest);
}

// Both kinds of slot accept a tap, and both are tapped before the step, but just one window may be
// open afterwards.
TEST_F(ConsoleTownTest, ATapOnAHeroSlotOpensTheChooseHeroWindow) {
  EXPECT_EQ(Run("tap HeroSlot1")["ok"], true);
  EXPECT_EQ(Run("tap BackgroundSlot1")["ok"], true);
  Run("step");
  EXPECT_EQ(State()["windows"], Json{"ChooseHeroWindow"});
}

// Tests both sides of the limit: one Soft too few is refused and names the price, and exactly the
// price is enough. The full answers are compared here, so the price must come last in each.
TEST_F(ConsoleTownTest, APurchaseAnswersWithItsPriceBoughtOrNot) {
  const int64_t price =
      _session->GetGame()
          .gameConfiguration.BalanceContainer.CastleUpgradeBalance.GetUpgradeCostForLevel(1);
  // Keeps price - 1 from going below zero.
  ASSERT_GT(price, 0);
  SetResource(ResourceIds::Soft, price - 1);
  EXPECT_EQ(
      Run("buy castle"),
      (Json{{"ok", true}, {"result", false}, {"reason", "not_enough_soft"}, {"price", price}}));
  SetResource(ResourceIds::Soft, price);
  EXPECT_EQ(Run("buy castle"), (Json{{"ok", true}, {"result", true}, {"price", price}}));
  // Read without a step: the Soft is taken when the command is answered, not when the upgrade is
  // carried out.
  EXPECT_EQ(State()["resources"]["Soft"]["amount"], 0);
}

// A fresh game, whose tutorial lets only the object it points at be tapped.
class ConsoleTownTutorialTest : public console_test::ConsoleSessionTest {
 protected:
  ConsoleTownTutorialTest() : ConsoleSessionTest(11, /*skipTutorial=*/false) {}

  // Waits for the first step to be under way and reads its dialog through: from then on only the
  // battle button it points at counts.
  void ReachTheFirstStep() {
    // Waits in rounds of 60 steps, at most 60 of them, so a tutorial that never starts ends in the
    // failed checks below and not in an endless loop.
    for (int i = 0; i < 60 && State()["tutorial"]["active"] != true; ++i)
      Run("step 60");
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(State()["tutorial"]["step"], "StartBattleButton");
    ASSERT_EQ(State()["tutorial"]["active"], true);
    // Pages through the dialog until its button can no longer be tapped, with a limit of four
    // taps.
    for (int i = 0; i < 4 && Run("tap DialogNextButton")["ok"] == true; ++i)
      Run("step 60");
    Run("step 60");
  }
};

// Wave 11 and 1000 Hard are what lets the Tent be restored outside the tutorial, so the tutorial
// is the only reason left. The refusal carries no price, and neither the ruin nor the Hard may
// change.
TEST_F(ConsoleTownTutorialTest, ARuinTheTutorialDoesNotPointAtIsRefusedForTheTutorial) {
  ReachTheFirstStep();
  World& world = _session->GetGame().GetWorld();
  world.Get<Wave>(_session->GetGame().SingletonEntity).Value = 11;
  Entity hard = _session->GetGame().ResourceSystem->GetResourceEntity(ResourceIds::Hard);
  world.Get<Resource>(hard).Amount = 1000;
  EXPECT_EQ(Run("restore Tent"), Refused("tutorial"));
  EXPECT_EQ(State()["buildings"]["Tent"]["ruin"], true);
  EXPECT_EQ(State()["resources"]["Hard"]["amount"], 1000);
}

TEST_F(ConsoleTownTutorialTest, ATapTheTutorialRefusesNamesWhatItReachedAndWhy) {
  ReachTheFirstStep();
  const Json refused = Run("tap HeroSlot1");
  // The tap did reach the slot, so ok is true and hit names it; the extra member tells why nothing
  // came of it.
  EXPECT_EQ(refused, (Json{{"ok", true}, {"hit", "HeroSlot1"}, {"refused", "tutorial"}}));
  Run("step");
  EXPECT_EQ(State()["windows"], Json::array());

  // The same tap is repeated with nothing changed but the tutorial, which shows that the slot
  // itself was working.
  ASSERT_EQ(Run("tutorial skip")["ok"], true);
  EXPECT_EQ(Run("tap HeroSlot1"), (Json{{"ok", true}, {"hit", "HeroSlot1"}}));
  Run("step");
  EXPECT_EQ(State()["windows"], Json{"ChooseHeroWindow"});
}

}  // namespace
}  // namespace bulwark
