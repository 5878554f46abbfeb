// Wave totals, the fitting of a prototype to a level and the choice of prototype.
#include "battle/wave_description.h"

#include <gtest/gtest.h>

#include "battle_test_support.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;
using battle_test::Description;
using battle_test::Group;
using battle_test::MobFields;

// Checks how a wave's totals are computed, how AdjustWave fits a prototype to a level and how
// GetGeneratedWave chooses that prototype. Totals come from the groups when a description is built
// or copied. Fitting first changes the amounts to meet the difficulty target and then sets the
// delays to meet the target pace, so the second step depends on the first. It returns a new
// description and leaves the prototype as it was. Wave numbers start at 1, while difficulty takes
// an index one lower.
class WaveDescriptionTest : public BattleTest {
 protected:
  // A mob worth exactly 10 × its health multiplier: health 345 and nothing else.
  const UnitBlueprint* Plain() {
    // With no speed and no damage, the health term is all that remains: 345 × 10 / 345 = 10. The
    // unit is created on first use and then reused, so groups in one test hold the same pointer
    // and can be compared by it.
    if (_plain == nullptr) _plain = AddUnit("plain", MobFields(345, 0.0f, 0.0f, 1.0f, 0.0f));
    return _plain;
  }
  const UnitBlueprint* _plain = nullptr;
};

TEST_F(WaveDescriptionTest, TotalsCountWholeMobsForRewardsAndFractionsForTheRest) {
  UnitBlueprint::Fields fields = MobFields(30);
  fields.Experience = 3;
  fields.Reward = 10;
  const UnitBlueprint* walker = AddUnit("walker", fields);
  // Wave 11: index 10, health × 1.3333334, gold × 1.5.
  auto wave = Description({Group(walker, 2.5f, 2.0f, 1.0f), Group(walker, 4.0f, 0.5f, 3.0f)}, 11);

  // 2.5 mobs count as 2 here, since half a mob gives neither experience nor gold. The totals are
  // 18 and 90.
  EXPECT_EQ(wave->ExperienceTotal, (2 + 4) * 3);
  EXPECT_EQ(wave->RewardTotal, (2 + 4) * 15);
  EXPECT_EQ(wave->HpTotal, 260);  // 6.5 mobs of health 40.000002
  EXPECT_FLOAT_EQ(wave->Difficulty, 6.5f * walker->CalculateDifficulty(10));
  // Each group takes its delay plus amount × interval: 1 + 2.5 × 2, then 3 + 4 × 0.5, which makes
  // 11 seconds.
  EXPECT_FLOAT_EQ(wave->TotalTime, 1.0f + 5.0f + 3.0f + 2.0f);
  // Pace is difficulty per minute.
  EXPECT_FLOAT_EQ(wave->TimeDifficulty, wave->Difficulty * 60.0f / 11.0f);
}

// Pace divides by the total time, so zero seconds needs its own case: the result is 0 and not
// infinity.
TEST_F(WaveDescriptionTest, AWaveThatTakesNoTimeHasNoPace) {
  auto wave = Description({Group(Plain(), 3.0f, 0.0f, 0.0f)}, 1);
  EXPECT_FLOAT_EQ(wave->TotalTime, 0.0f);
  EXPECT_FLOAT_EQ(wave->TimeDifficulty, 0.0f);
  EXPECT_FLOAT_EQ(wave->Difficulty, 30.0f);
}

// Copying recomputes the totals from the groups, so the stale -1 becomes 2 × 10 = 20. The groups
// are copied by value, and changing one side leaves the other alone.
TEST_F(WaveDescriptionTest, ACopyHasItsOwnGroupsAndFreshTotals) {
  WaveDescription original = *Description({Group(Plain(), 2.0f, 1.0f, 0.0f)}, 1);
  original.Difficulty = -1.0f;  // stale
  WaveDescription copy(original);
  EXPECT_FLOAT_EQ(copy.Difficulty, 20.0f);
  copy.Waves[0].Amount = 9.0f;
  EXPECT_FLOAT_EQ(original.Waves[0].Amount, 2.0f);
}

struct FitCase {
  const char* Name;
  float Amount;
  float ExpectedAmount;
};

class AdjustWaveTest : public WaveDescriptionTest, public ::testing::WithParamInterface<FitCase> {};

