// The spells' level values, mana costs, the hero window's texts, and the cooldown and volley
// numbers the battle takes from them.
#include "abilities/ability_balances.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/spell_command.h"

namespace bulwark {
namespace {

// Checks the spell balances' arithmetic and texts without a world or content files: a test fills a
// balance by hand, asks for its value at a level and compares it with numbers worked out
// beforehand. Tables of cases feed the parameterised suites, so a new case is a new row. The text
// tests pass a lookup from Terms in place of a real language and build the expected colour markup
// with Tagged. The last two suites cover free functions that combine balance numbers with buffs.
const std::string kOpen = "<color=#61EC61>";
const std::string kClose = "</color>";

std::string Tagged(const std::string& text) {
  return kOpen + text + kClose;
}

// A language whose texts are the map's.
TermLookup Terms(std::map<std::string, std::string> texts) {
  // The texts move into the closure, so the lookup owns them and outlives the argument. An unknown
  // key gives nullopt, which stands for an untranslated term.
  return [texts = std::move(texts)](const std::string& key) -> std::optional<std::string> {
    const auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  };
}

// --- Mana cost

struct ManaCostCase {
  int32_t ManaCost;
  int32_t Level;
  int32_t Expected;
};

class ManaCostTest : public ::testing::TestWithParam<ManaCostCase> {};

TEST_P(ManaCostTest, CostGrowsByOnePerLevelAndNeverPaysOut) {
  CooldownAbilityBalance balance;
  balance.ManaCost = GetParam().ManaCost;
  // The first level costs the base and each further one adds 1: 3 at level 5 is 3 + 4 = 7. Level
  // -20 would give 3 - 21 = -18, so the result has to stop at 0.
  EXPECT_EQ(balance.GetManaCost(GetParam().Level), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, ManaCostTest,
                         ::testing::Values(ManaCostCase{3, 5, 7}, ManaCostCase{3, 1, 3},
                                           ManaCostCase{10, 2, 11}, ManaCostCase{0, 1, 0},
                                           // A level a broken save could hold.
                                           ManaCostCase{3, -20, 0}));

// --- Level values

TEST(AbilityLevelValuesTest, BuffValuesAreBasePlusPerLevelAboveTheFirst) {
  BuffAbilityBalance balance;
  balance.PercentValue = 10;
  balance.PercentValuePerLevel = 5;
  balance.TimeInSeconds = 8;
  balance.TimeInSecondsPerLevel = 1;
  balance.AbsoluteValue = 2;
  balance.AbsoluteValuePerLevel = 0.5f;
  // Level 3 is two steps above the first: 10 + 2 × 5, 8 + 2 × 1 and 2 + 2 × 0.5.
  EXPECT_FLOAT_EQ(balance.GetPercentValue(3), 20.0f);
  EXPECT_FLOAT_EQ(balance.GetTime(3), 10.0f);
  EXPECT_FLOAT_EQ(balance.GetAbsoluteValue(3), 3.0f);
  EXPECT_FLOAT_EQ(balance.GetPercentValue(1), 10.0f);
}

struct SummonLevelCase {
  float Hp;
  float HpPercentPerLevel;
  int32_t Level;
  float ExpectedHp;
  float DamagePercent;
  float DamagePercentPerLevel;
  float ExpectedDamagePercent;
};

class SummonLevelTest : public ::testing::TestWithParam<SummonLevelCase> {};

TEST_P(SummonLevelTest, HealthGrowsByItsPercentAndDamageByItsStep) {
  const SummonLevelCase& c = GetParam();
  SummonAbilityBalance balance;
  balance.Hp = c.Hp;
  balance.HpPercentPerLevel = c.HpPercentPerLevel;
  balance.DamagePercent = c.DamagePercent;
  balance.DamagePercentPerLevel = c.DamagePercentPerLevel;
  // Health grows linearly by a share of its base: 100 with 20 percent at level 3 is 100 × (1 + 2 ×
  // 0.2) = 140, where compounding would give 144. Damage adds percentage points instead: 50 + 2 ×
  // 10 = 70.
  EXPECT_FLOAT_EQ(balance.GetHp(c.Level), c.ExpectedHp);
  EXPECT_FLOAT_EQ(balance.GetDamagePercent(c.Level), c.ExpectedDamagePercent);
}

INSTANTIATE_TEST_SUITE_P(Levels, SummonLevelTest,
                         ::testing::Values(SummonLevelCase{100, 20, 3, 140, 50, 10, 70},
                                           SummonLevelCase{100, 20, 1, 100, 50, 10, 50},
                                           SummonLevelCase{60, 10, 2, 66, 50, 10, 60}));

// --- Texts

TEST(AbilityTextTest, NameAndDescriptionLookUpLowerCasedKeysAndAreEmptyWhenMissing) {
  const TermLookup terms = Terms({{"abilities/assaultgirl_summon", "Call the squad"}});
  // The key is "abilities/" plus the id in lower case, so an id may keep its capitals while the
  // texts use one form.
  EXPECT_EQ(AbilityBalance::GetName("AssaultGirl_Summon", terms), "Call the squad");
  EXPECT_EQ(AbilityBalance::GetRawDescription("AssaultGirl_Summon", terms), "");
  EXPECT_EQ(AbilityBalance::GetName("unknown", terms), "");
  EXPECT_EQ(AbilityBalance::GetName("assaultgirl_summon", TermLookup{}), "");
}

TEST(AbilityTextTest, SummonDescriptionShowsCountTaggedDamageAndDuration) {
  SummonAbilityBalance balance;
  balance.Count = 3;
  balance.DamagePercent = 150;
  balance.DamagePercentPerLevel = 10;
  balance.Duration = 12;
  const TermLookup terms = Terms({{"abilities/squad_description", "{0} units, {1} damage, {2} s"}});
  // Level 2 adds one step to the damage, 150 + 10 = 160. Only the number is coloured; the percent
  // sign is added after the closing tag, since the format has none.
  EXPECT_EQ(balance.GetDescription("squad", 2, terms),
            "3 units, " + Tagged("160") + "% damage, 12 s");
  EXPECT_EQ(balance.GetDescription("squad", 2, Terms({})), "");
}

TEST(AbilityTextTest, CooldownAndBuffDescriptionsTagTheirValues) {
  const auto terms = Terms({{"abilities/rally_description", "{0} s sooner"},
                            {"abilities/rage_description", "+{0} for {1} s"}});
  CooldownAbilityBalance cooldown;
  cooldown.TimeInSeconds = 4;
  cooldown.TimeInSecondsPerLevel = 0.5f;
  EXPECT_EQ(cooldown.GetDescription("rally", 2, terms), Tagged("4.5") + " s sooner");
  BuffAbilityBalance buff;
  buff.PercentValue = 10;
  buff.PercentValuePerLevel = 5;
  buff.TimeInSeconds = 8;
  buff.TimeInSecondsPerLevel = 1;
  // Appended, not prefixed: gcc 12 at -O3 takes "+" + a string for an overlapping copy.
  EXPECT_EQ(
      buff.GetDescription("rage", 3, terms),
      std::string("+").append(Tagged("20")).append("% for ").append(Tagged("10")).append(" s"));
}

struct DamageTextCase {
  float Percent;
  std::string Expected;
};

class DamageTextTest : public ::testing::TestWithParam<DamageTextCase> {};

TEST_P(DamageTextTest, AboveThreeHundredPercentShowsAFactor) {
  AlternativeFireAbilityBalance balance;
  balance.DamagePercent = GetParam().Percent;
  // Above 300 the percent is divided by 100 and shown as a factor, 350 as x3.5, with only the x
  // inside the tag. Exactly 300 is still a percent, with the number tagged and the sign outside.
  EXPECT_EQ(balance.GetDamageText(1), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Percents, DamageTextTest,
                         ::testing::Values(DamageTextCase{350, Tagged("x") + "3.5"},
                                           DamageTextCase{300, Tagged("300") + "%"},
                                           DamageTextCase{170, Tagged("170") + "%"},
                                           DamageTextCase{450, Tagged("x") + "4.5"}));

TEST(AbilityTextTest, AlternativeFireDescriptionAddsTheBulletsSlowOnlyWhenItSlows) {
  AlternativeFireAbilityBalance balance;
  balance.Count = 5;
  balance.DamagePercent = 150;
  const TermLookup terms = Terms({{"abilities/volley_description", "{0} x {1}, slow {2}% {3} s"}});
  // While the bullet does not slow, only the count and the damage are filled in, so {2} and {3}
  // stay as written.
  EXPECT_EQ(balance.GetDescription("volley", 1, terms),
            "5 x " + Tagged("150") + "%, slow {2}% {3} s");
  balance.BulletSlowPercent = 30;
  balance.BulletSlowDuration = 1.5f;
  EXPECT_EQ(balance.GetDescription("volley", 1, terms),
            "5 x " + Tagged("150") + "%, slow 30% 1.5 s");
}

struct PlaceholderCase {
  std::string Format;
  std::string Expected;
};

class PlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(PlaceholderTest, ATranslatorsSlipStaysVisibleInsteadOfBreakingTheText) {
  // Two arguments make 0 and 1 the valid indices; a larger index, a name, a negative number or an
  // unclosed brace is copied through unchanged. The twenty-digit index exceeds a 64-bit integer,
  // so it must neither throw nor wrap round to a valid argument.
  EXPECT_EQ(FormatPlaceholders(GetParam().Format, {"A", "B"}), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlaceholderTest,
    ::testing::Values(PlaceholderCase{"{0} and {1}", "A and B"}, PlaceholderCase{"{1}{1}", "BB"},
                      PlaceholderCase{"{2} stays", "{2} stays"},
                      PlaceholderCase{"{x} {} {-1}", "{x} {} {-1}"},
                      PlaceholderCase{"{{0}} is literal", "{0} is literal"},
                      PlaceholderCase{"open { and {0", "open { and {0"},
                      PlaceholderCase{"close } alone", "close } alone"},
                      PlaceholderCase{"{99999999999999999999}", "{99999999999999999999}"},
                      PlaceholderCase{"", ""}));

// --- Numbers the battle takes from spells

struct CooldownCase {
  float Cooldown;
  float BuffFactor;
  float Expected;
};

class AbilityCooldownTest : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(AbilityCooldownTest, TheCooldownBuffShortensTheCooldownByItsFactor) {
  // The factor divides: 2 / 1.25 = 1.6, and a factor of 1 changes nothing. Zero or a negative
  // factor leaves the cooldown as it is.
  EXPECT_FLOAT_EQ(GetAbilityCooldownSeconds(GetParam().Cooldown, GetParam().BuffFactor),
                  GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Factors, AbilityCooldownTest,
                         ::testing::Values(CooldownCase{2.0f, 1.25f, 1.6f},
                                           CooldownCase{20.0f, 1.25f, 16.0f},
                                           CooldownCase{2.0f, 1.0f, 2.0f},
                                           // Broken balances: no division by nothing.
                                           CooldownCase{2.0f, 0.0f, 2.0f},
                                           CooldownCase{2.0f, -0.5f, 2.0f}));

struct VolleyCase {
  float DamagePercent;
  float DamagePercentPerLevel;
  int32_t Level;
  float Damage;
  float AbsoluteBuff;
  float DamageFactor;
  float Expected;
};

class VolleyDamageTest : public ::testing::TestWithParam<VolleyCase> {};

TEST_P(VolleyDamageTest, TheVolleyDealsItsLevelsPercentOfTheBuffedDamage) {
  const VolleyCase& c = GetParam();
  AlternativeFireAbilityBalance balance;
  balance.DamagePercent = c.DamagePercent;
  balance.DamagePercentPerLevel = c.DamagePercentPerLevel;
  // The absolute buff joins the damage first; the sum is then multiplied by the buff factor plus
  // the spell's percent above 100. At level 3 that percent is 150 + 2 × 10 = 170, which adds 0.7.
  EXPECT_FLOAT_EQ(GetAlternativeFireDamage(c.Damage, c.AbsoluteBuff, c.DamageFactor,
                                           balance.GetDamagePercent(c.Level)),
                  c.Expected);
}

// Only the last row tells adding from multiplying the two bonuses: 15 × 1.2 × 1.7 would be 30.6,
// while the other rows have a factor of 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, VolleyDamageTest,
    ::testing::Values(VolleyCase{150, 10, 3, 10, 0, 1, 17},       // 1.7 × the damage
                      VolleyCase{200, 0, 1, 10, 0, 1, 20},        // twice the damage
                      VolleyCase{100, 0, 1, 10, 0, 1, 10},        // the plain shot
                      VolleyCase{150, 10, 3, 10, 5, 1.2f, 28.5f}  // (10 + 5) × (1.2 + 0.7)
                      ));

}  // namespace
}  // namespace bulwark
