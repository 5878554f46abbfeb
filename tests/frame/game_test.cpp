// The game's start sequence, its singleton entity, the one-instance rule, saving,
// the per-minute play-time report and the fixed step driven by the frame loop.
#include "frame/game.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame/components.h"
#include "frame/singleton_components.h"
#include "game_test_support.h"
#include "platform/log/log.h"

namespace bulwark::game_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- Start -----------------------------------------------------------------

TEST_F(GameTest, StartFillsAndInitialisesIdleThenMetaThenPostUpdate) {
  // MakeGame hands the probes a reference to Hooks, so one log takes the calls made during
  // construction and during Start, in the order they happen.
  TheGame = MakeGame(Hooks, Prefs);
  TheGame->Start();

  // Each group is filled and initialised before the next one is filled. Numbers 2 and 10 of the
  // idle group are the real singleton and mode-change systems, which write nothing here, so the
  // idle probes run 1, 3 to 9, then 11 and 12.
  EXPECT_EQ(Hooks.Calls, Concat({{"RegisterComponentTypes", "CreatePubMetaSystem", "LoadBlueprints",
                                  "CreateSharedSystems", "FillIdleGroup"},
                                 IdleBeforeModeChange("Init"),
                                 IdleAfterModeChange("Init"),
                                 {"FillMetaGroup"},
                                 MetaCalls("Init"),
                                 {"FillPostUpdateGroup"},
                                 PostCalls("Init")}));
  EXPECT_TRUE(TheGame->IdleSystems()->IsInitialized());
  EXPECT_TRUE(TheGame->MetaSystems()->IsInitialized());
  EXPECT_TRUE(TheGame->PostUpdateSystems()->IsInitialized());
}

TEST_F(GameTest, StartEntersPrepareBattleThroughTheModeCallbackOnce) {
  // The mode is in place before any system initialises, so they can read it.
  std::vector<GameActiveMode> refreshesAtLoad;
  std::optional<GameActiveMode> modeAtLoad;
  // The Init of idle1 is the first to run in the first group, so what it sees was set up before
  // any system's Init. The hook is looked up by name when Init runs, so it has to be in place
  // before Start.
  Hooks.OnInit["idle1"] = [&](Game& game) {
    refreshesAtLoad = Gui.MainScreenRefreshes;
    modeAtLoad = game.GameContext.ActiveMode();
  };
  TheGame = MakeGame(Hooks, Prefs);
  TheGame->Start();

  EXPECT_EQ(TheGame->GameContext.ActiveMode(), GameActiveMode::PrepareBattle);
  EXPECT_THAT(Gui.MainScreenRefreshes, ElementsAre(GameActiveMode::PrepareBattle));
  // The same single refresh is seen at load and after the start: it came before idle1's Init and
  // nothing repeated it.
  EXPECT_THAT(refreshesAtLoad, ElementsAre(GameActiveMode::PrepareBattle));
  EXPECT_EQ(modeAtLoad, GameActiveMode::PrepareBattle);
  // Entering the first mode is not treated as a change of mode: no camera move and no event that a
  // system would react to on the first step.
  EXPECT_THAT(Camera.Moves, IsEmpty());
  EXPECT_EQ(CountOf<GameModeChangedEvent>(GameWorld()), 0u);
  EXPECT_FALSE(TheGame->GameContext.IsReplay);
  EXPECT_EQ(TheGame->Engine.TargetFrameRate, 60);
}

TEST_F(GameTest, StartTwiceDoesTheWorkOnce) {
  StartGame();
  TheGame->Start();
  // StartGame empties the call log and the refresh list after the first start, so any entry here
  // would come from the second call.
  EXPECT_THAT(Hooks.Calls, IsEmpty());
  EXPECT_THAT(Gui.MainScreenRefreshes, IsEmpty());
}

