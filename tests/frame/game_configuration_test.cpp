// The fixed wave-scaling rules against their worked values.
#include "frame/game_configuration.h"

#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

// Expected results for one wave, all of them on straight lines. Per wave index health gains 1/30
// and gold 0.05, so wave 25, index 24, has 1.8 and 2.2. Difficulty is 6 times the wave number, the
// timed one is 60 more, and boss health is 60 plus 37 per wave: 60 + 37 * 25 = 985.
struct WaveScalingCase {
  int32_t Wave;  // wave number; the multipliers take its index
  float HpMultiplier;
  float GoldMultiplier;
  float Difficulty;
  float TimedDifficulty;
  int32_t BossHp;
  bool Boss;
};

// gtest finds this printer by argument-dependent lookup, so it must stay in the struct's
// namespace; otherwise a failing case prints as raw bytes.
void PrintTo(const WaveScalingCase& c, std::ostream* os) {
  *os << "wave " << c.Wave;
}

class WaveScalingTest : public ::testing::TestWithParam<WaveScalingCase> {};

TEST_P(WaveScalingTest, MatchesWorkedValues) {
  const WaveScalingCase& c = GetParam();
  // The float checks allow a few units in the last place, because values such as 1.6333333 have no
  // exact float.
  EXPECT_FLOAT_EQ(BalanceContainer::GetEnemyHpMultiplierByWave(c.Wave - 1), c.HpMultiplier);
  EXPECT_FLOAT_EQ(BalanceContainer::GetEnemyGoldMultiplierByWave(c.Wave - 1), c.GoldMultiplier);
  EXPECT_FLOAT_EQ(BalanceContainer::GetWaveDifficultyForLevel(c.Wave), c.Difficulty);
  EXPECT_FLOAT_EQ(BalanceContainer::GetWaveTimedDifficultyForLevel(c.Wave), c.TimedDifficulty);
  EXPECT_EQ(BalanceContainer::GetBossHp(c.Wave), c.BossHp);
  EXPECT_EQ(BalanceContainer::NeedGenerateBoss(c.Wave), c.Boss);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, WaveScalingTest,
    ::testing::Values(
        // wave 1: no scaling at all
        WaveScalingCase{1, 1.0f, 1.0f, 6.0f, 66.0f, 97, false},
        // the last wave before generation: the difficulty line extends below its start
        WaveScalingCase{19, 1.6f, 1.9f, 114.0f, 174.0f, 763, false},
        // generation and bosses start here
        WaveScalingCase{20, 1.6333333f, 1.95f, 120.0f, 180.0f, 800, true},
        WaveScalingCase{25, 1.8f, 2.2f, 150.0f, 210.0f, 985, true},
        WaveScalingCase{31, 2.0f, 2.5f, 186.0f, 246.0f, 1207, true}));

TEST(WaveScalingTest, FirstWaveIndexHasExactlyNoMultiplier) {
  // Exact equality on purpose: at index 0 a base value must come through multiplication unchanged.
  EXPECT_EQ(BalanceContainer::GetEnemyHpMultiplierByWave(0), 1.0f);
  EXPECT_EQ(BalanceContainer::GetEnemyGoldMultiplierByWave(0), 1.0f);
}

TEST(WaveScalingTest, WaveThirtyOneIsExactlyTwiceAndTwoAndAHalf) {
  EXPECT_EQ(BalanceContainer::GetEnemyHpMultiplierByWave(30), 2.0f);
  EXPECT_EQ(BalanceContainer::GetEnemyGoldMultiplierByWave(30), 2.5f);
}

TEST(WaveScalingTest, BossHpSaturatesInsteadOfOverflowing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // 60 + 37 * wave leaves the int32_t range at both ends, and each result must stop at the limit
  // on its own side instead of wrapping to the other sign.
  EXPECT_EQ(BalanceContainer::GetBossHp(kMax), kMax);
  EXPECT_EQ(BalanceContainer::GetBossHp(kMin), kMin);
}

}  // namespace
}  // namespace bulwark
