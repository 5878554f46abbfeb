// The level a battle plays, when its groups spawn and what their spawn requests say.
#include "battle/wave_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle_test_support.h"
#include "frame/simple_timer.h"
#include "frame/timer_tick_system.h"
#include "platform/time/time.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;
using battle_test::Description;
using battle_test::Group;
using battle_test::MobFields;

// Drives a WaveSystem one fixed step at a time and checks the panels it shows, the group entities
// it creates and the spawn requests it emits. Tests fill the configuration first, then reach the
// system through Waves(), and start groups with Init, which picks a level by the battle's wave, or
// with StartLevelWaves, which is handed one. Step then advances timers and waves and hands back
// that step's requests, so tests can sum or time them. Two parameter tables cover the choice of
// level and the rounding of group sizes.
class WaveSystemTest : public BattleTest {
 protected:
  // The timers advance by DeltaTime, so this makes one Step() worth exactly one fixed step.
  WaveSystemTest() { _time.DeltaTime = Time::FixedStep; }

  // Thirty hand-made levels, told apart by their first group's interval (100 + index).
  void AddHandMadeLevels(int count = 30) {
    // Sets _walker, which the tests reuse for groups of their own, so this must run before they
    // build any.
    _walker = AddUnit("walker", MobFields());
    for (int i = 0; i < count; ++i) {
      // Index and wave differ by one: wave 3 is index 2, so its interval is 102.
      _configuration.Waves.push_back(
          Description({Group(_walker, 1.0f, 100.0f + static_cast<float>(i), 1.0f)}, i + 1));
    }
  }

  // Built on first use and kept, so a test can set up units, levels and the replay flag before the
  // system exists.
  WaveSystem& Waves() {
    if (!_waves) {
      _waves = std::make_unique<WaveSystem>(_world, _configuration, _context, _sceneData, &_gui,
                                            _random);
    }
    return *_waves;
  }

  std::vector<Entity> Groups() {
    std::vector<Entity> groups;
    for (Entity e : _world.GetFilter(Include<WaveComponent>{}))
      groups.push_back(e);
    return groups;
  }

  // One fixed step as the groups run it: the timers (idle group), the waves, then the battle
  // group's removal of the spawn requests. Returns the requests of the step.
  std::vector<UnitSpawnEvent> Step() {
    // Timers go first so the waves see this step's countdowns rather than those of the step
    // before.
    _ticks.Run();
    Waves().Run();
    std::vector<UnitSpawnEvent> requests;
    for (Entity e : _world.GetFilter(Include<UnitSpawnEvent>{}))
      requests.push_back(_world.Get<UnitSpawnEvent>(e));
    // The requests were copied above; left in the world, they would be returned again by the next
    // Step().
    _world.DelAll<UnitSpawnEvent>();
    return requests;
  }

  Time _time;
  TimerTickSystem _ticks{_world, _time};
  std::unique_ptr<WaveSystem> _waves;
  const UnitBlueprint* _walker = nullptr;
};

struct LevelCase {
  const char* Name;
  int32_t Wave;
  bool Replay;
  int32_t Shown;
  // Tells which level was picked, since the hand-made ones differ in nothing else that the battle
  // plays by.
  float Marker;  // the interval of the level's first group
  float HpMultiplier;
};

class LevelChoiceTest : public WaveSystemTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoiceTest, PlaysTheLevelOfTheWaveOrTheOneBeforeInAReplay) {
  const LevelCase& c = GetParam();
  // Must come before the prototype below, which uses the _walker it sets.
  AddHandMadeLevels();
  auto generation = std::make_shared<WaveGenerationDescription>();
  // The range covers wave 31 alone, and the interval of 7 cannot be mistaken for a hand-made
  // level's 100 to 129.
  generation->MinWave = 31;
  generation->MaxWave = 31;
  generation->Prototypes.push_back(*Description({Group(_walker, 1.0f, 7.0f, 0.0f)}));
  _configuration.GenerationWaves.push_back(generation);
  AddSingleton(c.Wave);
  _context.IsReplay = c.Replay;

  Waves().Init();

  EXPECT_EQ(_gui.WaveMessages, std::vector<int32_t>{c.Shown});
  ASSERT_EQ(_gui.WavePanels.size(), 1u);
  EXPECT_EQ(_gui.WavePanels[0].Wave, c.Shown);
  ASSERT_FALSE(Groups().empty());
  EXPECT_FLOAT_EQ(_world.Get<WaveComponent>(Groups()[0]).Interval, c.Marker);