TEST_F(GameTest, NothingHappensBeforeStart) {
  TheGame = MakeGame(Hooks, Prefs);
  TheGame->FixedStep();
  // Before the start both calls are ignored rather than queued. Battle is asked for because it
  // differs from the mode checked below, so a request that got through would show.
  TheGame->ChangeGameMode(GameActiveMode::Battle);
  EXPECT_THAT(Hooks.Calls, IsEmpty());
  EXPECT_THAT(Hooks.ModeChangeCalls, IsEmpty());
  EXPECT_EQ(TheGame->GameContext.ActiveMode(), GameActiveMode::PrepareBattle);
}

// Test name suffixes may hold only letters, digits and underscores, so the minus sign is spelled
// out: -1 gives "Minus1", 3 gives "Stored3" and no value gives "Absent".
std::string StoredName(std::optional<int32_t> stored) {
  if (!stored) return "Absent";
  return *stored < 0 ? "Minus" + std::to_string(-*stored) : "Stored" + std::to_string(*stored);
}

struct PreferenceCase {
  // No value means the key is never written, which is a different case from a stored 0.
  std::optional<int32_t> Stored;
  int32_t Expected;
};

class FirstLaunchTest : public GameTest, public ::testing::WithParamInterface<PreferenceCase> {};

// An absent key and a stored 0 both become 1, while 1 and 3 stay as they are. The 3 is the telling
// case: a start that always wrote 1 would pass the others.
TEST_P(FirstLaunchTest, IsMarkedOnceAndNeverRewritten) {
  if (GetParam().Stored) Prefs.SetInt("FirstLaunch", *GetParam().Stored);
  StartGame();
  // The fallback of -100 is no case's expected value, so a key that was never written fails
  // instead of passing by its default.
  EXPECT_EQ(Prefs.GetInt("FirstLaunch", -100), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FirstLaunchTest,
                         ::testing::Values(PreferenceCase{std::nullopt, 1}, PreferenceCase{0, 1},
                                           PreferenceCase{1, 1}, PreferenceCase{3, 3}),
                         [](const auto& info) { return StoredName(info.param.Stored); });

struct ShadowCase {
  std::optional<int32_t> Stored;
  bool HardShadows;
};

class ShadowsTest : public GameTest, public ::testing::WithParamInterface<ShadowCase> {};

// An absent preference counts as on, so it gives hard shadows just as 1 and 5 do, while 0 and -1
// turn them off.
TEST_P(ShadowsTest, HardOnlyWhenThePreferenceIsPositive) {
  if (GetParam().Stored) Prefs.SetInt("Shadows", *GetParam().Stored);
  StartGame();
  EXPECT_EQ(TheGame->Engine.HardShadows, GetParam().HardShadows);
  // Reading the preference does not store a default for it.
  EXPECT_EQ(Prefs.HasKey("Shadows"), GetParam().Stored.has_value());
}

INSTANTIATE_TEST_SUITE_P(Values, ShadowsTest,
                         ::testing::Values(ShadowCase{std::nullopt, true}, ShadowCase{1, true},
                                           ShadowCase{5, true}, ShadowCase{0, false},
                                           ShadowCase{-1, false}),
                         [](const auto& info) { return StoredName(info.param.Stored); });

// --- The singleton entity ----------------------------------------------------

TEST_F(GameTest, FreshStartMakesASavedSingletonAtWaveOne) {
  // No hook adds an entity during idle1's Init, so the singleton system finds nothing to reuse and
  // has to make the entity itself.
  StartGame();
  World& world = GameWorld();
  Entity singleton = TheGame->SingletonEntity;
  ASSERT_TRUE(world.IsAlive(singleton));
  EXPECT_TRUE(world.Has<IsSingleton>(singleton));
  ASSERT_TRUE(world.Has<Serializable>(singleton));
  EXPECT_EQ(world.Get<Serializable>(singleton).Collection, "");
  EXPECT_EQ(world.Get<Wave>(singleton).Value, 1);
  EXPECT_EQ(CountOf<IsSingleton>(world), 1u);
}

TEST_F(GameTest, LoadedSingletonIsReusedAndKeepsItsWave) {
  Entity loaded;
  // The singleton system sits second in the idle group, so an entity made in idle1's Init is
  // already there when it looks for one, as a loaded save would be.
  Hooks.OnInit["idle1"] = [&](Game& game) {
    World& world = game.GetWorld();
    loaded = world.NewEntity();
    // Get adds the component when the entity lacks it, so this bare call is what marks the entity
    // as the singleton.
    world.Get<IsSingleton>(loaded);
    world.Get<Wave>(loaded).Value = 17;
  };
  StartGame();
  EXPECT_EQ(TheGame->SingletonEntity, loaded);
  EXPECT_EQ(GameWorld().Get<Wave>(loaded).Value, 17);
  // A count of one shows that no second singleton was made beside the loaded one.
  EXPECT_EQ(CountOf<IsSingleton>(GameWorld()), 1u);
}

TEST_F(GameTest, LoadedSingletonWithoutWaveStartsAtWaveOne) {
  Entity loaded;
  Hooks.OnInit["idle1"] = [&](Game& game) {
    World& world = game.GetWorld();
    loaded = world.NewEntity();
    world.Get<IsSingleton>(loaded);
    // CastleLevel is set so that the test can tell filling in the absent Wave from replacing the
    // whole entity: the 3 has to survive.
    world.Get<CastleLevel>(loaded).Value = 3;
  };
  StartGame();
  EXPECT_EQ(TheGame->SingletonEntity, loaded);
  EXPECT_EQ(GameWorld().Get<Wave>(loaded).Value, 1);
  EXPECT_EQ(GameWorld().Get<CastleLevel>(loaded).Value, 3);
}

TEST_F(GameTest, SingletonIsKnownToTheSystemsInitialisedAfterIt) {
  bool aliveAtIdle3 = false;
  // idle3 comes right after the singleton system, so it is the earliest probe whose Init can rely
  // on SingletonEntity.
  Hooks.OnInit["idle3"] = [&](Game& game) {
    aliveAtIdle3 = game.GetWorld().IsAlive(game.SingletonEntity);
  };
  StartGame();
  EXPECT_TRUE(aliveAtIdle3);
}

// --- One game at a time ------------------------------------------------------

TEST_F(GameTest, SecondGameIsEliminatedWithOneWarningAndDoesNothing) {
  StartGame();
  Game* first = TheGame.get();

  Probes secondHooks;
  Preferences secondPrefs;
  // Capture begins before the second game is made, because a duplicate is found out during
  // construction and not first in Start.
  Log::StartCapture();
  std::unique_ptr<Game> second = MakeGame(secondHooks, secondPrefs, "Game (1)");
  // An eliminated game must ignore the start, the step and the mode change alike. Each would
  // otherwise leave a trace in its own probes or preferences, or in the GUI it shares with the
  // first game.
  second->Start();
  second->FixedStep();
  second->ChangeGameMode(GameActiveMode::Town);
  std::vector<std::string> logged = Log::Captured();
  Log::StopCapture();

  EXPECT_THAT(logged, ElementsAre("Duplicate subclass of type Game! eliminating Game (1) while "
                                  "preserving Game"));
  EXPECT_TRUE(second->IsEliminated());
  EXPECT_FALSE(second->IsStarted());
  EXPECT_FALSE(first->IsEliminated());
  EXPECT_THAT(secondHooks.Calls, IsEmpty());
  EXPECT_THAT(secondHooks.ModeChangeCalls, IsEmpty());
  EXPECT_FALSE(secondPrefs.HasKey("FirstLaunch"));
  EXPECT_THAT(Gui.MainScreenRefreshes, IsEmpty());
  EXPECT_EQ(first->GameContext.ActiveMode(), GameActiveMode::PrepareBattle);

  // Losing the duplicate leaves the first registered and running: a third is a duplicate too.
  second.reset();
  Probes thirdHooks;
  Preferences thirdPrefs;
  Log::StartCapture();
  // No Start is needed: construction alone eliminates the third game. It is a temporary, gone at
  // the end of this statement.
  EXPECT_TRUE(MakeGame(thirdHooks, thirdPrefs, "Game (2)")->IsEliminated());
  Log::StopCapture();
  first->FixedStep();
  // One step of the first game runs idle, meta and post-update in that order. The battle group is
  // absent because the game is still in PrepareBattle.
  EXPECT_EQ(Hooks.Calls, Concat({IdleRuns(), MetaCalls(), PostCalls()}));
}

TEST_F(GameTest, DestroyingTheGameClearsTheRegistration) {
  StartGame();
  // The old game has to be gone before StartGame is called. Its assignment builds the new game
  // first and releases the old one afterwards, so without this reset the new game would meet a
  // live registration and be eliminated.
  TheGame.reset();

  // A new scene gets a new game, without a warning.
  Log::StartCapture();
  StartGame();
  std::vector<std::string> logged = Log::Captured();
  Log::StopCapture();
  EXPECT_FALSE(TheGame->IsEliminated());
  EXPECT_TRUE(TheGame->IsStarted());
  // Other lines may be logged during a start, so just the duplicate warning is ruled out instead
  // of asking for an empty log.
  for (const std::string& line : logged)
    EXPECT_EQ(line.find("Duplicate"), std::string::npos);
}

TEST_F(GameTest, DestructionTearsDownBattleMetaIdleThenPostUpdateWhileTheWorldLives) {
  StartGame();
  // The battle group takes part in the teardown below only if the game has entered Battle, and the
  // change is carried out by the step, not by the request.
  ChangeAndStep(GameActiveMode::Battle);
  bool singletonAliveAtLastHook = false;
  // post4 is the last probe to be destroyed, so a world alive here was alive for every earlier
  // Destroy as well.
  Hooks.OnDestroy["post4"] = [&](Game& game) {
    singletonAliveAtLastHook = game.GetWorld().IsAlive(game.SingletonEntity);
  };
  Hooks.Calls.clear();

  TheGame.reset();

  // The teardown order is not the reverse of the start: battle goes first, then meta, then idle,
  // and post-update last.
  EXPECT_EQ(Hooks.Calls,
            Concat({BattleCalls("Destroy"), MetaCalls("Destroy"), IdleBeforeModeChange("Destroy"),
                    IdleAfterModeChange("Destroy"), PostCalls("Destroy")}));
  EXPECT_TRUE(singletonAliveAtLastHook);
  // The hook writes to this test's own variable: the next game, torn down after this body has
  // returned, must not call it.
  Hooks.OnDestroy.erase("post4");
  // The registration went with it: the next game is no duplicate.
  StartGame();
  EXPECT_FALSE(TheGame->IsEliminated());
}

// --- Save and profile ----------------------------------------------------------

TEST_F(GameTest, SaveAsksWithAFreshEntityEachTime) {
  StartGame();
  World& world = GameWorld();
  // Counted after the start, so the two entities added below can come from the two saves alone. No
  // step runs in between that could consume the requests.
  size_t entitiesBefore = world.EntityCount();

  TheGame->Save();
  TheGame->Save();

  EXPECT_EQ(CountOf<NeedSave>(world), 2u);
  EXPECT_EQ(world.EntityCount(), entitiesBefore + 2);
  // Owners yields entity indices. The singleton must not be among them: a request placed on it
  // would merge two saves into one component.
  for (uint32_t index : world.Pool<NeedSave>().Owners()) {
    EXPECT_NE(index, TheGame->SingletonEntity.Index);
  }
  EXPECT_FALSE(world.Has<NeedSave>(TheGame->SingletonEntity));
}

TEST_F(GameTest, SaveBeforeTheGameStartedIsReportedNotFatal) {
  Log::StartCapture();
  TheGame = MakeGame(Hooks, Prefs);  // made but not started: no world yet
  TheGame->Save();
  std::vector<std::string> logged = Log::Captured();
  Log::StopCapture();
  // One line is logged and the call returns. A missing world must not end the program.
  EXPECT_EQ(logged.size(), 1u);
  // Once started, the same call asks for a save.
  TheGame->Start();
  TheGame->Save();
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 1u);
}

