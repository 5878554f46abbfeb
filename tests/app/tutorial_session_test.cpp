// The tutorial and the privacy panel in the running game: a fresh start, the first battle's
// delayed step, taps held back while a step is under way, and a restart in the middle of a step.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "app/console.h"
#include "app/game_session.h"
#include "console_test_support.h"
#include "frame/components.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"
#include "frame/timers.h"
#include "ui/game_window.h"
#include "ui/gdpr_panel.h"
#include "ui/tutorial_arrow.h"
#include "ui/tutorial_dialog.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// Plays the tutorial in a live session that starts with it switched on. Tests press objects by
// name through the console, step the game and read back the reported tutorial state, the dialog,
// the arrow and the time scale. Later steps are reached by marking the earlier ones completed and
// setting the wave before the town is entered. Restarting replaces session and console but keeps
// the folder, so what survives is what was stored there. The tests at the end cover the privacy
// panel, partly with sessions they create themselves.
class TutorialSessionTest : public console_test::ConsoleSessionTest {
 protected:
  TutorialSessionTest() : ConsoleSessionTest(17, /*skipTutorial=*/false) {}

  Game& GetGame() { return _session->GetGame(); }
  Gui& GetGui() { return _session->GetGui(); }
  TutorialSystem& Tutorial() { return *GetGame().TutorialSystem; }
  Json TutorialState() { return State()["tutorial"]; }
  void Tap(const std::string& name) { ASSERT_EQ(Run("tap " + name)["ok"], true) << name; }
  // Presses the dialog's button until it hides, whatever the number of phrases, and does nothing
  // when no dialog is shown.
  void ReadDialogThrough() {
    while (GetGui().Dialog().IsShown())
      Tap(CharacterDialog::NextButtonName);
  }
  // Marks the steps up to `index` done, as a player who followed them would have them.
  void CompleteStepsUpTo(int32_t index) {
    World& world = GetGame().GetWorld();
    for (Entity e : world.GetFilter(Include<TutorialStep>{})) {
      // Asking the world for a component the entity lacks adds it, so this bare Get is what sets
      // the completed mark. The index itself is included.
      if (world.Get<TutorialStep>(e).StepIndex <= index) world.Get<IsCompleted>(e);
    }
  }
  void SetWave(int32_t wave) {
    GetGame().GetWorld().Get<Wave>(GetGame().SingletonEntity).Value = wave;
  }
  void Restart() {
    // The console refers to the session and so goes first. The old session is destroyed before the
    // new one opens the same folder, so the two never hold it at once.
    _console.reset();
    _session.reset();
    SessionError error;
    _session = console_test::StartSession(_folder, 17, &error);
    ASSERT_NE(_session, nullptr) << error.Message;
    _console = std::make_unique<Console>(*_session);
  }
};

TEST_F(TutorialSessionTest, AFreshGameTalksThroughThreePhrasesAndThenPointsAtTheBattleButton) {
  Run("step");
  EXPECT_EQ(TutorialState(),
            (Json{{"step", "StartBattleButton"}, {"active", true}, {"completed", Json::array()}}));
  EXPECT_FLOAT_EQ(State()["timeScale"].get<float>(), TutorialSystem::ActiveTimeScale);
  CharacterDialog& dialog = GetGui().Dialog();
  ASSERT_TRUE(dialog.IsShown());
  // The count leaves out the phrase on show: three phrases are one shown and two left. It
  // therefore takes three taps to close the dialog, two to advance and one to dismiss.
  EXPECT_EQ(dialog.PhrasesLeft(), 2u) << "the first of three phrases is on show";
  EXPECT_FALSE(GetGui().Arrow().IsShown()) << "the arrow waits for the dialog";

  Tap(CharacterDialog::NextButtonName);
  Tap(CharacterDialog::NextButtonName);
  EXPECT_FALSE(dialog.FromLeft()) << "the third phrase is the zombie's";
  Tap(CharacterDialog::NextButtonName);
  EXPECT_FALSE(dialog.IsShown());
  ASSERT_TRUE(GetGui().Arrow().IsShown());
  const GuiRect battle =
      GetGui().GetCanvas().CanvasRectOf(*GetGui().Root().FindInChildren("BattleButton"));
  const GuiRect arrow = GetGui().GetCanvas().CanvasRectOf(*GetGui().Arrow().Object());
  EXPECT_NEAR(arrow.Center().x, battle.Center().x, 0.5f);
  // Canvas y grows upwards, so the lower edge of the arrow lying above the button's centre means
  // that the arrow stands over it.
  EXPECT_GT(arrow.Min.y, battle.Center().y) << "above the button";

  Tap("BattleButton");
  // Read without a step in between, so both effects must be there when the tap returns.
  EXPECT_EQ(State()["mode"], "Battle") << "the tap both ends the step and starts the battle";
  EXPECT_EQ(TutorialState()["completed"], Json::array({"StartBattleButton"}));
  EXPECT_FLOAT_EQ(State()["timeScale"].get<float>(), 1.0f);
  EXPECT_FALSE(GetGui().Arrow().IsShown());
}

