// Buff spells: the buff each kind makes, for how long, and what the buff service then answers.
#include "abilities/buff_ability_system.h"

#include <gtest/gtest.h>

#include "abilities_fixture.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;
using abilities_test::BuffBalance;

class BuffAbilityTest : public AbilitiesTest {
 protected:
  BuffAbilityTest() {
    AddBattleSystem<BuffAbilitySystem>(_world);
    StartBattle();
  }

  // The ability record refers to the balance by pointer, so the caller has to keep the balance
  // alive for as long as the hero may cast; the tests hold it in a local shared pointer.
  Entity AddBuffer(const BuffAbilityBalance& balance, int32_t level) {
    const Entity hero = AddHero();
    _factory.CreateSpellCommand(_world, hero, &balance, level);
    return hero;
  }
};

TEST_F(BuffAbilityTest, ALevelThreeAttackSpeedSpellSpeedsHeroesByAFifthForTenSeconds) {
  // Level 3 adds the per-level parts twice: 10 + 2 * 5 = 20 percent, a factor of 1.2, and 8 + 2 *
  // 1 = 10 seconds.
  const auto balance = BuffBalance(BuffType::AttackSpeed, BuffTarget::Heroes, 10, 5, 8, 1);
  const Entity hero = AddBuffer(*balance, 3);

  Cast(hero, 10.0f);
  Step();
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackSpeed, BuffTarget::Heroes), 1.2f);
  // A buff for one target group must leave the others at the neutral factor of 1.
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackSpeed, BuffTarget::StaticTowers), 1.0f);
  ASSERT_EQ(_animation.Clips.size(), 1u);
  EXPECT_FLOAT_EQ(_animation.Clips[0].Duration, 10.0f);
  // The spent ability entity is gone; only the caster keeps its record.
  EXPECT_EQ(_world.GetFilter(Include<BuffAbility>{}).Count(), 1u);

  // Together with the step above this stays just short of 10 s; the next 0.4 s goes past it, so
  // the end is pinned between the two checks.
  Step(StepsOf(9.8f));
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackSpeed, BuffTarget::Heroes), 1.2f);
  Step(StepsOf(0.4f));
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackSpeed, BuffTarget::Heroes), 1.0f);
}

TEST_F(BuffAbilityTest, AnExpiredSpellBuffLeavesNoEntityBehind) {
  const auto balance = BuffBalance(BuffType::AttackDamage, BuffTarget::Heroes, 10, 0, 2, 0);
  const Entity hero = AddBuffer(*balance, 1);
  Cast(hero, 10.0f);
  Step();
  Filter& groups = _world.GetFilter(Include<BuffTargetComponent>{});
  // Both counts are taken while the buff is live, so they include it. After the expiry each must
  // be exactly one lower: the buff's entity is gone as a whole, not merely stripped of its effect.
  const size_t withBuff = groups.Count();
  const size_t entities = _world.EntityCount();

  Step(StepsOf(2.5f));
  ASSERT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.0f);
  EXPECT_EQ(groups.Count(), withBuff - 1);
  EXPECT_EQ(_world.EntityCount(), entities - 1);
  // Casting again and again does not pile up spent buffs.
  for (int i = 0; i < 3; ++i) {
    // Each round runs 2.5 s, longer than the 2 s buff, so one buff has ended before the next cast
    // and the count must return to the same level.
    Cast(hero, 10.0f);
    Step(StepsOf(2.5f));
  }
  EXPECT_EQ(groups.Count(), withBuff - 1);
}

TEST_F(BuffAbilityTest, AnAbilityCooldownSpellTurnsTwoSecondsIntoOnePointSix) {
  const auto balance = BuffBalance(BuffType::AbilityCooldown, BuffTarget::Heroes, 25, 0, 8, 0);
  Cast(AddBuffer(*balance, 1), 10.0f);
  Step();
  // 25 percent gives a factor of 1.25, and the cooldown is divided by it: 2 / 1.25 = 1.6 and 20 /
  // 1.25 = 16. Taking 25 percent off instead would give 1.5 and 15.
  const float factor = _buffs.GetBuffPercent(BuffType::AbilityCooldown, BuffTarget::Heroes);
  EXPECT_FLOAT_EQ(GetAbilityCooldownSeconds(2.0f, factor), 1.6f);
  EXPECT_FLOAT_EQ(GetAbilityCooldownSeconds(20.0f, factor), 16.0f);
}

TEST_F(BuffAbilityTest, ANegativeTimeLastsUntilTheBuffsAreRebuilt) {
  // With a time of -1 the buff gets no expiry, so the factor is still 1.5 after 30 s; Init then
  // drops it and the factor returns to 1.
  const auto balance = BuffBalance(BuffType::AttackDamage, BuffTarget::Heroes, 50, 0, -1, 0);
  Cast(AddBuffer(*balance, 1), 10.0f);
  Step(StepsOf(30.0f));
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.5f);
  _buffs.Init();
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.0f);
}

// One buff kind and whether casting a spell of that kind should change what the buff service
// answers.
struct KindCase {
  BuffType Type;
  bool MakesABuff;
};

class BuffKindTest : public BuffAbilityTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BuffKindTest, EveryBuffFamilyGetsItsBuffAndOtherKindsNone) {
  // Percent and absolute value are both set, so one cast checks both answers: 30 percent becomes
  // 1.3 and the absolute value stays 7.
  const auto balance = BuffBalance(GetParam().Type, BuffTarget::Global, 30, 0, 5, 0);
  balance->AbsoluteValue = 7;
  const Entity hero = AddBuffer(*balance, 1);
  Cast(hero, 10.0f);
  Step();
  // Without a buff the service answers neutral values, 1 for a factor and 0 for an addition, so
  // callers can apply them unconditionally.
  const float expectedPercent = GetParam().MakesABuff ? 1.3f : 1.0f;
  const float expectedAbsolute = GetParam().MakesABuff ? 7.0f : 0.0f;
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(GetParam().Type, BuffTarget::Global), expectedPercent);
  EXPECT_FLOAT_EQ(_buffs.GetBuffAbsoluteValue(GetParam().Type, BuffTarget::Global),
                  expectedAbsolute);
  // The cast itself was taken either way.
  EXPECT_TRUE(_world.Has<AbilityCooldownTimer>(hero));
  // The cast entity has to be consumed even for a kind that makes no buff; otherwise it would
  // remain in the world and be met again on later steps.
  EXPECT_EQ(_world.GetFilter(Include<BuffAbility, ApplyAbility>{}).Count(), 0u);
}

// The two kinds marked false are valid enum values that this system makes no buff for. A kind that
// gains support needs its flag changed here.
INSTANTIATE_TEST_SUITE_P(Kinds, BuffKindTest,
                         ::testing::Values(KindCase{BuffType::AttackSpeed, true},
                                           KindCase{BuffType::AttackDamage, true},
                                           KindCase{BuffType::GoldIncome, true},
                                           KindCase{BuffType::ExperienceIncome, true},
                                           KindCase{BuffType::AbilityCooldown, true},
                                           KindCase{BuffType::EnergyRegeneration, true},
                                           KindCase{BuffType::Health, true},
                                           KindCase{BuffType::CastleHpMax, false},
                                           KindCase{BuffType::ManaMax, false}));

}  // namespace
}  // namespace bulwark
