// The fixed step's group order in each mode and how mode changes reach the groups,
// the camera, the colliders and the one-frame mode event.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame/blueprint.h"
#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/game.h"
#include "frame/prefab_view.h"
#include "game_test_support.h"
#include "town/town_components.h"

namespace bulwark::game_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The tests below share one flow. ChangeGameMode switches the mode, refreshes the screen and
// raises a GameModeChangedEvent at once; the next FixedStep handles that event halfway through the
// idle group, where it builds or tears down the battle group, moves the camera and sets the
// colliders. Checks placed between the two calls therefore see the new mode with the old groups.
constexpr GameActiveMode kBattle = GameActiveMode::Battle;
constexpr GameActiveMode kPrepare = GameActiveMode::PrepareBattle;
constexpr GameActiveMode kTown = GameActiveMode::Town;

// Reaches a mode the way the buttons do: from PrepareBattle, one change and one step.
void Reach(Game& game, GameActiveMode mode) {
  // A started game is already in PrepareBattle, so for that mode the step alone is enough and no
  // change is requested.
  if (mode != kPrepare) game.ChangeGameMode(mode);
  game.FixedStep();
}

struct StepOrderCase {
  GameActiveMode Mode;
  CallList Expected;
};

class StepOrderTest : public GameTest, public ::testing::WithParamInterface<StepOrderCase> {};

TEST_P(StepOrderTest, GroupsRunInOrderForTheMode) {
  Game& game = StartGame();
  Reach(game, GetParam().Mode);
  // The step inside Reach also processed the mode change. Clearing here leaves the calls of one
  // settled step to compare.
  Hooks.Calls.clear();
  game.FixedStep();
  EXPECT_EQ(Hooks.Calls, GetParam().Expected);
}

// Outside battle the meta group runs, and in battle the battle group takes its place; idle goes
// first and post-update last in all three modes.
INSTANTIATE_TEST_SUITE_P(
    Modes, StepOrderTest,
    ::testing::Values(StepOrderCase{kPrepare, Concat({IdleRuns(), MetaCalls(), PostCalls()})},
                      StepOrderCase{kTown, Concat({IdleRuns(), MetaCalls(), PostCalls()})},
                      StepOrderCase{kBattle, Concat({IdleRuns(), BattleCalls(), PostCalls()})}),
    [](const auto& info) { return std::string(ToString(info.param.Mode)); });

TEST_F(GameTest, PressingPlayBuildsAndRunsTheBattleGroupInTheNextStep) {
  Game& game = StartGame();
  // Values other than the defaults, so that the reset done on entering a battle can be seen.
  game.BattleDuration = 42.0f;
  game.DamageBySource["Hero"] = 10.0f;

  game.ChangeGameMode(kBattle);
  // The button switches the mode at once; the groups wait for the step.
  EXPECT_EQ(game.GameContext.ActiveMode(), kBattle);
  // The first of two refreshes: this one comes from the change itself, the second from the step
  // that processes it.
  EXPECT_THAT(Gui.MainScreenRefreshes, ElementsAre(kBattle));
  EXPECT_EQ(game.BattleDuration, 0.0f);
  EXPECT_TRUE(game.DamageBySource.empty());
  EXPECT_THAT(Hooks.ModeChangeCalls, ElementsAre(kBattle));
  EXPECT_THAT(Hooks.Calls, IsEmpty());
  EXPECT_THAT(Camera.Moves, IsEmpty());
  Filter& events = GameWorld().GetFilter(Include<GameModeChangedEvent>{});
  ASSERT_EQ(events.Count(), 1u);
  EXPECT_EQ(GameWorld().Get<GameModeChangedEvent>(events.First()).PreviousMode, kPrepare);
  EXPECT_EQ(GameWorld().Get<GameModeChangedEvent>(events.First()).NewMode, kBattle);

  game.FixedStep();
  // The event is handled between the two halves of the idle group, so the new battle systems are
  // initialised there and already run later in the same step.
  EXPECT_EQ(Hooks.Calls, Concat({IdleBeforeModeChange(), BattleCalls("Init"), IdleAfterModeChange(),
                                 BattleCalls(), PostCalls()}));
  EXPECT_EQ(game.BattleDuration, Time::FixedStep);
  EXPECT_THAT(Camera.Moves, ElementsAre(CameraView::Battle));
  EXPECT_THAT(Gui.MainScreenRefreshes, ElementsAre(kBattle, kBattle));
  // Entering a battle asks for one buff rebuild, and leaving it asks for none. The requests stay
  // in the world here, so later counts add up over battles.
  EXPECT_EQ(CountOf<RecalculateBuffs>(GameWorld()), 1u);
  ASSERT_NE(game.BattleSystems(), nullptr);
  EXPECT_TRUE(game.BattleSystems()->IsInitialized());

  Hooks.Calls.clear();
  game.FixedStep();
  EXPECT_EQ(Hooks.Calls, Concat({IdleRuns(), BattleCalls(), PostCalls()}));
  EXPECT_EQ(game.BattleDuration, 2 * Time::FixedStep);
}