TEST_F(TutorialSessionTest, WhileAStepIsUnderWayOnlyItsObjectTakesATap) {
  Run("step");
  ReadDialogThrough();
  Tap("TalentsButton");
  Tap("HeroSlot1");
  Run("step");
  Run("mode Town");  // the console's mode command is not a tap: the town can be reached
  Run("step 120");   // the camera glides over
  Tap("PubBuilding");
  Tap("Tent");
  Run("step");
  // The taps above succeed as commands because they reach their objects. That the game ignored
  // them shows in the empty window list and in the step that has not moved.
  EXPECT_EQ(State()["windows"], Json::array()) << "no window of a button, slot or building";
  EXPECT_FALSE(Run("tap RestoreBubble")["ok"]) << "the ruin's bubble did not open";
  EXPECT_EQ(TutorialState()["step"], "StartBattleButton");
}

TEST_F(TutorialSessionTest, TheSecondStepActivatesSixSecondsIntoTheFirstBattle) {
  Run("step");
  ReadDialogThrough();
  Tap("BattleButton");
  Run("step");
  EXPECT_EQ(TutorialState()["step"], "SummonSpell");
  EXPECT_EQ(TutorialState()["active"], false);
  // Together with the step before it this makes 355 steps, five short of the 360 in six seconds.
  // The 12 that follow lead to 367, safely past the mark without depending on the exact step.
  Run("step " + std::to_string(6 * 60 - 6));
  EXPECT_EQ(TutorialState()["active"], false) << "just before its six seconds";
  Run("step 12");
  EXPECT_EQ(TutorialState()["active"], true);
  EXPECT_TRUE(GetGui().Dialog().IsShown());
  ReadDialogThrough();

  // Giving up is not what it asks for.
  Tap("EndBattleButton");
  Run("step");
  EXPECT_EQ(State()["mode"], "Battle");
  EXPECT_EQ(TutorialState()["step"], "SummonSpell");
}

TEST_F(TutorialSessionTest, AHeroTapInTheFirstBattleWaitsForTheSpellStep) {
  Run("step");
  ReadDialogThrough();
  Tap("BattleButton");
  Run("wait 1");  // the dialog fades out
  ASSERT_EQ(TutorialState()["step"], "SummonSpell");
  ASSERT_EQ(TutorialState()["active"], false) << "the step waits six seconds first";
  World& world = GetGame().GetWorld();
  // Taken before the tap and later compared with "at least", so mana that grows in the meantime
  // does not fail the test while a cost paid for a cast does.
  const int64_t mana = State()["mana"].get<int64_t>();
  // A cast is recognised by the cooldown timer it leaves on an entity. The first match is enough,
  // so the loop returns at once, and an empty filter means nobody has cast.
  auto heroCasting = [&] {
    for (Entity hero : world.GetFilter(Include<AbilityCooldownTimer>{})) {
      (void)hero;
      return true;
    }
    return false;
  };

  // Between the step's start and its activation no tap counts, not even one on the hero.
  Json tap = Run("tap assault_girl");
  ASSERT_EQ(tap["ok"], true) << tap.dump();
  // Shows that the tap really landed on the hero. A tap that missed would also cast nothing and
  // let the test pass for the wrong reason.
  EXPECT_EQ(tap["hit"], "assault_girl");
  Run("step");
  EXPECT_FALSE(heroCasting()) << "the summon the step is about to teach was cast";
  EXPECT_GE(State()["mana"].get<int64_t>(), mana);

  // Once active, only the spell button it points at counts.
  Run("step " + std::to_string(5 * 60));
  ASSERT_EQ(TutorialState()["active"], true);
  ReadDialogThrough();
  Run("wait 1");
  Tap("assault_girl");
  Run("step");
  EXPECT_FALSE(heroCasting());
  EXPECT_EQ(TutorialState()["step"], "SummonSpell");
  Tap("SummonAbilityButton");
  Run("step");
  EXPECT_TRUE(heroCasting());
  EXPECT_EQ(TutorialState()["step"], nullptr);
}

