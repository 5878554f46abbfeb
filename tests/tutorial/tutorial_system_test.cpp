// The tutorial's steps: which one starts when, what it says and shows, and what a tap does.
#include "tutorial/tutorial_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tutorial_test_support.h"

namespace bulwark {
namespace {

using testing::StepIds;
using testing::TutorialWorld;

// Reduces a dialog to its texts in spoken order, so the step table needs no sprites.
std::vector<std::string> PhraseTexts(const RecordingGui::Dialog& dialog) {
  std::vector<std::string> texts;
  for (const auto& phrase : dialog.Phrases)
    texts.push_back(phrase.Text);
  return texts;
}

// Walks one step through its whole life: chosen, dialog, arrow, a wrong tap, the right tap, and
// the clean state afterwards.
TEST(TutorialSystemTest, FreshGameTalksThenPointsAtTheBattleButton) {
  TutorialWorld game;
  // The arrow finds its target by name among these objects, so the button has to be listed before
  // the dialog closes.
  game.Gui.GuiObjectNames = {"BattleButton"};
  // Reported below in whole minutes: 150 seconds are 2.5 minutes, which gives 2.
  game.World.Get<Profile>(game.Singleton).PlayTime = 150.0f;
  game.Tutorial->Init();
  // One step is enough because this tutorial step has no delay.
  game.Steps(1);

  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "StartBattleButton");
  EXPECT_TRUE(game.Tutorial->IsActive());
  EXPECT_FLOAT_EQ(game.Clock.TimeScale, TutorialSystem::ActiveTimeScale);
  EXPECT_EQ(game.Gui.AdvertisingPanelHides, 1);
  ASSERT_EQ(game.Gui.Dialogs.size(), 1u);
  const std::vector<DialogCharacterDescription> expected = {
      {"main_sprite", "tutorial/tutorial1_phrase1", true},
      {"main_sprite", "tutorial/tutorial1_phrase2", true},
      {"zombie_sprite", "tutorial/tutorial1_phrase3", false}};
  EXPECT_EQ(game.Gui.Dialogs[0].Phrases, expected);
  // The arrow waits for the dialog.
  EXPECT_TRUE(game.Gui.ArrowTargets.empty());
  game.CloseDialog();
  ASSERT_EQ(game.Gui.ArrowTargets.size(), 1u);
  EXPECT_EQ(game.Gui.ArrowTargets[0].GuiName, "BattleButton");
  EXPECT_TRUE(game.Tutorial->IsActiveButton("BattleButton"));

  EXPECT_FALSE(game.Tutorial->AllowTapForObject("TownButton"));
  // A tap on another object neither completes nor cancels the step.
  game.Tutorial->OnClick("TownButton");
  EXPECT_TRUE(game.Tutorial->IsActive());
  EXPECT_TRUE(game.Tutorial->AllowTapForObject("BattleButton"));
  game.Tutorial->OnClick("BattleButton");