  std::vector<UnitSpawnEvent> requests;
  // Stops at the first step that spawns anything, so the size check below is about that single
  // step.
  for (int i = 0; i < 20 * 60 && requests.empty(); ++i)
    requests = Step();
  ASSERT_EQ(requests.size(), 1u);
  // The health always follows the wave the battle began at, replay or not.
  EXPECT_FLOAT_EQ(requests[0].HpMultiplier, c.HpMultiplier);
}

// The multiplier grows evenly with the wave: 1 at wave 1, 1 + 2/30 at wave 3 and 1 + 30/30 = 2 at
// wave 31. A replay of wave 31 plays level 30, index 29, hence the marker 129, yet keeps the
// multiplier 2.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelChoiceTest,
    ::testing::Values(LevelCase{"Wave3", 3, false, 3, 102.0f, 1.0666667f},
                      LevelCase{"Wave3Replay", 3, true, 2, 101.0f, 1.0666667f},
                      // There is no level before the first: the first is played, showing 0.
                      LevelCase{"Wave1Replay", 1, true, 0, 100.0f, 1.0f},
                      // Past the thirty hand-made levels they are generated.
                      LevelCase{"Wave31", 31, false, 31, 7.0f, 2.0f},
                      LevelCase{"Wave31Replay", 31, true, 30, 129.0f, 2.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WaveSystemTest, ASingletonWithoutAWaveStartsAtTheFirst) {
  AddHandMadeLevels(2);
  Entity singleton = _world.NewEntity();
  _world.Get<IsSingleton>(singleton);

  Waves().Init();

  EXPECT_EQ(_world.Get<Wave>(singleton).Value, 1);
  EXPECT_EQ(_gui.WaveMessages, std::vector<int32_t>{1});
}

TEST_F(WaveSystemTest, GroupsRunOneAfterAnotherAndThePanelShowsTheirTotalTime) {
  const UnitBlueprint* walker = AddUnit("walker", MobFields());
  const UnitBlueprint* brute = AddUnit("brute", MobFields(120));
  AddSingleton(1);
  // Group takes the unit, the amount, the interval between spawns and the delay before the first
  // one.
  Waves().StartLevelWaves(
      *Description({Group(walker, 3.0f, 1.0f, 2.0f), Group(brute, 2.0f, 2.0f, 5.0f)}), 1);

  ASSERT_EQ(_gui.WavePanels.size(), 1u);
  // Each group lasts its delay plus amount times interval: 2 + 3 * 1 = 5 and 5 + 2 * 2 = 9,
  // together 14.
  EXPECT_FLOAT_EQ(_gui.WavePanels[0].Seconds, 14.0f);
  EXPECT_FALSE(_gui.WavePanels[0].HasBoss);

  std::vector<float> walkerTimes;
  std::vector<float> bruteTimes;
  for (int step = 1; step <= 20 * 60; ++step) {
    for (const UnitSpawnEvent& request : Step()) {
      // Steps count from 1, because a request returned by step n comes after n fixed steps have
      // elapsed.
      const float seconds = static_cast<float>(step) * Time::FixedStep;
      (request.MobToSpawn == walker ? walkerTimes : bruteTimes).push_back(seconds);
    }
  }
  ASSERT_EQ(walkerTimes.size(), 3u);
  ASSERT_EQ(bruteTimes.size(), 2u);
  // A countdown is seen as run out a step or two after it reached zero.
  EXPECT_NEAR(walkerTimes[0], 2.0f, 3 * Time::FixedStep);
  // The second group's delay starts only when the first has used up its last interval too: 5 + 5 =
  // 10, not 4 + 5 = 9.
  EXPECT_NEAR(bruteTimes[0], 10.0f, 3 * Time::FixedStep);
  EXPECT_NEAR(walkerTimes[1] - walkerTimes[0], 1.0f, 3 * Time::FixedStep);
  EXPECT_NEAR(bruteTimes[1] - bruteTimes[0], 2.0f, 3 * Time::FixedStep);
  for (Entity group : Groups())
    EXPECT_TRUE(_world.Has<IsCompleted>(group));
}

struct AmountCase {
  float Amount;
  size_t Spawned;
};

class AmountTest : public WaveSystemTest, public ::testing::WithParamInterface<AmountCase> {};

// 2.5 must give 3 mobs, while 0 and -4 still give 1. The run is far longer than three intervals of
// 0.5 need, so a surplus spawn would be counted as well.
TEST_P(AmountTest, AGroupSpawnsAtLeastOneAndRoundsUp) {
  const UnitBlueprint* walker = AddUnit("walker", MobFields());
  Waves().StartLevelWaves(*Description({Group(walker, GetParam().Amount, 0.5f, 0.0f)}), 1);
  size_t spawned = 0;
  for (int step = 0; step < 10 * 60; ++step)
    spawned += Step().size();
  EXPECT_EQ(spawned, GetParam().Spawned);
}

INSTANTIATE_TEST_SUITE_P(Table, AmountTest,
                         ::testing::Values(AmountCase{2.5f, 3}, AmountCase{1.0f, 1},
                                           AmountCase{3.0f, 3},
                                           // Fitting can leave a group with nothing or less.
                                           AmountCase{0.0f, 1}, AmountCase{-4.0f, 1}));

TEST_F(WaveSystemTest, MobsAppearInsideTheSpawnVolumeAndABossAtItsCentre) {
  const UnitBlueprint* walker = AddUnit("walker", MobFields());
  UnitBlueprint::Fields bossFields = MobFields(600);
  bossFields.IsBoss = true;
  const UnitBlueprint* boss = AddUnit("butcher", bossFields);
  AddSingleton(5);
  // Takes the battle's wave from the singleton; the content has no level to start.
  Waves().Init();
  // With no delays or intervals, all 21 mobs have to come out within the 60 steps below.
  Waves().StartLevelWaves(*Description({Group(walker, 20.0f, 0.0f, 0.0f), Group(boss, 1, 0, 0)}),
                          5);
  EXPECT_TRUE(_gui.WavePanels.back().HasBoss);

  int walkers = 0;
  int bosses = 0;
  for (int step = 0; step < 60; ++step) {
    for (const UnitSpawnEvent& request : Step()) {
      // They face the wall, which lies towards -z.
      EXPECT_NEAR(glm::length(request.Rotation * glm::vec3(0, 0, 1) - glm::vec3(0, 0, -1)), 0.0f,
                  1e-5f);
      if (request.MobToSpawn == boss) {
        ++bosses;
        EXPECT_EQ(request.Position, _spawn->WorldPosition());
        // A boss keeps its plain health even at wave 5, while the walkers below are scaled.
        EXPECT_FLOAT_EQ(request.HpMultiplier, 1.0f);
      } else {
        ++walkers;
        // Checked in the spawn object's own space, so its place and rotation do not matter. The
        // volume is 20 wide, 6 deep and runs from 0 to 2 in height.
        const glm::vec3 local = _spawn->InverseTransformPoint(request.Position);
        EXPECT_LE(std::abs(local.x), 10.0f);
        EXPECT_LE(std::abs(local.y - 1.0f), 1.0f);
        EXPECT_LE(std::abs(local.z), 3.0f);
        // Wave 5 is four waves past the first, which has no bonus.
        EXPECT_FLOAT_EQ(request.HpMultiplier, 1.0f + 4 * BalanceContainer::WaveMultiplier);
      }
    }
  }
  EXPECT_EQ(walkers, 20);
  EXPECT_EQ(bosses, 1);
}

TEST_F(WaveSystemTest, DestroyHidesThePanelAndMarksEveryGroup) {
  AddHandMadeLevels(1);
  // Replaced before Init reads it. The second group's delay of 50 keeps it waiting through the ten
  // steps, so Destroy has to reach groups that have not begun.
  _configuration.Waves[0] =
      Description({Group(_walker, 1.0f, 1.0f, 0.0f), Group(_walker, 5.0f, 1.0f, 50.0f)}, 1);
  Waves().Init();
  for (int step = 0; step < 10; ++step)
    Step();

  Waves().Destroy();

  EXPECT_EQ(_gui.WavePanelHides, 1);
  // Destroy only requests the removal: both entities are still in the world, carrying the mark.
  ASSERT_EQ(Groups().size(), 2u);
  for (Entity group : Groups())
    EXPECT_TRUE(_world.Has<IsDestroyEntityRequest>(group));
}

}  // namespace
}  // namespace bulwark
