// The pub's income and prices: the designer's lists first, the formulas past their end.
#include "frame/pub_upgrade_balance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace bulwark {
namespace {

struct IncomeCase {
  std::vector<int32_t> IncomePerMinute;
  int32_t Level;
  int32_t PerMinute;
  int64_t PerPeriod;  // with the default period of 8 s
};

void PrintTo(const IncomeCase& c, std::ostream* os) {
  *os << "level " << c.Level << " with " << c.IncomePerMinute.size() << " listed";
}

class PubIncomeTest : public ::testing::TestWithParam<IncomeCase> {};

TEST_P(PubIncomeTest, PerMinuteAndPerPeriod) {
  const IncomeCase& c = GetParam();
  PubUpgradeBalance balance;
  balance.IncomePerMinute = c.IncomePerMinute;
  EXPECT_EQ(balance.GetIncomePerMinuteForLevel(c.Level), c.PerMinute);
  EXPECT_EQ(balance.GetIncomeForLevel(c.Level), c.PerPeriod);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PubIncomeTest,
    ::testing::Values(
        // The formula: the integer parts of level^1.925 × 45 and of 8 × (that / 60).
        IncomeCase{{}, 1, 45, 6}, IncomeCase{{}, 2, 170, 22}, IncomeCase{{}, 3, 372, 49},
        IncomeCase{{}, 9, 3091, 412},
        // The list wins where it has an entry, the formula takes over past its end.
        IncomeCase{{120, 300}, 1, 120, 16}, IncomeCase{{120, 300}, 2, 300, 40},
        IncomeCase{{120, 300}, 3, 372, 49},
        // No pub level below 1 earns anything, whatever the list says.
        IncomeCase{{120}, 0, 0, 0}, IncomeCase{{120}, -4, 0, 0}));

TEST(PubIncomeTest, ThePeriodIsTheSameAtEveryLevel) {
  PubUpgradeBalance balance;
  balance.IncomePeriod = 12.5f;
  for (int32_t level : {0, 1, 2, 50})
    EXPECT_EQ(balance.GetIncomePeriod(level), 12.5f);
}

TEST(PubIncomeTest, ALongerPeriodPaysMoreAtOnce) {
  PubUpgradeBalance balance;
  balance.IncomePeriod = 60.0f;
  EXPECT_EQ(balance.GetIncomeForLevel(2), 170);
}

struct PriceCase {
  std::vector<int32_t> Soft;
  std::vector<int32_t> Bolts;
  int32_t Level;
  int64_t SoftPrice;
  int64_t BoltsPrice;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
  *os << "level " << c.Level << " with " << c.Soft.size() << " soft and " << c.Bolts.size()
      << " bolts prices listed";
}

class PubPriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PubPriceTest, SoftAndBolts) {
  const PriceCase& c = GetParam();
  PubUpgradeBalance balance;
  balance.UnlockCost = 250.9f;
  balance.UpgradeSoftCost = c.Soft;
  balance.UpgradeBoltsCost = c.Bolts;
  EXPECT_EQ(balance.GetUpgradeSoftCostForLevel(c.Level), c.SoftPrice);
  EXPECT_EQ(balance.GetUpgradeBoltsCostForLevel(c.Level), c.BoltsPrice);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PubPriceTest,
    ::testing::Values(
        // Level 0 is the building site: the integer part of the unlock price; Bolts use entry 0.
        PriceCase{{}, {}, 0, 250, 2}, PriceCase{{500}, {1, 3}, 0, 250, 1},
        // Empty lists: level^1.75 × 1000 and 2 Bolts at every level.
        PriceCase{{}, {}, 1, 1000, 2}, PriceCase{{}, {}, 2, 3363, 2}, PriceCase{{}, {}, 3, 6838, 2},
        PriceCase{{}, {}, 9, 46765, 2},
        // Listed prices first; past the end the formula for Soft and 2 for Bolts.
        PriceCase{{500, 650}, {1, 3}, 1, 500, 1}, PriceCase{{500, 650}, {1, 3}, 2, 650, 3},
        PriceCase{{500, 650}, {1, 3}, 3, 6838, 2}));

TEST(PubPriceTest, HugeLevelsSaturateInsteadOfWrapping) {
  PubUpgradeBalance balance;
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(balance.GetIncomePerMinuteForLevel(kTop), kTop);
  EXPECT_GT(balance.GetIncomeForLevel(kTop), 0);
  EXPECT_EQ(balance.GetUpgradeSoftCostForLevel(kTop), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace bulwark
