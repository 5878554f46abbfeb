// What the console tells of a battle once it is over, and the battle's speed and pause.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/battle_components.h"
#include "console_test_support.h"
#include "frame/battle_pace.h"
#include "frame/game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// Plays whole battles through console commands and compares the JSON state before, during and
// after them: the record left in `lastBattle`, the windows that open, and the battle's speed and
// pause. Game time moves with `step`, while `wait` passes real seconds, so windows and pauses are
// tested with `wait`. A typical test keeps a state from before the battle, starts it with `mode
// Battle`, ends it by fighting, breaking the wall or cancelling, then checks the new state. The
// helpers share the fixture's session and console.
class BattleResultTest : public console_test::ConsoleSessionTest {
 protected:
  BattleResultTest() : ConsoleSessionTest(3) {}

  // Steps one at a time until the battle is over, at most two minutes of it.
  Json StepUntilBattleOver() {
    // 60 steps make a second, so the limit is 7200 steps. Reaching it is not reported here: the
    // state returned still has the mode Battle, and the caller has to check the outcome.
    for (int i = 0; i < 60 * 120; ++i) {
      Run("step");
      if (_session->GetGame().GameContext.ActiveMode() != GameActiveMode::Battle) break;
    }
    return State();
  }

  // The wall falls, as when the last enemy blow lands on it.
  void BreakTheWall() {
    // Takes the health component away instead of lowering its value. Callers run one more step
    // afterwards, and read the result only then.
    World& world = _session->GetGame().GetWorld();
    const Entity wall = world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}).First();
    ASSERT_FALSE(wall.IsNull());
    world.Del<HealthCurrentComponent>(wall);
  }

  // Every resource a battle pays grew by just what the result says it paid. Experience turns into
  // levels as it comes, so its count is checked only while the level stays.
  static void ExpectPaidIsWhatChanged(const Json& before, const Json& after) {
    // `before` must be taken before the battle starts, since the whole difference is put down to
    // that battle. With 100 Soft before and 130 after, `paid` must say 30.
    const Json& paid = after["lastBattle"]["paid"];
    for (const char* id : {"Soft", "Hard", "Bolts"}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(paid[id].get<int64_t>(), after["resources"][id]["amount"].get<int64_t>() -
                                             before["resources"][id]["amount"].get<int64_t>());
    }
    if (before["level"] == after["level"]) {
      EXPECT_EQ(paid["Experience"].get<int64_t>(),
                after["resources"]["Experience"]["amount"].get<int64_t>() -
                    before["resources"]["Experience"]["amount"].get<int64_t>());
    }
  }

  // The player's fighters' shares make the whole of the damage.
  static void ExpectSharesMakeOne(const Json& result) {
    // With no damage entries the sum stays 0 and the check fails, so this also demands that some
    // fighter did damage. The tolerance leaves room for rounding in the shares.
    double sum = 0.0;
    for (const auto& [source, fighter] : result["damage"].items()) {
      EXPECT_NE(source, "Zombie");
      EXPECT_NE(source, "Life");
      sum += fighter["share"].get<double>();
    }
    EXPECT_NEAR(sum, 1.0, 1e-4);
  }

  static bool HasWindow(const Json& state, const std::string& name) {
    const Json& windows = state["windows"];
    return std::find(windows.begin(), windows.end(), name) != windows.end();
  }

  // Gives -1 when the panel has no opacity group, a value no real alpha has, so a comparison with
  // 1 fails plainly.
  float PausePanelAlpha() {
    GameWindow* pause = _session->GetGui().Window(WindowKind::PausePanel);
    const OpacityGroup* group = pause->Object()->GetBehaviour<OpacityGroup>();
    return group != nullptr ? group->Alpha : -1.0f;
  }
};

TEST_F(BattleResultTest, ThereIsNoLastBattleBeforeTheFirst) {
  EXPECT_TRUE(State()["lastBattle"].is_null());
}

TEST_F(BattleResultTest, AWonBattleTellsItsWaveTimePayDamageAndKills) {
  // Read before the battle so that the pay can be compared with the growth of the resources.
  const Json before = State();
  Run("mode Battle");
  const Json after = StepUntilBattleOver();
  ASSERT_EQ(after["mode"], "PrepareBattle");
  const Json& result = after["lastBattle"];
  ASSERT_TRUE(result.is_object()) << after.dump();
  EXPECT_EQ(result["result"], "Win");
  EXPECT_EQ(result["wave"], 1) << "the wave fought, not the one now offered";
  EXPECT_EQ(after["wave"], 2);
  EXPECT_GT(result["duration"].get<double>(), 4.0);
  EXPECT_EQ(result["paid"]["Hard"], 1);
  EXPECT_GT(result["paid"]["Soft"].get<int64_t>(), 0);
  EXPECT_EQ(result["bestEarnings"], true) << "the first battle's earnings are the best so far";
  EXPECT_GT(result["kills"].get<int>(), 0);
  ASSERT_FALSE(result["damage"].empty());
  ExpectPaidIsWhatChanged(before, after);
  ExpectSharesMakeOne(result);
}