TEST_F(GameTest, ProfileIsAddedWithZeroPlayTimeAndWritesThrough) {
  StartGame();
  World& world = GameWorld();
  // A fresh start adds no Profile. The first call of Profile() below does, which is why this check
  // has to come before it.
  ASSERT_FALSE(world.Has<Profile>(TheGame->SingletonEntity));

  EXPECT_EQ(TheGame->Profile().PlayTime, 0.0f);
  ASSERT_TRUE(world.Has<Profile>(TheGame->SingletonEntity));
  // Profile() returns a reference into the world's component, so the assignment is seen by a
  // separate read through the world.
  TheGame->Profile().PlayTime = 12.5f;
  EXPECT_EQ(world.Get<Profile>(TheGame->SingletonEntity).PlayTime, 12.5f);
  EXPECT_EQ(CountOf<Profile>(world), 1u);
  EXPECT_EQ(TheGame->Gui(), &Gui);
}

// --- Play time and the minute report ---------------------------------------------

struct StepRecord {
  float Before;
  float After;
  // Reports and Saves are differences over one step, not running totals, so each is 0 or 1 in a
  // correct run.
  size_t Reports;
  size_t Saves;
};

// Steps the game and notes, for every step, the play time around it and what it reported.
std::vector<StepRecord> RecordSteps(Game& game, RecordingAnalytics& analytics, int count) {
  std::vector<StepRecord> records;
  World& world = game.GetWorld();
  for (int i = 0; i < count; ++i) {
    // The counts are taken before the step and subtracted after it. Saves counts entities with
    // NeedSave, which works because the requests pile up during these tests.
    size_t reports = analytics.Minutes.size();
    size_t saves = CountOf<NeedSave>(world);
    float before = game.Profile().PlayTime;
    game.FixedStep();
    records.push_back({before, game.Profile().PlayTime, analytics.Minutes.size() - reports,
                       CountOf<NeedSave>(world) - saves});
  }
  return records;
}