TEST_F(GameTest, BattleEndingInsideTheBattleGroupLetsMetaRunAndIsTornDownNextStep) {
  Game& game = StartGame();
  int battleRuns = 0;
  // The first run belongs to the step that enters the battle, so the mode changes during the
  // second step, from inside the running group.
  Hooks.OnRun["battle2"] = [&](Game& g) {
    if (++battleRuns == 2) g.ChangeGameMode(kPrepare);
  };
  ChangeAndStep(kBattle);
  Hooks.Calls.clear();

  game.FixedStep();  // the battle is lost in here
  // Both groups run in this step: the battle group finishes its list although the mode has
  // changed, and the meta group then sees PrepareBattle. Choosing one group at the start of the
  // step would skip meta here.
  EXPECT_EQ(Hooks.Calls, Concat({IdleRuns(), BattleCalls(), MetaCalls(), PostCalls()}));
  EXPECT_EQ(game.GameContext.ActiveMode(), kPrepare);
  ASSERT_NE(game.BattleSystems(), nullptr);
  // The group asked for its own end while running, so it has to survive until the next step
  // handles the event.
  EXPECT_FALSE(game.BattleSystems()->IsDestroyed());
  // The step that ended the battle still counts toward its duration.
  EXPECT_EQ(game.BattleDuration, 2 * Time::FixedStep);

  Hooks.Calls.clear();
  game.FixedStep();
  // Teardown happens at the same point between the idle halves where a new group would be
  // initialised.
  EXPECT_EQ(Hooks.Calls, Concat({IdleBeforeModeChange(), BattleCalls("Destroy"),
                                 IdleAfterModeChange(), MetaCalls(), PostCalls()}));
  EXPECT_EQ(game.BattleSystems(), nullptr);
  // Leaving a battle keeps its duration; entering the next one resets it.
  EXPECT_EQ(game.BattleDuration, 2 * Time::FixedStep);
  EXPECT_THAT(Camera.Moves, ElementsAre(CameraView::Battle, CameraView::Battle));
  EXPECT_THAT(Gui.MainScreenRefreshes, ElementsAre(kBattle, kBattle, kPrepare, kPrepare));

  Hooks.Calls.clear();
  game.FixedStep();
  EXPECT_EQ(Hooks.Calls, Concat({IdleRuns(), MetaCalls(), PostCalls()}));
}

TEST_F(GameTest, ReplayPressedBeforeTheClosedBattleIsTornDownGetsAFreshGroup) {
  Game& game = StartGame();
  ChangeAndStep(kBattle);
  Steps(3);
  // The delayed close of a won battle and the replay button, both between two steps.
  game.ChangeGameMode(kPrepare);
  game.GameContext.IsReplay = true;
  // Two events now wait for one step. Judging by the final mode alone, Battle with a group already
  // present, would keep the finished group in use.
  game.ChangeGameMode(kBattle);
  Hooks.Calls.clear();

  game.FixedStep();
  // The events are handled in the order they were raised: the first destroys the old group and the
  // second builds its successor.
  EXPECT_EQ(Hooks.Calls,
            Concat({IdleBeforeModeChange(), BattleCalls("Destroy"), BattleCalls("Init"),
                    IdleAfterModeChange(), BattleCalls(), PostCalls()}));
  EXPECT_EQ(game.GameContext.ActiveMode(), kBattle);
  ASSERT_NE(game.BattleSystems(), nullptr);
  EXPECT_TRUE(game.BattleSystems()->IsInitialized());
  // One step, not five: the time of the closed battle is not carried over.
  EXPECT_EQ(game.BattleDuration, Time::FixedStep);
  EXPECT_EQ(CountOf<RecalculateBuffs>(GameWorld()), 2u);
}

