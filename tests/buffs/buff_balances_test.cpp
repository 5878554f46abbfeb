// The hero trait records and the building buff price.
#include "frame/buff_balances.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace bulwark {
namespace {

// Checks three pure calculations against tables: the price of a building upgrade, the kind and
// display texts of each hero trait, and the number formatting for such texts. Each table has a
// case struct and one parameterized test that runs once per row, so a new case is just a new row.
// Nothing is shared between rows except the constant for the largest int32.
struct CostCase {
  int32_t CostPerLevel;
  int32_t Level;
  bool IsBuildStage;
  int64_t Cost;
};

// GoogleTest finds this by argument type and prints it for a failing row; otherwise it would dump
// the struct's raw bytes.
void PrintTo(const CostCase& c, std::ostream* os) {
  *os << c.CostPerLevel << " x level " << c.Level << (c.IsBuildStage ? " ruin" : "");
}

class BuildingCostTest : public ::testing::TestWithParam<CostCase> {};

// The price is the step times level + 1, so 20 at level 3 costs 80. In the build stage the level
// is ignored and one step, 20, is due.
TEST_P(BuildingCostTest, RuinCostsOneStepAndLevelLCostsLPlusOne) {
  const CostCase& c = GetParam();
  BuffBuildingBalance balance(BuffType::GoldIncome, BuffTarget::Global, 2.0f, c.CostPerLevel);
  EXPECT_EQ(balance.GetUpgradeCost(c.Level, c.IsBuildStage), c.Cost);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The last row is about 2^62, which fits int64, but even level + 1 overflows int32 there, so the
// sum must be widened before adding.
INSTANTIATE_TEST_SUITE_P(
    Costs, BuildingCostTest,
    ::testing::Values(CostCase{20, 3, false, 80}, CostCase{20, 3, true, 20},
                      CostCase{20, 1, false, 40}, CostCase{15, 0, false, 15},
                      // Beyond the int32 range the price still comes out right.
                      CostCase{kMax, kMax, false, int64_t{kMax} * (int64_t{kMax} + 1)}));

struct TraitCase {
  const char* Name;
  std::shared_ptr<BuffBaseBalance> Trait;
  BuffType Type;
  std::string Text1;
  std::string Text2;
};

void PrintTo(const TraitCase& c, std::ostream* os) {
  *os << c.Name;
}

// T has to be named by the caller, as it cannot be deduced from a lambda. The lambda converts to a
// plain function pointer, so it must not capture anything.
template <class T>
std::shared_ptr<BuffBaseBalance> Make(void (*fill)(T&)) {
  auto trait = std::make_shared<T>();
  fill(*trait);
  return trait;
}

class TraitTest : public ::testing::TestWithParam<TraitCase> {};

TEST_P(TraitTest, HasItsFixedKindAndItsTexts) {
  const TraitCase& c = GetParam();
  EXPECT_EQ(c.Trait->BuffType(), c.Type);
  // The argument 3 leaves no trace in the expected texts: a slow of 25 reads "25%" whatever is
  // passed here. Traits without a text return one space, not an empty string.
  EXPECT_EQ(c.Trait->GetTextValue1(3), c.Text1);
  EXPECT_EQ(c.Trait->GetTextValue2(3), c.Text2);
}

INSTANTIATE_TEST_SUITE_P(
    Traits, TraitTest,
    ::testing::Values(
        TraitCase{"HpMax", Make<BuffHpMaxBalance>([](auto& t) { t.AddMaxHp = 50; }),
                  BuffType::CastleHpMax, " ", " "},
        TraitCase{"Aoe", Make<BuffAoeDamage>([](auto& t) { t.PercentDamage = 40; }),
                  BuffType::AoeDamage, " ", " "},
        TraitCase{"Critical", Make<BuffCriticalDamageChance>([](auto& t) { t.CriticalChance = 5; }),
                  BuffType::CriticalChance, " ", " "},
        TraitCase{"Poison", Make<BuffPoisonHitBalance>([](auto& t) { t.AdditionalDamage = 3; }),
                  BuffType::HitPoison, " ", " "},
        TraitCase{"Slow", Make<BuffSlowEffect>([](auto& t) {
                    t.PercentSlow = 25;
                    t.Duration = 1.5f;
                  }),
                  BuffType::SlowEffect, "25%", "1.5"},
        TraitCase{"SlowRounded", Make<BuffSlowEffect>([](auto& t) {
                    // 12.5 is an exact half and goes up to 13%, while the whole duration 2 still
                    // shows its decimal.
                    t.PercentSlow = 12.5f;
                    t.Duration = 2.0f;
                  }),
                  BuffType::SlowEffect, "13%", "2.0"},
        TraitCase{"SlowNone", Make<BuffSlowEffect>([](auto&) {}), BuffType::SlowEffect, "0%",
                  "0.0"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct FormatCase {
  float Value;
  const char* Whole;
  const char* OneDecimal;
};

class TraitNumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Only the one-decimal form groups thousands: 1234.56 gives "1235" but "1,234.6". Halves move away
// from zero on both sides, 2.5 to 3 and -2.5 to -3, and -0.01 must lose its minus sign once it
// rounds to zero.
TEST_P(TraitNumberFormatTest, RoundsHalvesAwayFromZeroAndGroupsThousands) {
  EXPECT_EQ(FormatWhole(GetParam().Value), GetParam().Whole);
  EXPECT_EQ(FormatOneDecimal(GetParam().Value), GetParam().OneDecimal);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TraitNumberFormatTest,
    ::testing::Values(FormatCase{0.0f, "0", "0.0"}, FormatCase{0.25f, "0", "0.3"},
                      FormatCase{2.5f, "3", "2.5"}, FormatCase{-2.5f, "-3", "-2.5"},
                      FormatCase{-0.01f, "0", "0.0"}, FormatCase{1234.56f, "1235", "1,234.6"},
                      FormatCase{1000000.0f, "1000000", "1,000,000.0"}));

}  // namespace
}  // namespace bulwark
