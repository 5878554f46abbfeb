// Prices, stats, looks and extra damage of the castle and background turret balances, the
// rounding of the castle's capacities, and how their content files are read.
#include "frame/castle_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "frame/content_loader.h"

namespace bulwark {
namespace {

struct CostCase {
  int32_t Level;
  int64_t Price;
};

// One fixture serves both balances, so a change to the price rule of either the castle or the
// background turrets shows up here.
class CastleUpgradeCostTest : public ::testing::TestWithParam<CostCase> {};

// Levels count from 1 and the list from 0, so level 2 reads the second entry, 250. Both balances
// get the same list and must agree at each level tried.
TEST_P(CastleUpgradeCostTest, TakesTheListThenLevelSquaredTimesTen) {
  CastleUpgradeBalance castle;
  castle.UpgradeCost = {100, 250};
  BackgroundTurretUpgradeBalance turrets;
  turrets.UpgradeCost = {100, 250};
  EXPECT_EQ(castle.GetUpgradeCostForLevel(GetParam().Level), GetParam().Price);
  EXPECT_EQ(turrets.GetUpgradeCostForLevel(GetParam().Level), GetParam().Price);
}

// Levels below 1 take the first entry: -3 and 0 cost 100, like level 1. Level 3 is the first past
// the two entries and costs 3 × 3 × 10 = 90, less than the 250 before it. The formula does not
// continue from the last listed price.
INSTANTIATE_TEST_SUITE_P(List100And250, CastleUpgradeCostTest,
                         ::testing::Values(CostCase{-3, 100}, CostCase{0, 100}, CostCase{1, 100},
                                           CostCase{2, 250}, CostCase{3, 90}, CostCase{4, 160},
                                           CostCase{10, 1000}));

// With no list the formula already applies at level 1, so an empty list must not be indexed, not
// even for its first entry.
TEST(CastleUpgradeCostTest, AnEmptyListIsTheFormulaAndHugeLevelsDoNotOverflow) {
  CastleUpgradeBalance castle;
  EXPECT_EQ(castle.GetUpgradeCostForLevel(1), 10);
  EXPECT_EQ(castle.GetUpgradeCostForLevel(7), 490);
  // The largest int32 squared is about 4.6e18 and still fits in an int64, but ten times that does
  // not. The price must stop at the int64 maximum, since a wrapped one could come out negative or
  // cheap.
  EXPECT_EQ(CastleUpgradeBalance::CalculateUpgradeCost(std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int64_t>::max());
}

// The growth is counted from level 1, which has the plain start values. Level 3 adds two steps:
// 100 + 2 × 50 = 200 health and 50 + 2 × 10 = 70 energy.
TEST(CastleStatsForLevelTest, GrowLinearlyFromTheStartValues) {
  CastleUpgradeBalance castle;
  EXPECT_FLOAT_EQ(castle.GetHpForLevel(1), 100.0f);
  EXPECT_FLOAT_EQ(castle.GetHpForLevel(3), 200.0f);
  EXPECT_FLOAT_EQ(castle.GetEnergyForLevel(1), 50.0f);
  EXPECT_FLOAT_EQ(castle.GetEnergyForLevel(3), 70.0f);
}

struct RoundCase {
  float Value;
  int64_t Rounded;
};

class RoundHalfToEvenTest : public ::testing::TestWithParam<RoundCase> {};

// The castle's capacities are whole numbers computed from floats, and this rounding decides which
// way a tie goes.
TEST_P(RoundHalfToEvenTest, RoundsToNearestWithHalvesToEven) {
  EXPECT_EQ(RoundHalfToEven(GetParam().Value), GetParam().Rounded);
}

// Ties go to the even neighbour on both sides of zero: 0.5 gives 0, 1.5 gives 2, -2.5 gives -2.
// 2.4999998f and 2.5000002f are the floats next to 2.5 and must not be taken for ties. -7.7 gives
// -8, so the fraction is not just cut off. Values outside the int64 range stop at its ends and NaN
// gives 0, because converting either directly to an integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfToEvenTest,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2},
                                           RoundCase{2.5f, 2}, RoundCase{3.5f, 4},
                                           RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2},
                                           RoundCase{-2.5f, -2}, RoundCase{2.4999998f, 2},
                                           RoundCase{2.5000002f, 3}, RoundCase{110.0000024f, 110},
                                           RoundCase{-7.7f, -8},
                                           RoundCase{1e30f, std::numeric_limits<int64_t>::max()},
                                           RoundCase{-1e30f, std::numeric_limits<int64_t>::min()},
                                           RoundCase{std::nanf(""), 0}));