TEST_F(GameTest, PlayTimeFromZeroReportsEachWholeMinuteOnTheStepThatCrossesIt) {
  StartGame();
  // Each step would log 18 probe runs, about 130,000 strings over these 7210 steps, and none of
  // them is looked at.
  Hooks.RecordRuns = false;
  // Two minutes are 7200 steps. The ten extra leave room for the rounding of the float sum to push
  // the second crossing a little later.
  std::vector<StepRecord> records = RecordSteps(*TheGame, Analytics, 2 * 3600 + 10);

  std::vector<size_t> crossingSteps;
  for (size_t i = 0; i < records.size(); ++i) {
    const StepRecord& r = records[i];
    EXPECT_GT(r.After, r.Before) << "step " << i;
    // A step crosses a minute when the whole part of time / 60 grows: from 59.99 to 60.006 it goes
    // from 0 to 1. The rule is worked out from the recorded times, so it holds wherever rounding
    // puts the boundary.
    bool crosses = std::floor(r.After / 60.0f) > std::floor(r.Before / 60.0f);
    EXPECT_EQ(r.Reports, crosses ? 1u : 0u) << "step " << i;
    EXPECT_EQ(r.Saves, crosses ? 1u : 0u) << "step " << i;
    if (crosses) crossingSteps.push_back(i);
  }
  ASSERT_EQ(crossingSteps.size(), 2u);
  // Float steps of 1/60 s land within a step of the exact minute.
  EXPECT_NEAR(static_cast<double>(crossingSteps[0]), 3599.0, 1.0);
  // Index 7199 is the 7200th step, as counting starts at 0. The tolerance is double the first one
  // because rounding has had twice as many steps to add up.
  EXPECT_NEAR(static_cast<double>(crossingSteps[1]), 7199.0, 2.0);
  EXPECT_THAT(Analytics.Minutes, ElementsAre(1, 2));
  EXPECT_EQ(Analytics.Flushes, 2);
}

