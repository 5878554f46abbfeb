// Experience requirements: the designer table first, then the growth formula.
#include "frame/experience_balance.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

ExperienceBalance ThreeLevelTable() {
  ExperienceBalance balance;
  balance._experiencePerLevel = {100, 250, 400};
  balance._experiencePerLevelAbove = 150;
  return balance;
}

struct RequirementCase {
  int32_t Level;
  int32_t Requirement;
};

void PrintTo(const RequirementCase& c, std::ostream* os) {
  *os << "level " << c.Level << " needs " << c.Requirement;
}

class ExperienceRequirementTest : public ::testing::TestWithParam<RequirementCase> {};

TEST_P(ExperienceRequirementTest, FollowsTableThenFormula) {
  EXPECT_EQ(ThreeLevelTable().GetExperienceForLevel(GetParam().Level), GetParam().Requirement);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ExperienceRequirementTest,
    ::testing::Values(RequirementCase{1, 100}, RequirementCase{2, 250},
                      // the table's last level uses its last entry, not the formula
                      RequirementCase{3, 400},
                      // 400 + 150 * 1^1.3
                      RequirementCase{4, 550},
                      // 400 + 150 * 2^1.3 = 769.34..., truncated
                      RequirementCase{5, 769},
                      // 400 + 150 * 7^1.3 = 2282.4...
                      RequirementCase{10, 2282},
                      // levels below 1 count as level 1
                      RequirementCase{0, 100}, RequirementCase{-5, 100},
                      RequirementCase{std::numeric_limits<int32_t>::min(), 100}));

TEST(ExperienceBalanceTest, AddsInSinglePrecisionBeforeTruncating) {
  // 2^24 + 1 is not a float: the sum rounds to 2^24, where integer addition would give 2^24 + 2.
  ExperienceBalance balance;
  balance._experiencePerLevel = {16777217};
  balance._experiencePerLevelAbove = 1;
  EXPECT_EQ(balance.GetExperienceForLevel(2), 16777216);
}

TEST(ExperienceBalanceTest, HugeRequirementsSaturate) {
  ExperienceBalance balance;
  balance._experiencePerLevel = {100};
  balance._experiencePerLevelAbove = 1e30f;
  EXPECT_EQ(balance.GetExperienceForLevel(2), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(balance.GetExperienceForLevel(std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int32_t>::max());
}

TEST(ExperienceBalanceTest, ZeroFactorKeepsTheLastEntry) {
  ExperienceBalance balance;
  balance._experiencePerLevel = {10, 20};
  EXPECT_EQ(balance.GetExperienceForLevel(3), 20);
  EXPECT_EQ(balance.GetExperienceForLevel(1000), 20);
}

// A requirement below 1 would make the level-up repeat for ever; an unchecked balance still
// never asks for less than 1.
TEST(ExperienceBalanceTest, NeverAsksForLessThanOne) {
  ExperienceBalance empty;
  EXPECT_EQ(empty.GetExperienceForLevel(1), 1);
  EXPECT_EQ(empty.GetExperienceForLevel(50), 1);

  ExperienceBalance broken;
  broken._experiencePerLevel = {0, -7};
  broken._experiencePerLevelAbove = -3;
  EXPECT_EQ(broken.GetExperienceForLevel(1), 1);
  EXPECT_EQ(broken.GetExperienceForLevel(2), 1);
  EXPECT_EQ(broken.GetExperienceForLevel(9), 1);
}

}  // namespace
}  // namespace bulwark