// Level 31: target 186, each plain mob worth 20, timed target 246, so the wave should last
// 186 × 60 / 246 seconds.
TEST_P(AdjustWaveTest, FitsTheAmountThenTheDelayAndLeavesThePrototype) {
  const FitCase& c = GetParam();
  const WaveDescription prototype = *Description({Group(Plain(), c.Amount, 1.0f, 0.5f)}, 3);

  const WaveDescription wave = AdjustWave(prototype, 31);

  EXPECT_EQ(wave.WaveNumber, 31);
  ASSERT_EQ(wave.Waves.size(), 1u);
  EXPECT_FLOAT_EQ(wave.Waves[0].Amount, c.ExpectedAmount);
  EXPECT_FLOAT_EQ(wave.Waves[0].Interval, 1.0f);
  EXPECT_EQ(wave.Waves[0].MobToSpawn, Plain());
  EXPECT_FLOAT_EQ(wave.Difficulty, c.ExpectedAmount * 20.0f);
  EXPECT_NEAR(wave.TotalTime, 186.0f * 60.0f / 246.0f, 1e-4f);
  // The wave should last about 45.37 s. Nine mobs at one second each leave a delay of 36.37 s,
  // which replaces the prototype's 0.5 and is not added to it.
  EXPECT_NEAR(wave.Waves[0].Delay, 186.0f * 60.0f / 246.0f - c.ExpectedAmount, 1e-4f);
  // The prototype is untouched.
  EXPECT_FLOAT_EQ(prototype.Waves[0].Amount, c.Amount);
  EXPECT_FLOAT_EQ(prototype.Waves[0].Delay, 0.5f);
  EXPECT_EQ(prototype.WaveNumber, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, AdjustWaveTest,
                         ::testing::Values(
                             // (186 - 40) / 20 = 7.3: seven more.
                             FitCase{"TooEasy", 2.0f, 9.0f},
                             // (186 - 400) / 20 = -10.7: ten fewer.
                             FitCase{"TooHard", 20.0f, 10.0f},
                             // (186 - 1000) / 20 = -40.7: the amount may go below zero.
                             FitCase{"FarTooHard", 50.0f, 10.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WaveDescriptionTest, EachGroupTakesItsShareOfTheGaps) {
  // Twice the health makes this mob worth 40 at level 31, against 20 for the plain one. Equal
  // shares of difficulty therefore buy different numbers of mobs.
  const UnitBlueprint* double_ = AddUnit("double", MobFields(690, 0.0f, 0.0f, 1.0f, 0.0f));
  const WaveDescription prototype =
      *Description({Group(Plain(), 1.0f, 1.0f, 0.0f), Group(double_, 1.0f, 2.0f, 0.0f)}, 31);

  const WaveDescription wave = AdjustWave(prototype, 31);

  // Difficulty 20 + 40; share (186 - 60) / 2 = 63: +3 plain (63 / 20), +1 double (63 / 40).
  EXPECT_FLOAT_EQ(wave.Waves[0].Amount, 4.0f);
  EXPECT_FLOAT_EQ(wave.Waves[1].Amount, 2.0f);
  // Time 4 × 1 + 2 × 2 = 8; each delay takes half the gap.
  const float share = (186.0f * 60.0f / 246.0f - 8.0f) / 2.0f;
  EXPECT_NEAR(wave.Waves[0].Delay, share, 1e-4f);
  EXPECT_NEAR(wave.Waves[1].Delay, share, 1e-4f);
}

// The amount is corrected by gap / worth, which has no meaning for a worth of 0, so such a group
// is left as it is.
TEST_F(WaveDescriptionTest, AMobWorthNothingKeepsItsAmount) {
  const UnitBlueprint* nothing = AddUnit("nothing", MobFields(0, 0.0f, 0.0f, 1.0f, 0.0f));
  const WaveDescription wave = AdjustWave(*Description({Group(nothing, 3.0f, 1.0f, 0.0f)}), 40);
  EXPECT_FLOAT_EQ(wave.Waves[0].Amount, 3.0f);
}

TEST_F(WaveDescriptionTest, AdjustingWritesBothFitsToTheDebugLog) {
  AdjustWave(*Description({Group(Plain(), 2.0f, 1.0f, 0.5f)}), 31);
  int fits = 0;
  for (const std::string& line : Log::Captured()) {
    // 180 is the difficulty after fitting, nine mobs of 20, so this line is written once the
    // amounts have changed.
    if (line.find("Target Diff: 186 Wave Diff: 180 DPL: 146") != std::string::npos) ++fits;
    if (line.find("Target Time Diff: 246 Wave Time Diff:") != std::string::npos) ++fits;
  }
  EXPECT_EQ(fits, 2);
}

// Prototypes are told apart by their interval, which fitting leaves alone.
class GeneratedWaveTest : public WaveDescriptionTest {
 protected:
  // Thirty hand-made waves with the markers 100 to 129, outside the range that the generated
  // prototypes use, so a marker tells which list a wave came from.
  GeneratedWaveTest() {
    for (int i = 0; i < 30; ++i)
      _configuration.Waves.push_back(Description({Group(Plain(), 1.0f, 100.0f + i, 1.0f)}, i + 1));
  }

  void AddGeneration(int32_t minWave, int32_t maxWave, int prototypes, float firstMarker) {
    auto generation = std::make_shared<WaveGenerationDescription>();
    generation->MinWave = minWave;
    generation->MaxWave = maxWave;
    // A count of 0 leaves the list empty, which one of the fallback cases relies on.
    for (int i = 0; i < prototypes; ++i)
      generation->Prototypes.push_back(*Description({Group(Plain(), 1.0f, firstMarker + i, 0)}));
    _configuration.GenerationWaves.push_back(std::move(generation));
  }

  float Marker(int32_t level) {
    const WaveDescription wave = GetGeneratedWave(_configuration, level);
    EXPECT_EQ(wave.WaveNumber, level);
    // -1 stands for a wave without groups; no prototype has that marker, and the empty list is
    // never indexed.
    return wave.Waves.empty() ? -1.0f : wave.Waves[0].Interval;
  }
};

struct PickCase {
  int32_t Level;
  float Marker;
};

class PickPrototypeTest : public GeneratedWaveTest,
                          public ::testing::WithParamInterface<PickCase> {};

// [31, 31] with five prototypes (markers 1-5) and [50, 60] with two (markers 11, 12).
TEST_P(PickPrototypeTest, TakesTheLastDescriptionBothOfWhoseBoundsTheLevelHasReached) {
  AddGeneration(31, 31, 5, 1.0f);
  AddGeneration(50, 60, 2, 11.0f);
  EXPECT_FLOAT_EQ(Marker(GetParam().Level), GetParam().Marker);
}

// The prototypes repeat in a cycle counted from MinWave: level 33 gives 2 mod 5, the third marker,
// and level 61 gives 11 mod 2 = 1, the second of the later description.
INSTANTIATE_TEST_SUITE_P(
    Table, PickPrototypeTest,
    ::testing::Values(PickCase{31, 1.0f},  // (31 - 31) mod 5
                      PickCase{33, 3.0f},
                      // MaxWave 60 is above 55: still the first, (55 - 31) mod 5
                      PickCase{55, 5.0f}, PickCase{60, 11.0f},  // (60 - 50) mod 2
                      PickCase{61, 12.0f}));

TEST_F(GeneratedWaveTest, TheFitIsTheLevelsTarget) {
  AddGeneration(31, 31, 1, 1.0f);
  const WaveDescription wave = GetGeneratedWave(_configuration, 31);
  // One plain mob (20) plus (186 - 20) / 20 = 8.3: nine in all.
  EXPECT_FLOAT_EQ(wave.Waves[0].Amount, 9.0f);
}

enum class Broken { NoGeneration, NoPrototypes, LevelBelowMinWave };

class FallbackTest : public GeneratedWaveTest, public ::testing::WithParamInterface<Broken> {};

// Each case leaves the level without a usable prototype: no description at all, an empty one where
// the cycle would be taken mod 0, or one where 31 - 40 = -9 is no valid index.
TEST_P(FallbackTest, FitsTheLastHandMadeWaveInstead) {
  switch (GetParam()) {
    case Broken::NoGeneration:
      break;
    case Broken::NoPrototypes:
      AddGeneration(31, 31, 0, 1.0f);
      break;
    case Broken::LevelBelowMinWave:
      // The only description starts later; the level falls back to it and cannot index it.
      AddGeneration(40, 40, 3, 1.0f);
      break;
  }
  const WaveDescription wave = GetGeneratedWave(_configuration, 31);
  EXPECT_EQ(wave.WaveNumber, 31);
  ASSERT_EQ(wave.Waves.size(), 1u);
  EXPECT_FLOAT_EQ(wave.Waves[0].Interval, 129.0f);  // the last hand-made wave's marker
  EXPECT_FLOAT_EQ(wave.Waves[0].Amount, 9.0f);      // fitted like a prototype
  // The hand-made wave itself is untouched.
  EXPECT_FLOAT_EQ(_configuration.Waves.back()->Waves[0].Amount, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, FallbackTest,
                         ::testing::Values(Broken::NoGeneration, Broken::NoPrototypes,
                                           Broken::LevelBelowMinWave));

// Uses the base fixture, which adds no hand-made waves, so the last fallback is missing too. The
// result still carries the level's number.
TEST_F(WaveDescriptionTest, WithNothingToFitALevelHasNoGroups) {
  const WaveDescription wave = GetGeneratedWave(_configuration, 12);
  EXPECT_EQ(wave.WaveNumber, 12);
  EXPECT_TRUE(wave.Waves.empty());
}

}  // namespace
}  // namespace bulwark