// An idle game is left running for days; a minute of steps stays a minute.
class LongPlayTest : public GameTest, public ::testing::WithParamInterface<float> {};

// Adding 1/60 straight to a large float fails here. Near 200000 neighbouring floats are 1/64
// apart, so each step would add 1/64 and 3600 steps only 56.25 s. Near 3.6e6 they are 0.25 apart
// and the sum would never move. The game has to carry what the float cannot hold.
TEST_P(LongPlayTest, AMinuteOfStepsAddsAMinuteAndReportsItOnce) {
  StartGame();
  Hooks.RecordRuns = false;
  const float start = GetParam();
  TheGame->Profile().PlayTime = start;
  Steps(3600);
  // Within the float's resolution at that size.
  EXPECT_NEAR(TheGame->Profile().PlayTime, start + 60.0f, 0.07f);
  // A span of 60 s holds one boundary wherever it starts. For 300000, itself a whole minute, the
  // report is for the end of the span and not for its start.
  EXPECT_EQ(Analytics.Minutes.size(), 1u);
  if (!Analytics.Minutes.empty()) {
    // 599990 / 60 is 9999.8, so the minute reached next is 10000.
    EXPECT_EQ(Analytics.Minutes[0], static_cast<int32_t>(start / 60.0f) + 1);
  }
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hours, LongPlayTest,
                         ::testing::Values(70000.0f, 200000.0f, 300000.0f, 599990.0f, 3.6e6f),
                         [](const auto& info) {
                           // The hours are cut to whole numbers, as a dot is not allowed in a test
                           // name: 70000 s gives "19h".
                           return std::to_string(static_cast<int>(info.param / 3600.0f)) + "h";
                         });