  EXPECT_TRUE(game.IsStepCompleted("StartBattleButton"));
  EXPECT_FALSE(game.World.Has<IsOpen>(game.StepEntity("StartBattleButton")));
  EXPECT_FALSE(game.Tutorial->IsActive());
  // Between steps the current step is an empty one, so an empty id means that nothing is running.
  EXPECT_TRUE(game.Tutorial->CurrentStep().StepId.empty());
  EXPECT_FLOAT_EQ(game.Clock.TimeScale, 1.0f);
  EXPECT_EQ(game.Gui.ArrowHides, 1);
  EXPECT_TRUE(game.Tutorial->AllowTapForObject("TownButton"));
  // A single event, although two taps arrived: the refused one is not reported.
  ASSERT_EQ(game.Analytics.Tutorials.size(), 1u);
  EXPECT_EQ(game.Analytics.Tutorials[0].Step, 1);
  EXPECT_EQ(game.Analytics.Tutorials[0].StepName, "StartBattleButton");
  EXPECT_EQ(game.Analytics.Tutorials[0].TimeMinutes, 2);
}

// Covers the time between choosing a step and activating it. The step is already current then, but
// speed is normal and taps are blocked, even on its own button.
TEST(TutorialSystemTest, SpellStepWaitsSixSecondsAndRefusesEveryTapMeanwhile) {
  TutorialWorld game;
  game.Gui.GuiObjectNames = {"SummonAbilityButton", "BattleButton"};
  game.LoadCompleted(1);
  game.Context.SetActiveMode(GameActiveMode::Battle);
  game.Tutorial->Init();

  // At 60 steps a second this is 5 seconds, one short of the delay.
  game.Steps(5 * 60);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "SummonSpell");
  EXPECT_FALSE(game.Tutorial->IsActive());
  EXPECT_FLOAT_EQ(game.Clock.TimeScale, 1.0f);
  EXPECT_FALSE(game.Tutorial->AllowTapForObject("SummonAbilityButton"));
  EXPECT_FALSE(game.Tutorial->AllowTapForObject("BattleButton"));

  // Brings the total to 366 steps, just past the 360 that make up 6 seconds.
  game.Steps(61 + 5);
  EXPECT_TRUE(game.Tutorial->IsActive());
  game.CloseDialog();
  ASSERT_EQ(game.Gui.ArrowTargets.size(), 1u);
  EXPECT_EQ(game.Gui.ArrowTargets[0].GuiName, "SummonAbilityButton");
  ASSERT_EQ(game.Gui.Messages.size(), 1u);
  EXPECT_EQ(game.Gui.Messages[0].Kind, "CommonMessage");
  EXPECT_EQ(game.Gui.Messages[0].Content.Key, "tutorial_spell_use");
  EXPECT_FLOAT_EQ(game.Gui.Messages[0].Seconds, 3.0f);

  // Once active, the step lets only its own button through.
  EXPECT_FALSE(game.Tutorial->AllowTapForObject("BattleButton"));
  game.Tutorial->OnClick("BattleButton");
  EXPECT_FALSE(game.IsStepCompleted("SummonSpell"));
  game.Tutorial->OnClick("SummonAbilityButton");
  EXPECT_TRUE(game.IsStepCompleted("SummonSpell"));
}

// Soft before the step and after its dialog is closed.
struct SoftCase {
  int64_t Before = 0;
  int64_t After = 0;
};

class TutorialSoftTest : public ::testing::TestWithParam<SoftCase> {};

// The step raises Soft to 100 but does not add 100, and does not lower a larger amount: the result
// is the greater of the two.
TEST_P(TutorialSoftTest, TurretStepTopsSoftUpToOneHundred) {
  TutorialWorld game;
  game.LoadCompleted(2);
  game.SetWave(2);
  game.SetSoft(GetParam().Before);
  game.Tutorial->Init();
  // The delay is one second, or 60 steps; the other 10 are slack.
  game.Steps(70);
  ASSERT_TRUE(game.Tutorial->IsActive());
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "UpgradeTurrets");
  EXPECT_EQ(game.Soft(), GetParam().Before);  // not before the dialog has been read
  game.CloseDialog();
  EXPECT_EQ(game.Soft(), GetParam().After);
}

// One amount below the target, one above it and one exactly on it.
INSTANTIATE_TEST_SUITE_P(Amounts, TutorialSoftTest,
                         ::testing::Values(SoftCase{40, 100}, SoftCase{150, 150},
                                           SoftCase{100, 100}));

// What every step of the table waits for, says and does once it is active.
struct StepCase {
  size_t Completed = 0;  // the steps before it, already done
  GameActiveMode Mode = GameActiveMode::PrepareBattle;
  int32_t Wave = 1;
  std::string StepId;
  std::string Button;
  // In seconds; the test turns it into steps at 60 a second.
  float Delay = 0.0f;
  std::vector<std::string> Phrases;
  std::string PopUp;  // empty: none
  float PopUpSeconds = 0.0f;
  int64_t SoftTo = 0;  // 0: Soft is left alone
  bool PubOpen = false;
};

