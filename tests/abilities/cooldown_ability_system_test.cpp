// Cooldown spells: the other heroes' running ability cooldowns come forward by the spell's time.
#include "abilities/cooldown_ability_system.h"

#include <gtest/gtest.h>

#include "abilities_fixture.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;
using abilities_test::CooldownBalance;

class CooldownAbilityTest : public AbilitiesTest {
 protected:
  CooldownAbilityTest() {
    AddBattleSystem<CooldownAbilitySystem>(_world);
    StartBattle();
  }

  // The factory leaves a CooldownAbility record on the hero, and that record is what exempts a
  // hero from other heroes' shortening.
  Entity AddCaster(const CooldownAbilityBalance& balance, int32_t level = 1) {
    const Entity hero = AddHero();
    _factory.CreateSpellCommand(_world, hero, &balance, level);
    return hero;
  }
  // This hero gets a running countdown but no spell, so it carries no CooldownAbility record and
  // may be shortened.
  Entity AddCoolingHero(float remaining) {
    const Entity hero = AddHero();
    _world.Get<AbilityCooldownTimer>(hero) = MakeTimer<AbilityCooldownTimer>(remaining);
    return hero;
  }
};

TEST_F(CooldownAbilityTest, OtherHeroesCooldownsComeForwardButNotTheCastersOwn) {
  const auto balance = CooldownBalance("rally", 5.0f);
  const Entity a = AddCaster(*balance);
  const Entity b = AddCoolingHero(8.0f);
  const Entity c = AddCoolingHero(3.0f);

  // The 10 s given here become the caster's own countdown, which its spell must leave alone. The 5
  // s spell takes B from 8 to 3 and C from 3 to below zero.
  Cast(a, 10.0f);
  Step();

  // One step of the timer tick has passed since the cast.
  EXPECT_NEAR(RemainOf(b), 3.0f - Time::FixedStep, 1e-4f);
  EXPECT_NEAR(RemainOf(a), 10.0f - Time::FixedStep, 1e-4f);
  // C's countdown ran out; the tick takes it away on the next step, and C may cast again.
  ASSERT_TRUE(_world.Has<AbilityCooldownTimer>(c));
  // A countdown shortened past its end must read as completed rather than be removed on the spot;
  // removal is left to the timer tick.
  EXPECT_TRUE(_world.Get<AbilityCooldownTimer>(c).Timer.IsCompleted());
  Step();
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(c));
  EXPECT_TRUE(_world.Has<AbilityCooldownTimer>(b));
}

TEST_F(CooldownAbilityTest, TwoCooldownHeroesNeverShortenEachOther) {
  const auto balance = CooldownBalance("rally", 5.0f);
  const Entity a = AddCaster(*balance);
  const Entity other = AddCaster(*balance);
  // Built with AddCaster, the second hero has its own CooldownAbility record, so its 8 s lose one
  // ordinary step and not the spell's 5 s.
  _world.Get<AbilityCooldownTimer>(other) = MakeTimer<AbilityCooldownTimer>(8.0f);

  Cast(a, 10.0f);
  Step();
  EXPECT_NEAR(RemainOf(other), 8.0f - Time::FixedStep, 1e-4f);
}

TEST_F(CooldownAbilityTest, ACastWithNobodyCoolingDownOnlyPlaysTheCastersClip) {
  // At level 3 the spell's time is 4 + 2 * 0.5 = 5 s, which is also the length expected of the
  // clip.
  const auto balance = CooldownBalance("rally", 4.0f, 0.5f);
  const Entity a = AddCaster(*balance, 3);
  const Entity idle = AddHero();

  Cast(a, 10.0f);
  Step();

  // Has is used rather than Get, because Get would add the missing timer and hide the result being
  // tested. The spell must not give an idle hero a countdown.
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(idle));
  ASSERT_EQ(_animation.Clips.size(), 1u);
  EXPECT_EQ(_animation.Clips[0].Hero, a);
  EXPECT_FLOAT_EQ(_animation.Clips[0].Duration, 5.0f);
  EXPECT_FALSE(_animation.Clips[0].HasFire);
  // The spent ability entity is gone; only the caster keeps its record.
  EXPECT_EQ(_world.GetFilter(Include<CooldownAbility>{}).Count(), 1u);
}

// A spell's base time, its gain per level and the level, with another hero's remaining seconds
// before and after the cast.
struct TimeCase {
  float Time;
  float TimePerLevel;
  int32_t Level;
  float RemainingBefore;
  float RemainingAfter;
};

class CooldownTimeTest : public CooldownAbilityTest,
                         public ::testing::WithParamInterface<TimeCase> {};

TEST_P(CooldownTimeTest, TheShorteningIsTheSpellsTimeAtItsLevel) {
  const TimeCase& c = GetParam();
  const auto balance = CooldownBalance("rally", c.Time, c.TimePerLevel);
  const Entity a = AddCaster(*balance, c.Level);
  const Entity b = AddCoolingHero(c.RemainingBefore);
  Cast(a, 10.0f);
  Step();
  // The timer tick runs in the same step as the shortening, so one fixed step comes off the listed
  // value.
  EXPECT_NEAR(RemainOf(b), c.RemainingAfter - Time::FixedStep, 1e-4f);
}

// The time is the base plus the gain for each level above the first: 8 - 5 = 3, then 12 - (4 + 2 *
// 0.5) = 7, then 20 - (2 + 1) = 17.
INSTANTIATE_TEST_SUITE_P(Levels, CooldownTimeTest,
                         ::testing::Values(TimeCase{5, 0, 1, 8, 3}, TimeCase{4, 0.5f, 3, 12, 7},
                                           TimeCase{2, 1, 2, 20, 17},
                                           // A broken negative time holds nobody back.
                                           TimeCase{-3, 0, 1, 8, 8}));

}  // namespace
}  // namespace bulwark