TEST_F(BattleResultTest, TheResultWindowOpensOnceTheVictoryPanelIsDone) {
  Run("mode Battle");
  Json state = StepUntilBattleOver();
  ASSERT_EQ(state["lastBattle"]["result"], "Win");
  // The victory panel shows 1.2 s after the win for 3 s and a bit; the close came at 4 s.
  EXPECT_FALSE(HasWindow(state, "ResultWindow"));
  // 4 s have passed since the win, and the panel needs 1.2 + 3 = 4.2 s and a little more. Waiting
  // 1.5 s reaches 5.5 s, past its end.
  Run("wait 1.5");
  state = State();
  EXPECT_TRUE(HasWindow(state, "ResultWindow")) << state.dump();
  EXPECT_EQ(Run("tap ResultContinueButton")["ok"], true);
  Run("wait 0.5");
  EXPECT_FALSE(HasWindow(State(), "ResultWindow"));
}

TEST_F(BattleResultTest, ALostBattleShowsItsResultAfterTheDefeatPanelAndHint) {
  Run("mode Battle");
  // 300 steps at 60 a second are 5 s, the duration expected below; the tolerance of 0.1 s is worth
  // 6 steps.
  Run("step 300");
  BreakTheWall();
  Run("step");
  const Json after = State();
  ASSERT_EQ(after["mode"], "PrepareBattle");
  const Json& result = after["lastBattle"];
  EXPECT_EQ(result["result"], "Lose");
  EXPECT_EQ(result["wave"], 1);
  EXPECT_EQ(after["wave"], 1);
  EXPECT_EQ(result["paid"]["Hard"], 0);
  EXPECT_NEAR(result["duration"].get<double>(), 5.0, 0.1);
  // The defeat panel, the hint, then the result.
  EXPECT_FALSE(HasWindow(after, "ResultWindow"));
  // Long enough for the defeat panel and the hint to finish one after the other.
  Run("wait 12");
  EXPECT_TRUE(HasWindow(State(), "ResultWindow"));
}

TEST_F(BattleResultTest, ALostBattlePaysWhatTheResourcesGained) {
  const Json before = State();
  Run("mode Battle");
  Run("step 600");
  BreakTheWall();
  Run("step");
  const Json after = State();
  ASSERT_EQ(after["lastBattle"]["result"], "Lose");
  EXPECT_GT(after["lastBattle"]["kills"].get<int>(), 0) << "ten seconds of fighting kill some";
  ExpectPaidIsWhatChanged(before, after);
}

TEST_F(BattleResultTest, ACancelledBattlePaysOnlyItsKillsAndOpensTheResultAtOnce) {
  const Json before = State();
  Run("mode Battle");
  Run("step 600");
  // The command only asks for the end; the step after it lets the game carry it out before the
  // state is read.
  ASSERT_EQ(Run("end-battle")["ok"], true);
  Run("step");
  const Json after = State();
  const Json& result = after["lastBattle"];
  EXPECT_EQ(result["result"], "Cancel");
  EXPECT_EQ(result["paid"]["Hard"], 0);
  EXPECT_NEAR(result["duration"].get<double>(), 10.0, 0.1);
  ExpectPaidIsWhatChanged(before, after);
  ExpectSharesMakeOne(result);
  EXPECT_TRUE(HasWindow(after, "ResultWindow"));
}

TEST_F(BattleResultTest, TheSpeedScalesABattleAndIsKeptForTheNextGame) {
  EXPECT_EQ(State()["speed"], 1);
  // 4 and a word that is not a number are both refused.
  EXPECT_EQ(Run("speed 4")["ok"], false);
  EXPECT_EQ(Run("speed x")["ok"], false);
  ASSERT_EQ(Run("speed 3")["ok"], true);
  EXPECT_EQ(State()["timeScale"], 1.0) << "outside a battle time runs as it always does";
  Run("mode Battle");
  Run("step");
  EXPECT_EQ(State()["timeScale"], 3.0);

  // Restarted on the same data folder, the choice stands.
  _console.reset();
  // The console refers to the session, so it goes first, and the old session is gone before a new
  // one opens the same folder.
  _session.reset();
  SessionError error;
  _session = console_test::StartSession(_folder, 3, &error);
  ASSERT_NE(_session, nullptr) << error.Message;
  _console = std::make_unique<Console>(*_session);
  EXPECT_EQ(State()["speed"], 3);
}