TEST_F(GameTest, PlayTimeChangedFromOutsideIsFollowed) {
  StartGame();
  Steps(10);
  // A cheat or a loaded profile sets the play time between steps.
  TheGame->Profile().PlayTime = 1000.0f;
  TheGame->FixedStep();
  // The comparison is exact: the step must go on from the value just written, with nothing carried
  // over from the ten steps before it.
  EXPECT_EQ(TheGame->Profile().PlayTime, 1000.0f + Time::FixedStep);
  // Going back to a smaller value has to be followed too, so a kept total that only ever grows
  // would fail here.
  TheGame->Profile().PlayTime = 5.0f;
  TheGame->FixedStep();
  EXPECT_EQ(TheGame->Profile().PlayTime, 5.0f + Time::FixedStep);
}

TEST_F(GameTest, MinuteReportFlushesAndSavesOnceAtEachBoundary) {
  StartGame();
  TheGame->Profile().PlayTime = 59.9f;
  // Twelve steps add 0.2 s, from 59.9 to about 60.1. The boundary falls near the sixth step, where
  // rounding decides which one crosses, so the loop below checks the recorded times and not a
  // fixed index.
  std::vector<StepRecord> records = RecordSteps(*TheGame, Analytics, 12);
  EXPECT_THAT(Analytics.Minutes, ElementsAre(1));
  EXPECT_EQ(Analytics.Flushes, 1);
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 1u);
  for (const StepRecord& r : records)
    EXPECT_EQ(r.Reports == 1, r.Before < 60.0f && r.After >= 60.0f);

  // The jump from about 60.1 to 119.9 stays inside the same minute, so the write itself gives no
  // report. The step that passes 120 does.
  TheGame->Profile().PlayTime = 119.9f;
  RecordSteps(*TheGame, Analytics, 12);
  EXPECT_THAT(Analytics.Minutes, ElementsAre(1, 2));
  EXPECT_EQ(Analytics.Flushes, 2);
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 2u);
}

TEST_F(GameTest, ReportsTheMinuteWhilePlayTimeStaysInsideIt) {
  StartGame();
  TheGame->Profile().PlayTime = 60.5f;
  // Thirty steps are half a second, from 60.5 to about 61.0. No boundary is passed, so there is
  // neither a report nor a save.
  Steps(30);
  EXPECT_THAT(Analytics.Minutes, IsEmpty());
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 0u);
}

enum class Interruption { Focus, Pause };

class InterruptionTest : public GameTest, public ::testing::WithParamInterface<Interruption> {
 protected:
  // The two callbacks have opposite senses: focus is true while the game is in front, pause is
  // true while it is held. Hence the negation in one branch.
  void Interrupt(bool interrupted) {
    if (GetParam() == Interruption::Focus) {
      TheGame->OnApplicationFocus(!interrupted);
    } else {
      TheGame->OnApplicationPause(interrupted);
    }
  }
};