class TutorialStepTableTest : public ::testing::TestWithParam<StepCase> {};

// Checks one row from choice to completion. The game is put into the row's state before Init, then
// stopped shortly before and shortly after the delay ends.
TEST_P(TutorialStepTableTest, StepRunsAsDeclared) {
  const StepCase& c = GetParam();
  TutorialWorld game;
  game.LoadCompleted(c.Completed);
  game.Context.SetActiveMode(c.Mode);
  game.SetWave(c.Wave);
  if (c.PubOpen) game.Gui.OpenWindow(WindowKind::PubWindow, WindowPriority::Low, Entity{});
  game.Gui.GuiObjectNames = {c.Button};
  // Below both top-up targets, 100 and 200, so a missing top-up shows, and so does one that should
  // not happen.
  game.SetSoft(10);
  game.Tutorial->Init();

  const int delaySteps = static_cast<int>(c.Delay * 60.0f);
  // Stops two steps early to catch the step still waiting: 0.8 seconds are 48 steps, so 46 run
  // here and the 4 below carry it to 50. Without a delay one step runs, and the tutorial must be
  // active at once.
  game.Steps(delaySteps > 2 ? delaySteps - 2 : 1);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, c.StepId);
  // Indices start at 1, so with four steps completed the current one is 5.
  EXPECT_EQ(game.Tutorial->CurrentStep().StepIndex, static_cast<int32_t>(c.Completed + 1));
  EXPECT_EQ(game.Tutorial->IsActive(), delaySteps == 0);
  game.Steps(4);
  ASSERT_TRUE(game.Tutorial->IsActive());

  // A row without phrases opens no dialog, so there is nothing to close and the arrow has to
  // appear without it.
  if (c.Phrases.empty()) {
    EXPECT_TRUE(game.Gui.Dialogs.empty());
  } else {
    ASSERT_EQ(game.Gui.Dialogs.size(), 1u);
    EXPECT_EQ(PhraseTexts(game.Gui.Dialogs[0]), c.Phrases);
    game.CloseDialog();
  }
  if (c.PopUp.empty()) {
    EXPECT_TRUE(game.Gui.Messages.empty());
  } else {
    ASSERT_EQ(game.Gui.Messages.size(), 1u);
    EXPECT_EQ(game.Gui.Messages[0].Content.Key, c.PopUp);
    EXPECT_FLOAT_EQ(game.Gui.Messages[0].Seconds, c.PopUpSeconds);
  }
  // The top-up sets the amount rather than adding to it: 10 becomes 100, not 110.
  EXPECT_EQ(game.Soft(), c.SoftTo == 0 ? 10 : c.SoftTo);
  ASSERT_EQ(game.Gui.ArrowTargets.size(), 1u);
  EXPECT_EQ(game.Gui.ArrowTargets[0].GuiName, c.Button);

  game.Tutorial->OnClick(c.Button);
  EXPECT_TRUE(game.IsStepCompleted(c.StepId));
}