TEST_F(TutorialSessionTest, ThePubWindowStaysOpenWhileItsStepWaitsForTheUpgrade) {
  // Steps count from 1: five names are completed when the index is 5. Completing six therefore
  // makes the pub's upgrade, the seventh, the next one due.
  CompleteStepsUpTo(6);
  SetWave(5);
  Run("mode Town");
  Run("step 120");
  Tap("PubBuilding");
  Run("wait 1");
  ASSERT_EQ(TutorialState()["step"], "PubUpgrade");
  ASSERT_EQ(TutorialState()["active"], true);
  ASSERT_EQ(State()["windows"], Json::array({"PubWindow"}));

  // Neither the backdrop nor the back key takes the window away from under the arrow.
  GameWindow* pub = GetGui().Window(WindowKind::PubWindow);
  ASSERT_NE(pub, nullptr);
  // Clicks a point instead of a named object, because the backdrop is what is left of the window
  // outside its controls.
  Json click = Run("click 20 940");
  ASSERT_EQ(click["ok"], true) << click.dump();
  EXPECT_EQ(click["hit"], "PubWindow") << "the corner is the window's backdrop";
  // The return value tells whether the window agreed to close. It is false here and true further
  // down, once the step has ended.
  EXPECT_FALSE(pub->CloseByPlayer());
  Run("wait 1");
  EXPECT_EQ(State()["windows"], Json::array({"PubWindow"}));
  EXPECT_FLOAT_EQ(State()["timeScale"].get<float>(), TutorialSystem::ActiveTimeScale);

  // The upgrade it points at ends the step and gives the game its speed back; then the window
  // closes as usual.
  Tap("PubUpgradeButton");
  // No step is run after the tap, so the end of the tutorial step and the normal speed must both
  // take effect within it.
  EXPECT_EQ(TutorialState()["step"], nullptr);
  EXPECT_FLOAT_EQ(State()["timeScale"].get<float>(), 1.0f);
  EXPECT_TRUE(pub->CloseByPlayer());
  Run("wait 1");
  EXPECT_EQ(State()["windows"], Json::array());
}

TEST_F(TutorialSessionTest, ARestartInTheMiddleOfTheSixthStepStartsItAgainWithItsDialog) {
  CompleteStepsUpTo(5);
  SetWave(5);
  Run("mode Town");
  Run("step 100");
  ASSERT_EQ(TutorialState()["step"], "PubClick");
  ASSERT_EQ(TutorialState()["active"], true);
  // Saved while the sixth step is active, so the stored progress has five completed steps and not
  // the one under way. The step after it runs before the session is torn down.
  Run("save");
  Run("step");

  Restart();
  Run("step");
  EXPECT_EQ(TutorialState()["step"], nullptr) << "the game starts at the barricades";
  EXPECT_EQ(TutorialState()["completed"], Json::array({"StartBattleButton", "SummonSpell",
                                                       "UpgradeTurrets", "UpgradeBase", "Town"}));
  Run("mode Town");
  Run("step 100");
  EXPECT_EQ(TutorialState()["step"], "PubClick");
  EXPECT_EQ(TutorialState()["active"], true);
  ASSERT_TRUE(GetGui().Dialog().IsShown());
  // One phrase left with one on show: the dialog begins again from its first phrase.
  EXPECT_EQ(GetGui().Dialog().PhrasesLeft(), 1u);

  // The pub is a town object: the arrow stands over it where the camera shows it.
  ReadDialogThrough();
  ASSERT_TRUE(GetGui().Arrow().IsShown());
  const SceneObject* pub = _session->GetScene().FindByName("PubBuilding");
  ASSERT_NE(pub, nullptr);
  // The pub lives in the world and the arrow on the canvas, so its position is projected through
  // the town camera first. The result is compared directly with canvas coordinates, which relies
  // on both using the window's size.
  const glm::vec3 screen = _session->MainCamera().WorldToScreenPoint(
      pub->WorldPosition(), {GameSession::WindowWidth, GameSession::WindowHeight});
  const GuiRect arrow = GetGui().GetCanvas().CanvasRectOf(*GetGui().Arrow().Object());
  EXPECT_NEAR(arrow.Center().x, screen.x, 1.0f);
  EXPECT_GT(arrow.Center().y, screen.y) << "above it";
}

