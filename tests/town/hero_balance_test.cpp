// Prices, promotion stages, damage and background turret looks of a tower balance.
#include "town/hero_balance.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

#include "frame/castle_balance.h"
#include "town_test_support.h"

namespace bulwark {
namespace {

using town_test::MakeBalance;

// ToLevel is the level being bought, not the one already held, so 1 stands for the unlocking
// itself.
struct PriceCase {
  int64_t ToLevel;
  int64_t Price;
};

class UpgradePriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(UpgradePriceTest, FollowsTheUnlockCostThenMultiplesOfFifty) {
  const auto balance = MakeBalance(300, 1000);
  EXPECT_EQ(balance->GetUpgradeCostToLevel(GetParam().ToLevel), GetParam().Price);
}

// Levels up to 1 cost the unlock price, which is not rounded. The later prices fit 1000 × 1.25 to
// the power of (level - 2), rounded down to fifty: level 5 gives 1953.1 and so 1950. The growth
// runs on the unrounded value, since 1550 × 1.25 would round down to 1900.
INSTANTIATE_TEST_SUITE_P(UnlockCost300Base1000, UpgradePriceTest,
                         ::testing::Values(PriceCase{-5, 300}, PriceCase{0, 300}, PriceCase{1, 300},
                                           PriceCase{2, 1000}, PriceCase{3, 1250},
                                           PriceCase{4, 1550}, PriceCase{5, 1950},
                                           PriceCase{6, 2400}));

// A base below fifty rounds down to 0, which makes the first upgrade free.
TEST(UpgradePriceTest, LevelTwoRoundsTheBaseDownToFifty) {
  EXPECT_EQ(MakeBalance(0, 1049)->GetUpgradeCostToLevel(2), 1000);
  EXPECT_EQ(MakeBalance(0, 49)->GetUpgradeCostToLevel(2), 0);
}

// The prices may stay equal but never fall, since several of the high levels can already sit at
// the int64 maximum. The last level, 2^31, does not fit in an int32, so the level must be handled
// as an int64 throughout.
TEST(UpgradePriceTest, LevelsFarBeyondPlayNeverWrapToACheapPrice) {
  const auto balance = MakeBalance(300, 1000);
  int64_t previous = 0;
  for (int64_t level : std::vector<int64_t>{100, 150, 200, 400, 1000, int64_t{1} << 31}) {
    const int64_t price = balance->GetUpgradeCostToLevel(level);
    EXPECT_GE(price, previous) << "level " << level;
    previous = price;
  }
  EXPECT_EQ(previous, std::numeric_limits<int64_t>::max());
}

// The bonus is linear, not compounded: level 3 gives 10 × 1.2 = 12 and level 11 gives 10 × 2 = 20.
// A null progress counts the same as a new one at level 1.
TEST(HeroDamageTest, EachLevelAboveTheFirstAddsTenPercentOfTheStageDamage) {
  const auto balance = MakeBalance(0, 0, 10.0f);
  CharacterProgress progress;
  EXPECT_FLOAT_EQ(balance->GetDamage(nullptr), 10.0f);
  EXPECT_FLOAT_EQ(balance->GetDamage(&progress), 10.0f);
  progress.Level = 3;
  EXPECT_FLOAT_EQ(balance->GetDamage(&progress), 12.0f);
  progress.Level = 11;
  EXPECT_FLOAT_EQ(balance->GetDamage(&progress), 20.0f);
}

TEST(HeroDamageTest, TowersHaveTheLargestFiniteHealth) {
  EXPECT_EQ(MakeBalance(0, 0)->GetHp(), FLT_MAX);
}

// Depth and Variant are put into the progress as a save might hold them, valid or not.
// WithSecondStage tells whether the second promotion has any variants to choose from.
struct StageCase {
  const char* Name;
  int32_t Depth;
  int32_t Variant;
  bool WithSecondStage;
  const char* View;
};

// Prints the case by its name in failure messages; it has to stay in the namespace of StageCase to
// be found.
void PrintTo(const StageCase& c, std::ostream* os) {
  *os << c.Name;
}

class PromotionStageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(PromotionStageTest, PicksTheStageInForce) {
  const StageCase& c = GetParam();
  auto balance = MakeBalance(0, 0);
  // The second stage is left empty for one case, to show that a depth without variants falls back
  // to the base stage. The third stage has a single variant in each case.
  if (c.WithSecondStage) {
    balance->_heroPromotion_2.resize(2);
    balance->_heroPromotion_2[0].View = "second_a";
    balance->_heroPromotion_2[1].View = "second_b";
  }
  balance->_heroPromotion_3.resize(1);
  balance->_heroPromotion_3[0].View = "third_a";
  CharacterProgress progress;
  progress.PromotionDepth = c.Depth;
  progress.PromotionVariant = c.Variant;
  EXPECT_EQ(balance->GetPrefab(&progress), c.View);
  // Compares addresses, not texts: both calls must pick the same stage, and GetPrefab must return
  // a reference into the balance and not a copy.
  EXPECT_EQ(&balance->GetPromotionBalance(&progress).View, &balance->GetPrefab(&progress));
}

// Depth 0 is the base, 1 and 2 select the lists _heroPromotion_2 and _heroPromotion_3, and any
// other depth tried gives the base again. The variant is clamped to the list: 5 becomes 1 with two
// variants, 3 becomes 0 with one, and -4 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Stages, PromotionStageTest,
    ::testing::Values(StageCase{"Base", 0, 0, true, "base_view"},
                      StageCase{"SecondFirstVariant", 1, 0, true, "second_a"},
                      StageCase{"VariantPastTheEndTakesTheLast", 1, 5, true, "second_b"},
                      StageCase{"EmptySecondStageFallsBackToBase", 1, 1, false, "base_view"},
                      StageCase{"Third", 2, 3, true, "third_a"},
                      StageCase{"UnknownDepthIsBase", 3, 0, true, "base_view"},
                      StageCase{"NegativeVariantFromADamagedSaveIsTheFirst", 1, -4, true,
                                "second_a"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A null progress is allowed for each of these getters and reads the first promotion, as it does
// for the damage.
TEST(PromotionStageTest, WithoutProgressTheBaseStageGivesEveryStat) {
  auto balance = MakeBalance(0, 0, 7.0f);
  balance->_heroPromotion_1.AttackTime = 0.75f;
  balance->_heroPromotion_1.Ability = "summon";
  balance->_heroPromotion_1.Icon = "portrait";
  EXPECT_FLOAT_EQ(balance->GetAttackCooldown(nullptr), 0.75f);
  EXPECT_EQ(balance->GetAbility(nullptr), "summon");
  EXPECT_EQ(balance->GetIcon(nullptr), "portrait");
  EXPECT_TRUE(balance->GetBuff(nullptr).empty());
}

struct LookCase {
  int32_t Level;
  int32_t TowerIndex;
  const char* Look;
};

class BackgroundTurretLookTest : public ::testing::TestWithParam<LookCase> {};

// The slot system asks with the background turret level minus one and five slots.
TEST_P(BackgroundTurretLookTest, RaisesOneSlotPerUpgradeOnceAllAreFilled) {
  BackgroundTurretUpgradeBalance balance;
  balance.PrefabLevels = {"look0", "look1", "look2"};
  const LookCase& c = GetParam();
  EXPECT_EQ(HeroBalance::GetBackgroundTurretPrefab(balance, c.Level - 1, c.TowerIndex, 5), c.Look);
}

// Levels 2 to 6 fill the five slots with look0. After that each level raises one slot, starting
// again at slot 0. The cases fit (level - 2 - slot) / 5, cut to a whole number: level 7 gives 1
// for slot 0 and 0 for slot 1. Level 41 would give 7 and is held at the last look.
INSTANTIATE_TEST_SUITE_P(Levels, BackgroundTurretLookTest,
                         ::testing::Values(LookCase{2, 0, "look0"}, LookCase{6, 4, "look0"},
                                           LookCase{6, 0, "look0"}, LookCase{7, 0, "look1"},
                                           LookCase{7, 1, "look0"}, LookCase{11, 4, "look1"},
                                           LookCase{12, 0, "look2"}, LookCase{41, 0, "look2"}));

// A count of 0 would divide by zero, so it is taken as 1. Index 3 in slot 0 then gives (3 - 1 - 0)
// / 1 = 2, which is look2; five slots would give look0.
TEST(BackgroundTurretLookTest, ATowerCountBelowOneCountsAsOne) {
  BackgroundTurretUpgradeBalance balance;
  balance.PrefabLevels = {"look0", "look1", "look2"};
  EXPECT_EQ(HeroBalance::GetBackgroundTurretPrefab(balance, 3, 0, 0), "look2");
  EXPECT_EQ(HeroBalance::GetBackgroundTurretPrefab(BackgroundTurretUpgradeBalance{}, 3, 0, 5), "");
}

}  // namespace
}  // namespace bulwark