using M = GameActiveMode;
// Rows follow the order of the tutorial, so Completed doubles as the row's position. TownButton
// serves two steps, Town and TentGo; only the completed steps and the wave tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Table, TutorialStepTableTest,
    ::testing::Values(
        StepCase{0,
                 M::PrepareBattle,
                 1,
                 "StartBattleButton",
                 "BattleButton",
                 0.0f,
                 {"tutorial/tutorial1_phrase1", "tutorial/tutorial1_phrase2",
                  "tutorial/tutorial1_phrase3"},
                 "",
                 0.0f},
        StepCase{1,
                 M::Battle,
                 1,
                 "SummonSpell",
                 "SummonAbilityButton",
                 6.0f,
                 {"tutorial/tutorial2_phrase1"},
                 "tutorial_spell_use",
                 3.0f},
        StepCase{2,
                 M::PrepareBattle,
                 2,
                 "UpgradeTurrets",
                 "UpgradeDefendersButton",
                 1.0f,
                 {"tutorial/tutorial3_phrase1", "tutorial/tutorial3_phrase2"},
                 "tutorial_turrets_upgrade",
                 3.0f,
                 100},
        StepCase{3,
                 M::PrepareBattle,
                 3,
                 "UpgradeBase",
                 "UpgradeCastleButton",
                 1.0f,
                 {"tutorial/tutorial4_phrase1", "tutorial/tutorial4_phrase2"},
                 "tutorial_castle_upgrade",
                 4.0f,
                 200},
        StepCase{4,
                 M::PrepareBattle,
                 6,
                 "Town",
                 "TownButton",
                 1.0f,
                 {"tutorial/tutorial5_phrase1", "tutorial/tutorial5_phrase2"},
                 "tutorial_town_go",
                 3.0f},
        StepCase{5,
                 M::Town,
                 5,
                 "PubClick",
                 "PubBuilding",
                 1.5f,
                 {"tutorial/tutorial6_phrase1", "tutorial/tutorial6_phrase2"},
                 "tutorial_pub_click",
                 3.0f},
        StepCase{6,
                 M::Town,
                 5,
                 "PubUpgrade",
                 "PubUpgradeButton",
                 0.5f,
                 {},
                 "tutorial_pub_upgrade",
                 3.0f,
                 100,
                 /*PubOpen=*/true},
        StepCase{7,
                 M::PrepareBattle,
                 11,
                 "TentGo",
                 "TownButton",
                 1.0f,
                 {"tutorial/tutorial_tent_go"},
                 "",
                 0.0f},
        StepCase{8,
                 M::Town,
                 11,
                 "TentUpgrade",
                 "Tent",
                 1.5f,
                 {"tutorial/tutorial_tent_upgrade_1", "tutorial/tutorial_tent_upgrade_2"},
                 "tutorial/tutorial_tent_upgrade_message",
                 4.0f},
        StepCase{9, M::Town, 11, "BubbleClick", "RestoreBubble", 0.8f, {}, "", 0.0f}));

// Which step a game in a given state starts, if any.
struct ChoiceCase {
  size_t Completed = 0;
  GameActiveMode Mode = GameActiveMode::PrepareBattle;
  int32_t Wave = 1;
  bool PubOpen = false;
  std::string Expected;  // empty: none
};

class TutorialChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// A single step of the game is enough: a step becomes current as soon as it is chosen, even while
// its delay still runs.
TEST_P(TutorialChoiceTest, StartsTheFirstStepWhoseConditionsHold) {
  const ChoiceCase& c = GetParam();
  TutorialWorld game;
  game.LoadCompleted(c.Completed);
  game.Context.SetActiveMode(c.Mode);
  game.SetWave(c.Wave);
  if (c.PubOpen) game.Gui.OpenWindow(WindowKind::PubWindow, WindowPriority::Low, Entity{});
  game.Tutorial->Init();
  game.Steps(1);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, c.Expected);
}

// The second row shows that an earlier unfinished step does not block a later one: in battle the
// spell step starts although StartBattleButton is still open. With six steps done, PubUpgrade
// starts only if the pub window is open. Wave 10 is one short of what TentGo needs, and with ten
// steps completed nothing is left to start.
INSTANTIATE_TEST_SUITE_P(
    States, TutorialChoiceTest,
    ::testing::Values(
        ChoiceCase{0, M::Town, 1, false, ""}, ChoiceCase{0, M::Battle, 1, false, "SummonSpell"},
        // Both fit at wave 3: the table's order decides.
        ChoiceCase{2, M::PrepareBattle, 3, false, "UpgradeTurrets"},
        // The town step needs wave 6, the pub steps only wave 5.
        ChoiceCase{4, M::PrepareBattle, 5, false, ""}, ChoiceCase{4, M::Town, 5, false, "PubClick"},
        ChoiceCase{6, M::Town, 5, false, ""}, ChoiceCase{6, M::Town, 5, true, "PubUpgrade"},
        ChoiceCase{7, M::PrepareBattle, 10, false, ""},
        ChoiceCase{8, M::Town, 11, true, "TentUpgrade"}, ChoiceCase{10, M::Town, 30, true, ""}));