TEST_F(TutorialSessionTest, SkippingEndsTheStepUnderWayAndMarksEveryStepDone) {
  Run("step");
  EXPECT_EQ(Run("tutorial skip"), (Json{{"ok", true}}));
  EXPECT_EQ(TutorialState()["step"], nullptr);
  EXPECT_EQ(TutorialState()["completed"].size(), 10u);
  EXPECT_FLOAT_EQ(State()["timeScale"].get<float>(), 1.0f);
  EXPECT_FALSE(GetGui().Arrow().IsShown());
  // After a skip the console refuses both the query and the restart, so a skipped tutorial cannot
  // be brought back this way.
  EXPECT_EQ(Run("tutorial")["ok"], false);
  EXPECT_EQ(Run("tutorial restart")["ok"], false);
}

// --- The privacy panel in the running game

class PrivacyPanelSessionTest : public console_test::ConsoleSessionTest {
 protected:
  // The fixture accepts the panel; these tests look at it first.
  PrivacyPanelSessionTest() : ConsoleSessionTest(5) {}
};

TEST_F(PrivacyPanelSessionTest, AcceptedOnceItStaysAcceptedAfterARestart) {
  // Read from disk while the session is still alive, so the acceptance must have been stored when
  // it was given and not at shutdown.
  Preferences stored(_folder / "data" / "prefs.json");
  stored.Load();
  EXPECT_EQ(stored.GetInt(GdprPanel::PreferenceKey), 1);

  _console.reset();
  _session.reset();
  SessionOptions options;
  options.DataDir = _folder / "data";
  options.ContentDir = BULWARK_CONTENT_DIR;
  options.LogToStderr = false;
  SessionError error;
  // Created directly from the same data folder, with no tap in between, so a hidden panel can come
  // only from the stored acceptance.
  _session = GameSession::Create(options, &error);
  ASSERT_NE(_session, nullptr) << error.Message;
  EXPECT_FALSE(_session->GetGui().PrivacyPanel().IsShown());
}

TEST(PrivacyPanelFreshStartTest, AFreshGameShowsThePanelAndABrokenLinksFileStopsTheStart) {
  test_support::TempFolder temp;
  ASSERT_FALSE(temp.Path().empty());
  const fs::path folder = temp.Path();
  // The content is copied because the test later damages one of its files, which must not happen
  // to the folder shared by other tests.
  fs::copy(BULWARK_CONTENT_DIR, folder / "content", fs::copy_options::recursive);
  SessionOptions options;
  options.DataDir = folder / "data";
  options.ContentDir = folder / "content";
  options.LogToStderr = false;
  SessionError error;
  {
    // Scoped so that this session has ended before its data folder is removed below.
    auto session = GameSession::Create(options, &error);
    ASSERT_NE(session, nullptr) << error.Message;
    EXPECT_TRUE(session->GetGui().PrivacyPanel().IsShown());
  }

  // The text is valid JSON, so the refusal concerns the link itself, whose scheme is not a web
  // one. The unnamed stream closes at the end of the statement, which puts the text on disk before
  // the next start.
  std::ofstream(folder / "content" / PrivacyLinksFile, std::ios::trunc)
      << R"({"PrivacyPolicyUrl": "file:///etc/passwd", "TermsOfUseUrl": "https://a.example/t"})";
  // Clears what the first session left, so that the missing save checked below says something
  // about the refused start.
  fs::remove_all(folder / "data");
  auto session = GameSession::Create(options, &error);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(error.ExitCode, 2);
  EXPECT_NE(error.Message.find(PrivacyLinksFile), std::string::npos) << error.Message;
  EXPECT_FALSE(fs::exists(folder / "data" / "Save.json"));
  session.reset();
}

}  // namespace
}  // namespace bulwark