TEST_P(InterruptionTest, FreezesPlayTimeWhileStepsRunAndResumesAfter) {
  StartGame();
  // A single counted step would pass 60, so ten steps without a report show that time really stood
  // still.
  TheGame->Profile().PlayTime = 59.99f;

  Interrupt(true);
  EXPECT_TRUE(TheGame->IsApplicationPaused());
  Steps(10);
  EXPECT_EQ(TheGame->Profile().PlayTime, 59.99f);
  EXPECT_THAT(Analytics.Minutes, IsEmpty());
  EXPECT_EQ(Analytics.Flushes, 0);
  // Pausing does not save either.
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 0u);
  // The groups kept running.
  EXPECT_EQ(std::count(Hooks.Calls.begin(), Hooks.Calls.end(), "post4.Run"), 10);

  Interrupt(false);
  EXPECT_FALSE(TheGame->IsApplicationPaused());
  TheGame->FixedStep();
  // Exactly one step is added: the ten steps run during the interruption are not made up for
  // afterwards.
  EXPECT_EQ(TheGame->Profile().PlayTime, 59.99f + Time::FixedStep);
  EXPECT_THAT(Analytics.Minutes, ElementsAre(1));
  EXPECT_EQ(CountOf<NeedSave>(GameWorld()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InterruptionTest,
                         ::testing::Values(Interruption::Focus, Interruption::Pause),
                         [](const auto& info) {
                           return info.param == Interruption::Focus ? "Focus" : "Pause";
                         });

TEST_F(GameTest, WithoutALiveSingletonThereIsNoPlayTime) {
  StartGame();
  GameWorld().Destroy(TheGame->SingletonEntity);
  Steps(5);
  // The steps must not put a Profile on some other entity when the singleton is gone.
  EXPECT_EQ(CountOf<Profile>(GameWorld()), 0u);
  EXPECT_THAT(Analytics.Minutes, IsEmpty());
}

// --- Driven by the frame loop ------------------------------------------------------

struct TimeScaleCase {
  float Scale;
  // Steps expected from 60 frames of 1/60 s each, one second of real time: at scale 0.5 that is
  // 30, and at 0 none.
  int Steps;
};

class GameLoopTest : public GameTest, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(GameLoopTest, TimeScaleSetsHowManyStepsASecondRuns) {
  StartGame();
  std::vector<float> deltas;
  // A run outside a fixed step records -1, which can never equal the fixed step, so the comparison
  // of deltas below fails.
  Hooks.OnRun["idle1"] = [&](Game&) { deltas.push_back(Clock.InFixedStep ? Clock.DeltaTime : -1); };
  Loop.SetFixedStep([this] { TheGame->FixedStep(); });
  Clock.TimeScale = GetParam().Scale;

  int ran = 0;
  // At scale 2 each frame brings two steps' worth of time, at 0.5 a step falls due every second
  // frame. The total is compared, not the spread over frames.
  for (int frame = 0; frame < 60; ++frame)
    ran += Loop.RunFrame(1.0f / 60.0f);

  EXPECT_EQ(ran, GetParam().Steps);
  EXPECT_EQ(std::count(Hooks.Calls.begin(), Hooks.Calls.end(), "post4.Run"), GetParam().Steps);
  // Inside the step every system sees the fixed step as the frame's delta.
  EXPECT_EQ(deltas, std::vector<float>(GetParam().Steps, Time::FixedStep));
  EXPECT_NEAR(TheGame->Profile().PlayTime, GetParam().Steps * Time::FixedStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scales, GameLoopTest,
                         ::testing::Values(TimeScaleCase{1.0f, 60}, TimeScaleCase{0.5f, 30},
                                           TimeScaleCase{2.0f, 120}, TimeScaleCase{0.0f, 0}),
                         [](const auto& info) {
                           // Named by the step count, which differs in every case and has no dot,
                           // unlike a scale of 0.5.
                           return "Steps" + std::to_string(info.param.Steps);
                         });

}  // namespace
}  // namespace bulwark::game_test