// Both remaining steps fit the town at wave 11, so only the order and the completion of the first
// keep the second back.
TEST(TutorialSystemTest, BubbleStepWaitsForTheTentStep) {
  TutorialWorld game;
  game.LoadCompleted(8);
  game.Context.SetActiveMode(GameActiveMode::Town);
  game.SetWave(11);
  // The tent is a child of the town and no GUI names are set, so the arrow's target has to be
  // found in the scene.
  auto tent = SceneObject::Create("Tent");
  tent->SetParent(game.Town.get());
  game.Tutorial->Init();
  EXPECT_FALSE(game.Tutorial->IsTutorialCompleted("BubbleClick"));

  // The tent step waits 1.5 seconds, or 90 steps.
  game.Steps(100);
  ASSERT_EQ(game.Tutorial->CurrentStep().StepId, "TentUpgrade");
  game.CloseDialog();
  // Not in the GUI: the arrow points at the town's tent.
  ASSERT_EQ(game.Gui.ArrowTargets.size(), 1u);
  EXPECT_EQ(game.Gui.ArrowTargets[0].Town, tent.get());
  // Longer than the bubble step's delay of 48 steps, yet it must not take over while the tent has
  // not been tapped.
  game.Steps(100);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "TentUpgrade");
  game.Tutorial->OnClick("Tent");

  // Starts the bubble step and runs past its delay.
  game.Steps(60);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "BubbleClick");
  game.Steps(60);
  // No bubble anywhere: active without an arrow, and still waiting for the tap.
  EXPECT_TRUE(game.Tutorial->IsActive());
  // Still the tent's arrow from before; the count has not grown.
  EXPECT_EQ(game.Gui.ArrowTargets.size(), 1u);
  EXPECT_FALSE(game.Tutorial->AllowTapForObject("Tent"));
  // The tap is matched by name, so the step can be completed although no such object exists.
  game.Tutorial->OnClick("RestoreBubble");
  EXPECT_TRUE(game.IsStepCompleted("BubbleClick"));
  EXPECT_EQ(game.Gui.ArrowHides, 1);  // only the tent's arrow was shown
  EXPECT_TRUE(game.Tutorial->IsTutorialCompleted("BubbleClick"));
}

