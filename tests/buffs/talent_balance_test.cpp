// Talent balances: the lookup by type, the talent values and the built-in pack's talents.
#include "frame/talent_balance.h"

#include <gtest/gtest.h>

#include <ostream>

#include "buffs_fixture.h"
#include "frame/content_loader.h"

namespace bulwark::testing {
namespace {

// Three entries for two types give a map of two, in which BonusGold has the step 3 of the last
// entry and not the 1 of the first.
TEST(TalentBalanceContainerTest, LaterBalanceOfATypeReplacesAnEarlierOne) {
  TalentBalanceContainer balances;
  balances.Talents = {{TalentType::BonusGold, 1.0f},
                      {TalentType::HeroesDamage, 2.0f},
                      {TalentType::BonusGold, 3.0f}};
  const auto& byType = balances.TalentsByType();
  // Stops the test on a wrong size, because at() throws for a type that is not there.
  ASSERT_EQ(byType.size(), 2u);
  EXPECT_EQ(byType.at(TalentType::BonusGold).UpgradeStep(), 3.0f);
  EXPECT_EQ(byType.at(TalentType::HeroesDamage).UpgradeStep(), 2.0f);
  EXPECT_EQ(byType.at(TalentType::HeroesDamage).Type(), TalentType::HeroesDamage);
}

// Value is Step times Level and Next is Step times Level + 1: 2.5 at level 4 gives 10 and 12.5.
struct ValueCase {
  float Step;
  int32_t Level;
  float Value;
  float Next;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << "step " << c.Step << " level " << c.Level;
}

class TalentValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TalentValueTest, IsStepTimesLevelAndNextIsOneLevelMore) {
  const ValueCase& c = GetParam();
  TalentBalanceContainer balances;
  // The second talent is a decoy: at step 100 and level 7 it is worth 700, so reading the wrong
  // balance or level shows at once.
  balances.Talents = {{TalentType::HeroesDamage, c.Step}, {TalentType::BonusGold, 100.0f}};
  Talents talents;
  // For level 0 nothing is set, so the case also covers a talent that has no entry of its own in
  // the levels.
  if (c.Level != 0) talents.SetLevel(TalentType::HeroesDamage, c.Level);
  talents.SetLevel(TalentType::BonusGold, 7);
  EXPECT_FLOAT_EQ(TalentsHelper::GetTalentValue(balances, talents, TalentType::HeroesDamage),
                  c.Value);
  EXPECT_FLOAT_EQ(TalentsHelper::GetNextTalentValue(balances, talents, TalentType::HeroesDamage),
                  c.Next);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TalentValueTest,
    ::testing::Values(ValueCase{2.5f, 4, 10.0f, 12.5f}, ValueCase{2.5f, 0, 0.0f, 2.5f},
                      ValueCase{3.0f, 1, 3.0f, 6.0f}, ValueCase{0.0f, 9, 0.0f, 0.0f},
                      ValueCase{5.0f, 40, 200.0f, 205.0f},
                      // From a tampered save: no overflow on "one more".
                      ValueCase{1.0f, 2147483647, 2147483648.0f, 2147483648.0f}));

// A default Talents holds no levels. The value is then 4 * 0 = 0, and the next one 4 * (0 + 1) =
// 4.
TEST(TalentValueEdgeTest, MissingTableCountsAsLevelZero) {
  TalentBalanceContainer balances;
  balances.Talents = {{TalentType::EnergyRegeneration, 4.0f}};
  EXPECT_EQ(TalentsHelper::GetTalentValue(balances, Talents{}, TalentType::EnergyRegeneration),
            0.0f);
  EXPECT_EQ(TalentsHelper::GetNextTalentValue(balances, Talents{}, TalentType::EnergyRegeneration),
            4.0f);
}

TEST(TalentValueEdgeTest, TalentWithoutBalanceIsWorthNothingAndIsLogged) {
  Log::StartCapture();
  TalentBalanceContainer balances;
  balances.Talents = {{TalentType::BonusGold, 4.0f}};
  Talents talents;
  // A level above 0 makes sure that the zeros below come from the absent balance and not from the
  // level.
  talents.SetLevel(TalentType::CastleDefense, 3);
  EXPECT_EQ(TalentsHelper::GetTalentValue(balances, talents, TalentType::CastleDefense), 0.0f);
  EXPECT_EQ(TalentsHelper::GetNextTalentValue(balances, talents, TalentType::CastleDefense), 0.0f);
  bool logged = false;
  for (const std::string& line : Log::Captured()) {
    // Only the talent's name is looked for, so the wording of the message can change freely.
    logged = logged || line.find("CastleDefense") != std::string::npos;
  }
  Log::StopCapture();
  EXPECT_TRUE(logged);
}

// The shipped steps are a few percentage points each, for every talent.
TEST(BuiltInTalentsTest, EveryTalentHasOneModestStep) {
  ContentLoadResult result = LoadGameConfiguration(BULWARK_CONTENT_DIR);
  // Has to stop the test here, since the configuration is dereferenced on the next line.
  ASSERT_FALSE(result.Error.has_value()) << result.Error->Message();
  const TalentBalanceContainer& balances = result.Configuration->BalanceContainer.TalentsBalance;
  // Together with the lookups below this proves exactly one balance per talent: with equal counts,
  // a duplicate would have to push some other talent out.
  ASSERT_EQ(balances.Talents.size(), AllTalentTypes.size());
  for (TalentType type : AllTalentTypes) {
    ASSERT_TRUE(balances.TalentsByType().contains(type)) << ToString(type);
    const float step = balances.TalentsByType().at(type).UpgradeStep();
    EXPECT_GE(step, 1.0f) << ToString(type);
    EXPECT_LE(step, 10.0f) << ToString(type);
  }
}

}  // namespace
}  // namespace bulwark::testing