class SameModeTest : public GameTest, public ::testing::WithParamInterface<GameActiveMode> {};

TEST_P(SameModeTest, RaisesNoEventButStillRunsTheModeHook) {
  Game& game = StartGame();
  Reach(game, GetParam());
  Hooks.Calls.clear();
  Hooks.ModeChangeCalls.clear();
  Gui.MainScreenRefreshes.clear();
  Camera.Moves.clear();
  // A marker value. It would fall to zero if a change to the current mode were treated as the
  // start of a new battle.
  float duration = game.BattleDuration = 7.0f;
  game.DamageBySource["Hero"] = 3.0f;
  // In battle this pointer must be the same after the step, which shows that the running group was
  // kept and not rebuilt.
  SystemGroup* battleGroup = game.BattleSystems();

  game.ChangeGameMode(GetParam());
  EXPECT_EQ(CountOf<GameModeChangedEvent>(GameWorld()), 0u);
  EXPECT_THAT(Gui.MainScreenRefreshes, IsEmpty());
  EXPECT_THAT(Hooks.ModeChangeCalls, ElementsAre(GetParam()));
  EXPECT_EQ(game.BattleDuration, duration);
  EXPECT_EQ(game.DamageBySource.size(), 1u);

  game.FixedStep();
  EXPECT_EQ(game.GameContext.ActiveMode(), GetParam());
  EXPECT_THAT(Camera.Moves, IsEmpty());
  EXPECT_THAT(Gui.MainScreenRefreshes, IsEmpty());
  EXPECT_EQ(game.BattleSystems(), battleGroup);
  bool battle = GetParam() == kBattle;
  EXPECT_EQ(Hooks.Calls, Concat({IdleRuns(), battle ? BattleCalls() : MetaCalls(), PostCalls()}));
  EXPECT_EQ(game.BattleDuration, battle ? duration + Time::FixedStep : duration);
  // The one request in battle comes from Reach; the repeated change adds none.
  EXPECT_EQ(CountOf<RecalculateBuffs>(GameWorld()), battle ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SameModeTest, ::testing::Values(kPrepare, kTown, kBattle),
                         [](const auto& info) { return std::string(ToString(info.param)); });

TEST_F(GameTest, ModeEventIsGoneBeforeTheMetaGroupOfItsStep) {
  Game& game = StartGame();
  std::vector<size_t> seenByMeta;
  Hooks.OnRun["meta1"] = [&](Game& g) {
    seenByMeta.push_back(CountOf<GameModeChangedEvent>(g.GetWorld()));
  };
  // Counted before the change, so that the final comparison shows the event's entity is gone too
  // and not just its component.
  size_t entitiesBefore = GameWorld().EntityCount();

  game.ChangeGameMode(kTown);
  Filter& events = GameWorld().GetFilter(Include<GameModeChangedEvent>{});
  ASSERT_EQ(events.Count(), 1u);
  // The handle is kept because after the step the filter no longer leads to this entity.
  Entity event = events.First();
  EXPECT_EQ(GameWorld().Get<GameModeChangedEvent>(event).PreviousMode, kPrepare);
  EXPECT_EQ(GameWorld().Get<GameModeChangedEvent>(event).NewMode, kTown);

  game.FixedStep();
  EXPECT_THAT(seenByMeta, ElementsAre(0u));
  EXPECT_FALSE(GameWorld().IsAlive(event));
  EXPECT_EQ(GameWorld().EntityCount(), entitiesBefore);
}

// Each entry in Changes is followed by one step, so Moves has one view per change. BuffRebuilds is
// the number of requests left at the end.
struct CameraCase {
  std::string Name;
  std::vector<GameActiveMode> Changes;
  std::vector<CameraView> Moves;
  size_t BuffRebuilds;
};

class CameraTest : public GameTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, EachProcessedChangeMovesTheCameraForItsMode) {
  Game& game = StartGame();
  for (GameActiveMode mode : GetParam().Changes) {
    size_t movesBefore = Camera.Moves.size();
    game.ChangeGameMode(mode);
    EXPECT_EQ(Camera.Moves.size(), movesBefore) << "the camera waits for the step";
    game.FixedStep();
  }
  EXPECT_THAT(Camera.Moves, ElementsAreArray(GetParam().Moves));
  EXPECT_EQ(CountOf<RecalculateBuffs>(GameWorld()), GetParam().BuffRebuilds);
}