// Real seconds of `wait` a first battle takes from the play button to its end at `speed`.
double RealSecondsOfABattle(const std::filesystem::path& folder, int speed) {
  SessionError error;
  auto session = console_test::StartSession(folder, 3, &error);
  EXPECT_NE(session, nullptr) << error.Message;
  if (session == nullptr) return 0.0;
  Console console(*session);
  console.Execute("tap GdprAcceptButton");
  console.Execute("tutorial skip");
  console.Execute("speed " + std::to_string(speed));
  console.Execute("mode Battle");
  int frames = 0;
  while (session->GetGame().GameContext.ActiveMode() == GameActiveMode::Battle &&
         frames < 60 * 200) {
    console.Execute("wait " + std::to_string(1.0 / 60.0));
    ++frames;
  }
  return frames / 60.0;
}

TEST_F(BattleResultTest, AtThreeTimesTheSpeedABattleTakesAThirdOfTheRealTime) {
  // One game at a time in a process.
  _console.reset();
  _session.reset();
  // Each run gets its own folder, because the chosen speed is kept there, and the same seed
  // argument, so the two battles are comparable.
  const double normal = RealSecondsOfABattle(_folder / "x1", 1);
  const double fast = RealSecondsOfABattle(_folder / "x3", 3);
  ASSERT_GT(normal, 10.0);
  // One frame at triple speed weighs 3 / 60 = 0.05 s here, so the tolerance allows two frames of
  // rounding. A normal battle of 12 s should take about 4 s.
  EXPECT_NEAR(fast * 3.0, normal, 0.1) << "x1: " << normal << " s, x3: " << fast << " s";
}

TEST_F(BattleResultTest, APauseStopsGameTimeAndItsPanelAppearsInRealTime) {
  EXPECT_EQ(Run("pause")["ok"], false) << "there is no battle to pause";
  Run("mode Battle");
  Run("step 60");
  // Taken just before the pause; the step count and the enemies are held against it after two real
  // seconds.
  const Json before = State();
  ASSERT_EQ(Run("pause")["ok"], true);
  Json state = State();
  EXPECT_EQ(state["timeScale"], 0.0);
  EXPECT_EQ(state["paused"], true);
  EXPECT_TRUE(HasWindow(state, "PausePanel"));
  Run("wait 2");
  state = State();
  EXPECT_EQ(state["step"], before["step"]) << "no game time passed";
  EXPECT_EQ(state["battle"]["enemies"], before["battle"]["enemies"]);
  EXPECT_FLOAT_EQ(PausePanelAlpha(), 1.0f) << "the panel faded in at a time scale of 0";
  EXPECT_NEAR(_session->GetGui().Window(WindowKind::PausePanel)->Object()->Local.Scale.x, 1.0f,
              1e-3f);

  ASSERT_EQ(Run("resume")["ok"], true);
  state = State();
  EXPECT_EQ(state["timeScale"], 1.0);
  EXPECT_EQ(state["paused"], false);
  // Real time again carries game time with it, so the step count passes the one kept before the
  // pause, and the panel has time to close.
  Run("wait 1");
  state = State();
  EXPECT_GT(state["step"].get<int64_t>(), before["step"].get<int64_t>());
  EXPECT_FALSE(HasWindow(state, "PausePanel"));
}

TEST_F(BattleResultTest, ThePausePanelLeadsOutOfTheBattle) {
  Run("mode Battle");
  Run("step 60");
  ASSERT_EQ(Run("pause")["ok"], true);
  // The panel comes in over real time while the game stands still, so it is given a moment before
  // its button is tapped.
  Run("wait 0.6");
  ASSERT_EQ(Run("tap PauseEndBattleButton")["ok"], true);
  Run("step 2");
  const Json state = State();
  EXPECT_EQ(state["mode"], "PrepareBattle");
  EXPECT_EQ(state["lastBattle"]["result"], "Cancel");
  // Leaving from the pause must also lift it, or the time scale of 0 would carry over into the
  // preparation.
  EXPECT_EQ(state["paused"], false);
  EXPECT_EQ(state["timeScale"], 1.0);
}

}  // namespace
}  // namespace bulwark