// A step that was active but not completed is lost on a restart and has to begin anew, dialog
// included. The first game lives in its own block, so it is gone before the second one is built.
TEST(TutorialSystemTest, RestartDuringPubStepStartsItAgain) {
  std::vector<std::pair<TutorialStep, bool>> saved;  // what a save keeps: step and completion
  {
    TutorialWorld game;
    game.LoadCompleted(5);
    game.Context.SetActiveMode(GameActiveMode::Town);
    game.SetWave(5);
    game.Tutorial->Init();
    game.Steps(100);
    ASSERT_TRUE(game.Tutorial->IsActive());
    ASSERT_EQ(game.Tutorial->CurrentStep().StepId, "PubClick");
    for (const std::string& id : StepIds()) {
      const Entity entity = game.StepEntity(id);
      const TutorialStep& step = game.World.Get<TutorialStep>(entity);
      // Copies just the index and the id, so nothing else from the running step can leak into the
      // second game.
      TutorialStep kept;
      kept.StepIndex = step.StepIndex;
      kept.StepId = step.StepId;
      saved.push_back({kept, game.World.Has<IsCompleted>(entity)});
    }
  }
  // The saved entities are created before Init, as they would be after loading, so that Init finds
  // them and does not make its own.
  TutorialWorld game;
  for (const auto& [step, completed] : saved) {
    const Entity entity = game.World.NewEntity();
    game.World.Get<TutorialStep>(entity) = step;
    game.World.Get<Serializable>(entity).Collection = "tutorial";
    // The IsOpen marker is not carried over, so the interrupted step comes back as merely not
    // completed.
    if (completed) game.World.Get<IsCompleted>(entity);
  }
  game.Context.SetActiveMode(GameActiveMode::Town);
  game.SetWave(5);
  game.Tutorial->Init();
  game.Steps(100);
  EXPECT_EQ(game.Tutorial->CurrentStep().StepId, "PubClick");
  EXPECT_TRUE(game.Tutorial->IsActive());
  ASSERT_EQ(game.Gui.Dialogs.size(), 1u);
  // The full dialog again, not just what was unread.
  EXPECT_EQ(game.Gui.Dialogs[0].Phrases.size(), 2u);
  size_t steps = 0;
  for ([[maybe_unused]] Entity e : game.World.GetFilter(Include<TutorialStep>{}))
    ++steps;
  EXPECT_EQ(steps, StepIds().size());  // the saved entities were reused, not doubled
}

TEST(TutorialSystemTest, ForceSkipAllEndsEverythingAndRestoresSpeed) {
  TutorialWorld game;
  game.Gui.GuiObjectNames = {"BattleButton"};
  // Set before Init, so the tutorial has to remember this value and cannot simply go back to 1.
  game.Clock.TimeScale = 2.0f;  // a debug speed-up survives the tutorial
  game.Tutorial->Init();
  game.Steps(1);
  ASSERT_TRUE(game.Tutorial->IsActive());
  // Brings up the arrow, so that the skip has one to hide.
  game.CloseDialog();

  game.Tutorial->ForceSkipAll();
  for (const std::string& id : StepIds()) {
    EXPECT_TRUE(game.IsStepCompleted(id)) << id;
    EXPECT_FALSE(game.World.Has<IsOpen>(game.StepEntity(id))) << id;
  }
  EXPECT_FLOAT_EQ(game.Clock.TimeScale, 2.0f);
  EXPECT_FALSE(game.Tutorial->IsActive());
  EXPECT_EQ(game.Gui.ArrowHides, 1);
  EXPECT_TRUE(game.Tutorial->AllowTapForObject("Anything"));
  // Battle mode would start the spell step in a fresh game, as the choice table shows. 600 steps
  // are 10 seconds, well past its delay of 6.
  game.Context.SetActiveMode(GameActiveMode::Battle);
  game.Steps(600);
  EXPECT_TRUE(game.Tutorial->CurrentStep().StepId.empty());
}

// Skips a step that is chosen but not yet active. Its pending delay must not open the dialog or
// slow the clock afterwards.
TEST(TutorialSystemTest, SkippedStepIgnoresItsLateDialogAndTimer) {
  TutorialWorld game;
  game.LoadCompleted(1);
  game.Context.SetActiveMode(GameActiveMode::Battle);
  game.Tutorial->Init();
  // One step makes SummonSpell current and leaves nearly all of its 360 steps of delay to run.
  game.Steps(1);
  ASSERT_EQ(game.Tutorial->CurrentStep().StepId, "SummonSpell");
  game.Tutorial->ForceSkipAll();
  game.Steps(600);  // the delay timer would have fired by now
  EXPECT_FALSE(game.Tutorial->IsActive());
  EXPECT_TRUE(game.Gui.Dialogs.empty());
  EXPECT_FLOAT_EQ(game.Clock.TimeScale, 1.0f);
}

}  // namespace
}  // namespace bulwark