struct LookCase {
  int32_t Index;
  const char* Look;
};

class BackgroundTurretPrefabTest : public ::testing::TestWithParam<LookCase> {};

// The index counts from 0, unlike the levels of the price tests. With three looks it is held
// between 0 and 2.
TEST_P(BackgroundTurretPrefabTest, ClampsTheIndexToTheLooks) {
  BackgroundTurretUpgradeBalance balance;
  balance.PrefabLevels = {"a", "b", "c"};
  EXPECT_EQ(balance.GetPrefab(GetParam().Index), GetParam().Look);
}

// -2 takes the first look, and 3 and the largest int32 both stay on "c". The largest value would
// also expose an index that is increased before it is clamped.
INSTANTIATE_TEST_SUITE_P(Indices, BackgroundTurretPrefabTest,
                         ::testing::Values(LookCase{-2, "a"}, LookCase{0, "a"}, LookCase{1, "b"},
                                           LookCase{2, "c"}, LookCase{3, "c"},
                                           LookCase{std::numeric_limits<int32_t>::max(), "c"}));

// An empty list has no last look to clamp to, so this case must be answered before the list is
// read.
TEST(BackgroundTurretPrefabTest, NoLooksGiveNone) {
  EXPECT_EQ(BackgroundTurretUpgradeBalance{}.GetPrefab(2), "");
}

struct DamageCase {
  int32_t Index;
  float Damage;
};

class AdditionalDamageTest : public ::testing::TestWithParam<DamageCase> {};

// The index is the number of entries summed, not the entry that is read: index 2 gives 1 + 2 = 3.
// Past the end of the list the last entry is added again for each further index.
TEST_P(AdditionalDamageTest, SumsTheEntriesBelowTheIndexRepeatingTheLast) {
  BackgroundTurretUpgradeBalance balance;
  balance.AdditionalDamage = {1.0f, 2.0f, 0.5f};
  EXPECT_FLOAT_EQ(balance.GetAdditionalDamage(GetParam().Index), GetParam().Damage);
}

// Index 5 gives 3.5 for the three entries plus 2 × 0.5, which is 4.5, and index 41 gives 3.5 + 38
// × 0.5 = 22.5. Index 1000003 adds the last entry a million times more: 3.5 + 500000 = 500003.5.
// Zero and negative indices sum nothing.
INSTANTIATE_TEST_SUITE_P(Indices, AdditionalDamageTest,
                         ::testing::Values(DamageCase{-1, 0.0f}, DamageCase{0, 0.0f},
                                           DamageCase{1, 1.0f}, DamageCase{2, 3.0f},
                                           DamageCase{3, 3.5f}, DamageCase{5, 4.5f},
                                           DamageCase{41, 22.5f}, DamageCase{1000003, 500003.5f}));

// Without entries there is no last one to repeat, so an index above 0 must still give 0.
TEST(AdditionalDamageTest, NoEntriesGiveNothing) {
  EXPECT_EQ(BackgroundTurretUpgradeBalance{}.GetAdditionalDamage(10), 0.0f);
}

// Castle picks the parser that reads Text. Path is the place of the fault within the JSON, such as
// /UpgradeCost/1 for the second price, and Expected is the exact wording of the error. Name also
// becomes part of the test's name.
struct ParseCase {
  const char* Name;
  bool Castle;
  const char* Text;
  const char* Path;
  const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.Name;
}