// PrepareBattle and Battle share the Battle view, so only Town looks elsewhere. Rebuilds follow
// the entries into battle and not the changes: TwoBattles makes three changes and asks for two.
INSTANTIATE_TEST_SUITE_P(
    Changes, CameraTest,
    ::testing::Values(
        CameraCase{"Town", {kTown}, {CameraView::Town}, 0},
        CameraCase{"TownAndBack", {kTown, kPrepare}, {CameraView::Town, CameraView::Battle}, 0},
        CameraCase{"Battle", {kBattle}, {CameraView::Battle}, 1},
        CameraCase{
            "BattleAndBack", {kBattle, kPrepare}, {CameraView::Battle, CameraView::Battle}, 1},
        CameraCase{"TwoBattles",
                   {kBattle, kPrepare, kBattle},
                   {CameraView::Battle, CameraView::Battle, CameraView::Battle},
                   2}),
    [](const auto& info) { return info.param.Name; });

class ColliderView : public PrefabView {
 public:
  void Destroy() override {}
  void EnableCollider(bool enabled) override { Enabled = enabled; }
  // Empty until EnableCollider is called, which keeps a view that was never reached apart from one
  // that was switched off.
  std::optional<bool> Enabled;
};

struct ColliderCase {
  std::string Name;
  std::vector<GameActiveMode> Changes;
  bool TowerEnabled;
  bool SlotEnabled;
};

class ColliderTest : public GameTest, public ::testing::WithParamInterface<ColliderCase> {
 protected:
  TowerBlueprint _hero{"hero", TowerType::Hero};
  ColliderView _towerView;
  ColliderView _slotView;
};

TEST_P(ColliderTest, HeroesTakeTapsInBattleAndSlotsBeforeIt) {
  // Views that came with the save; one without a view object must be passed over.
  Hooks.OnInit["idle1"] = [&](Game& game) {
    World& world = game.GetWorld();
    Entity tower = world.NewEntity();
    world.Get<BlueprintRefComponent<TowerBlueprint>>(tower).Blueprint = &_hero;
    world.Get<PrefabViewComponent>(tower).ViewObject = &_towerView;
    Entity slot = world.NewEntity();
    // Get adds a missing component, so the bare call is enough to turn the entity into a slot.
    world.Get<TowerSlotComponent>(slot);
    world.Get<PrefabViewComponent>(slot).ViewObject = &_slotView;
    Entity bare = world.NewEntity();
    world.Get<TowerSlotComponent>(bare);
    // Adds the view component but leaves ViewObject unset, the case in which the collider pass
    // must not follow the pointer.
    world.Get<PrefabViewComponent>(bare);
  };
  StartGame();
  for (GameActiveMode mode : GetParam().Changes)
    ChangeAndStep(mode);
  // An empty optional equals neither true nor false, so both views must have been set. AtStart
  // makes no change at all, which means starting the game has to apply the colliders as well.
  EXPECT_EQ(_towerView.Enabled, GetParam().TowerEnabled);
  EXPECT_EQ(_slotView.Enabled, GetParam().SlotEnabled);
}

// Town switches off both kinds, so coming back from it must switch the slots on again.
INSTANTIATE_TEST_SUITE_P(
    Modes, ColliderTest,
    ::testing::Values(ColliderCase{"AtStart", {}, false, true},
                      ColliderCase{"Battle", {kBattle}, true, false},
                      ColliderCase{"Town", {kTown}, false, false},
                      ColliderCase{"BackFromBattle", {kBattle, kPrepare}, false, true},
                      ColliderCase{"BackFromTown", {kTown, kPrepare}, false, true}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace bulwark::game_test