class BalanceFileTest : public ::testing::TestWithParam<ParseCase> {};

// Both balances start with values that differ from their defaults, so a parser that resets its
// target, or stores some fields before it meets the fault, is caught.
TEST_P(BalanceFileTest, IsRefusedWithPathAndLeavesTheBalanceAlone) {
  const ParseCase& c = GetParam();
  std::optional<ContentError> error;
  CastleUpgradeBalance castle;
  castle.UpgradeCost = {7};
  BackgroundTurretUpgradeBalance turrets;
  turrets.MaxLevel = 9;
  if (c.Castle) {
    error = ParseCastleBalance(c.Text, "castle.json", castle);
  } else {
    error = ParseBackgroundTurretBalance(c.Text, "turrets.json", turrets);
  }
  // The test must stop here if no error came back, because the next lines dereference the
  // optional.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Path, c.Path);
  EXPECT_EQ(error->Expected, c.Expected);
  EXPECT_EQ(castle.UpgradeCost, std::vector<int32_t>{7});
  EXPECT_EQ(turrets.MaxLevel, 9);
}

// Each text holds a single fault, so the expected path is unambiguous. A fault in a list is
// reported with the index of the element, and an unknown field with its own name. The texts are
// compared word for word, so a field added to the castle balance also has to be added to the list
// expected here. The names label the tests, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Broken, BalanceFileTest,
    ::testing::Values(ParseCase{"NegativeCastlePrice", true, R"({"UpgradeCost": [100, -1]})",
                                "/UpgradeCost/1", "an integer of at least 0"},
                      ParseCase{"CastleWithoutHealth", true, R"({"StartHp": 0})", "/StartHp",
                                "a number of at least 1"},
                      ParseCase{"NegativeGrowth", true, R"({"EnergyPerLevel": -10})",
                                "/EnergyPerLevel", "a number of at least 0"},
                      ParseCase{"MistypedCastleField", true, R"({"UpgradeCosts": [1]})",
                                "/UpgradeCosts",
                                "only the fields StartHp, StartEnergy, HpPerLevel, EnergyPerLevel, "
                                "UpgradeCost"},
                      ParseCase{"MaxLevelZero", false, R"({"MaxLevel": 0})", "/MaxLevel",
                                "an integer of at least 1"},
                      ParseCase{"EmptyLook", false, R"({"PrefabLevels": ["a", ""]})",
                                "/PrefabLevels/1", "a non-empty view template name"},
                      ParseCase{"NegativeDamage", false, R"({"AdditionalDamage": [1, -0.5]})",
                                "/AdditionalDamage/1", "a number of at least 0"},
                      ParseCase{"NegativeTurretPrice", false, R"({"UpgradeCost": [-100]})",
                                "/UpgradeCost/0", "an integer of at least 0"}),
    [](const auto& info) { return std::string(info.param.Name); });

// An empty object is valid content. The numbers below repeat the defaults of the two structs and
// have to change along with them.
TEST(BalanceFileTest, MissingFieldsKeepTheDefaults) {
  CastleUpgradeBalance castle;
  BackgroundTurretUpgradeBalance turrets;
  ASSERT_FALSE(ParseCastleBalance("{}", "castle.json", castle).has_value());
  ASSERT_FALSE(ParseBackgroundTurretBalance("{}", "turrets.json", turrets).has_value());
  EXPECT_FLOAT_EQ(castle.StartHp, 100.0f);
  EXPECT_FLOAT_EQ(castle.StartEnergy, 50.0f);
  EXPECT_FLOAT_EQ(castle.HpPerLevel, 50.0f);
  EXPECT_FLOAT_EQ(castle.EnergyPerLevel, 10.0f);
  EXPECT_EQ(turrets.MaxLevel, 41);
}

}  // namespace
}  // namespace bulwark
