// The buff service: the talent buffs it builds, how buffs add up per kind and group, and the
// rebuild on request.
#include "buffs/battle_buff_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "buffs_fixture.h"

namespace bulwark::testing {
namespace {

// --- The talent buffs -------------------------------------------------------------------------

TEST_F(BuffsTest, FreshGameGivesEveryKindAndGroupTheNeutralAnswer) {
  Buffs().Init();
  // Init makes one buff entity per talent even at level zero; such a buff adds 0 percent and
  // leaves the sums neutral.
  EXPECT_EQ(_world.GetFilter(Include<BuffTargetComponent>{}).Count(), AllTalentTypes.size());
  // All 13 kinds are asked for all 6 groups, 78 pairs, including kinds that have no buff
  // component.
  for (BuffType type : kAllBuffTypes) {
    for (BuffTarget target : kAllBuffTargets) {
      EXPECT_EQ(Buffs().GetBuffPercent(type, target), 1.0f)
          << static_cast<int>(type) << "/" << static_cast<int>(target);
      EXPECT_EQ(Buffs().GetBuffAbsoluteValue(type, target), 0.0f)
          << static_cast<int>(type) << "/" << static_cast<int>(target);
    }
  }
}

// Ties a talent to the one kind and group its buff must affect.
struct TalentBuffCase {
  TalentType Talent;
  BuffType Type;
  BuffTarget Target;
};

// GoogleTest finds this overload by the argument's namespace and prints the talent's name instead
// of the raw bytes of the case.
void PrintTo(const TalentBuffCase& c, std::ostream* os) {
  *os << ToString(c.Talent);
}

class TalentBuffTest : public BuffsTest, public ::testing::WithParamInterface<TalentBuffCase> {};

// Only the talent's own kind and group move, by level × step percent, and only as a multiplier.
TEST_P(TalentBuffTest, RaisesOnlyItsOwnKindForItsOwnGroup) {
  const TalentBuffCase& c = GetParam();
  // Set before Init, because a talent buff takes its percentage from the level at the moment it is
  // made.
  SetTalentLevel(c.Talent, 4);
  Buffs().Init();
  for (BuffType type : kAllBuffTypes) {
    for (BuffTarget target : kAllBuffTargets) {
      const bool own = type == c.Type && target == c.Target;
      // With level 4 and a step of 2.5 the own pair gives (100 + 10) / 100 = 1.1; the other 77
      // pairs must stay at 1.
      const float expected = own ? (100.0f + 4 * StepOf(c.Talent)) / 100.0f : 1.0f;
      EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(type, target), expected)
          << static_cast<int>(type) << "/" << static_cast<int>(target);
      EXPECT_EQ(Buffs().GetBuffAbsoluteValue(type, target), 0.0f);
    }
  }
}

// The row order matters: TalentBuffsAreMadeInTalentOrderAndArePermanent expects the buffs to be
// made in exactly this order, one per talent. Some kinds appear more than once with different
// groups, which is why a row is only identified by both.
const TalentBuffCase kTalentBuffs[] = {
    {TalentType::BonusGold, BuffType::GoldIncome, BuffTarget::Global},
    {TalentType::BonusExperience, BuffType::ExperienceIncome, BuffTarget::Global},
    {TalentType::EnergyRegeneration, BuffType::EnergyRegeneration, BuffTarget::Global},
    {TalentType::HeroCooldowns, BuffType::AbilityCooldown, BuffTarget::Heroes},
    {TalentType::BackgroundTurretsDamage, BuffType::AttackDamage, BuffTarget::BackTurrets},
    {TalentType::BackgroundTurretsSpeed, BuffType::AttackSpeed, BuffTarget::BackTurrets},
    {TalentType::HeroesDamage, BuffType::AttackDamage, BuffTarget::Heroes},
    {TalentType::CastleDefense, BuffType::Health, BuffTarget::Global},
    {TalentType::SummonedUnitsDamage, BuffType::AttackDamage, BuffTarget::Summon},
    {TalentType::SummonedUnitsDefense, BuffType::Health, BuffTarget::Summon},
};

INSTANTIATE_TEST_SUITE_P(Talents, TalentBuffTest, ::testing::ValuesIn(kTalentBuffs),
                         [](const auto& info) { return std::string(ToString(info.param.Talent)); });

TEST_F(BuffsTest, HeroesDamageOfStepTwoAndAHalfAtLevelFourGivesHeroesTenPercent) {
  SetTalentLevel(TalentType::HeroesDamage, 4);
  Buffs().Init();
  // 4 levels of 2.5 percent are 10 percent, so the multiplier is 1.1; towers ask for the same kind
  // but belong to another group.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.1f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::StaticTowers), 1.0f);
}

// The ten buffs come in the listed order, each permanent, from the first talent to the last.
TEST_F(BuffsTest, TalentBuffsAreMadeInTalentOrderAndArePermanent) {
  // At level 1 each percentage equals the talent's step, and the steps differ, so a swapped pair
  // of talents would show in the comparison.
  for (TalentType type : AllTalentTypes)
    SetTalentLevel(type, 1);
  Buffs().Init();
  std::vector<std::tuple<BuffType, BuffTarget, float>> made;
  for (Entity e : _world.AllEntities()) {
    const BuffTargetComponent* target = _world.TryGet<BuffTargetComponent>(e);
    // Skips entities that are in no group, such as the singleton.
    if (target == nullptr) continue;
    // Each family has its own component type, so all seven are tried in turn; whichever is present
    // yields the common Buff record.
    const Buff* buff = nullptr;
    if (auto* c = _world.TryGet<AttackSpeedBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<AttackDamageBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<GoldIncomeBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<ExperienceIncomeBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<AbilityCooldownBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<EnergyRegenerationBuff>(e)) buff = &c->Buff;
    if (auto* c = _world.TryGet<HealthBuff>(e)) buff = &c->Buff;
    // Ends the test here when the entity belongs to no family, before the pointer is used below.
    ASSERT_NE(buff, nullptr);
    EXPECT_TRUE(buff->Permanent);
    EXPECT_EQ(buff->AbsoluteValue, 0.0f);
    made.emplace_back(buff->Type, target->Target, buff->Percent);
  }
  std::vector<std::tuple<BuffType, BuffTarget, float>> expected;
  for (const TalentBuffCase& c : kTalentBuffs) {
    expected.emplace_back(c.Type, c.Target, StepOf(c.Talent));
  }
  // Comparing the whole vectors checks order, number and values at once.
  EXPECT_EQ(made, expected);
}

TEST_F(BuffsTest, WithoutASingletonEveryTalentCountsAsLevelZero) {
  // A separate service rather than the fixture's, because that one always answers with the real
  // singleton.
  BattleBuffSystem buffs(_world, Balances(), [] { return NullEntity; });
  buffs.Init();
  // The talent buffs are still made, each worth 0 percent, so later code finds the usual set.
  EXPECT_EQ(_world.GetFilter(Include<BuffTargetComponent>{}).Count(), AllTalentTypes.size());
  EXPECT_EQ(buffs.GetBuffPercent(BuffType::GoldIncome, BuffTarget::Global), 1.0f);
}

// --- Adding up --------------------------------------------------------------------------------

TEST_F(BuffsTest, PercentagesAddUpBeforeBecomingOneMultiplierPerGroup) {
  // The sum is 10 + 5 = 15 percent, giving 1.15; multiplying the buffs one by one would give
  // 1.155.
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 10.0f);
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 5.0f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.15f);
  // The same kind for another group, and then another kind for the same group, both stay neutral.
  EXPECT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::StaticTowers), 1.0f);
  EXPECT_EQ(Buffs().GetBuffPercent(BuffType::AttackSpeed, BuffTarget::Heroes), 1.0f);
}

TEST_F(BuffsTest, AbsoluteValuesAddUpApartFromPercentages) {
  // The absolute part adds up to 150 + 50 = 200 while the percentages give 0 + 20. The 1000
  // belongs to the Summon group and must not appear.
  AddBuff<HealthBuff>(BuffTarget::Global, 0.0f, 150.0f);
  AddBuff<HealthBuff>(BuffTarget::Global, 20.0f, 50.0f);
  AddBuff<HealthBuff>(BuffTarget::Summon, 0.0f, 1000.0f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffAbsoluteValue(BuffType::Health, BuffTarget::Global), 200.0f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::Health, BuffTarget::Global), 1.2f);
}

TEST_F(BuffsTest, NegativePercentagesAreNotClamped) {
  AddBuff<AttackSpeedBuff>(BuffTarget::StaticTowers, -150.0f);
  // (100 - 150) / 100 = -0.5, so whoever uses the multiplier must be prepared for a negative one.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackSpeed, BuffTarget::StaticTowers), -0.5f);
}

// A buff made for one group and the group that asks. Multiplier is the expected answer: 1.3 when
// the two match, 1 when they do not.
struct GroupCase {
  BuffTarget BuffFor;
  BuffTarget AskedFor;
  float Multiplier;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << static_cast<int>(c.BuffFor) << " asked as " << static_cast<int>(c.AskedFor);
}

class GroupMatchTest : public BuffsTest, public ::testing::WithParamInterface<GroupCase> {};

// Groups match by equality only: Global is a group of its own, not an umbrella.
TEST_P(GroupMatchTest, CountsOnlyForItsOwnGroup) {
  // The buff has both a percentage and an absolute part, so one case checks the matching for both
  // questions.
  AddBuff<HealthBuff>(GetParam().BuffFor, 30.0f, 7.0f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::Health, GetParam().AskedFor),
                  GetParam().Multiplier);
  // The expected absolute value is derived from the multiplier: 1 means the buff did not count, so
  // 0 is due, and otherwise its full 7.
  EXPECT_FLOAT_EQ(Buffs().GetBuffAbsoluteValue(BuffType::Health, GetParam().AskedFor),
                  GetParam().Multiplier == 1.0f ? 0.0f : 7.0f);
}

// Global and Heroes are tried in both directions, since a rule that let Global reach everyone
// could fail in one direction only.
INSTANTIATE_TEST_SUITE_P(Groups, GroupMatchTest,
                         ::testing::Values(GroupCase{BuffTarget::Global, BuffTarget::Global, 1.3f},
                                           GroupCase{BuffTarget::Global, BuffTarget::Heroes, 1.0f},
                                           GroupCase{BuffTarget::Heroes, BuffTarget::Global, 1.0f},
                                           GroupCase{BuffTarget::Heroes, BuffTarget::Heroes, 1.3f},
                                           GroupCase{BuffTarget::Personal, BuffTarget::Global,
                                                     1.0f}));

class KindWithoutFamilyTest : public BuffsTest, public ::testing::WithParamInterface<BuffType> {};

// Kinds that are hero traits or not buffs at all have no buff entities to count.
TEST_P(KindWithoutFamilyTest, GivesTheNeutralAnswerWhateverBuffsExist) {
  // Raises every talent so that each family has a nonzero buff that could leak into the answer.
  for (TalentType type : AllTalentTypes)
    SetTalentLevel(type, 3);
  Buffs().Init();
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 50.0f, 50.0f);
  for (BuffTarget target : kAllBuffTargets) {
    EXPECT_EQ(Buffs().GetBuffPercent(GetParam(), target), 1.0f);
    EXPECT_EQ(Buffs().GetBuffAbsoluteValue(GetParam(), target), 0.0f);
  }
}

// These six are the kinds of kAllBuffTypes left over once the seven with a buff component are
// taken out.
INSTANTIATE_TEST_SUITE_P(Kinds, KindWithoutFamilyTest,
                         ::testing::Values(BuffType::CastleHpMax, BuffType::ManaMax,
                                           BuffType::HitPoison, BuffType::AoeDamage,
                                           BuffType::SlowEffect, BuffType::CriticalChance));

TEST_F(BuffsTest, MarkedBuffStopsCountingInTheStepItWasMarked) {
  AddBuff<GoldIncomeBuff>(BuffTarget::Global, 10.0f, 3.0f);
  Entity marked = AddBuff<GoldIncomeBuff>(BuffTarget::Global, 40.0f, 5.0f);
  // Get attaches the component when the entity lacks it, which is how a mark is set throughout
  // these tests.
  _world.Get<IsDestroyEntityRequest>(marked);
  // Only the unmarked buff counts, 10 percent and 3; with the marked one the answers would be 1.5
  // and 8, although its entity still exists.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::GoldIncome, BuffTarget::Global), 1.1f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffAbsoluteValue(BuffType::GoldIncome, BuffTarget::Global), 3.0f);
}

TEST_F(BuffsTest, TimedAndPermanentBuffsCountAlike) {
  // The first buff lasts 5 seconds and the second, with a negative duration, is permanent; both
  // add their 10 percent.
  AddBuff<AbilityCooldownBuff>(BuffTarget::Heroes, 10.0f, 0.0f, 5.0f);
  AddBuff<AbilityCooldownBuff>(BuffTarget::Heroes, 10.0f, 0.0f, -1.0f);
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AbilityCooldown, BuffTarget::Heroes), 1.2f);
}

// --- Clearing and rebuilding ------------------------------------------------------------------

TEST_F(BuffsTest, ClearAllBuffsMarksEveryBuffOfEveryFamilyAndNothingElse) {
  Buffs().Init();
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 20.0f, 0.0f, 5.0f);
  // A tower is in a group too, but it is no buff.
  Entity tower = _world.NewEntity();
  // Carries the group component without any buff component, so clearing by group alone would
  // wrongly mark it.
  _world.Replace(tower, BuffTargetComponent{BuffTarget::Heroes});

  Buffs().ClearAllBuffs();
  // One mark per talent buff and one for the spell's buff. An exact count also catches a mark on
  // some entity not checked below.
  EXPECT_EQ(CountOf<IsDestroyEntityRequest>(), AllTalentTypes.size() + 1);
  EXPECT_FALSE(_world.Has<IsDestroyEntityRequest>(tower));
  EXPECT_FALSE(_world.Has<IsDestroyEntityRequest>(_singleton));
}

TEST_F(BuffsTest, RunWithoutRequestChangesNothing) {
  SetTalentLevel(TalentType::BonusGold, 2);
  Buffs().Init();
  const size_t entities = _world.EntityCount();
  // Raises the level without a RecalculateBuffs request, so the buffs made earlier have to stay as
  // they are.
  SetTalentLevel(TalentType::BonusGold, 5);
  Buffs().Run();
  EXPECT_EQ(_world.EntityCount(), entities);
  EXPECT_EQ(CountOf<IsDestroyEntityRequest>(), 0u);
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 0u);
  // Still level 2 with a step of 1 percent; had the new level 5 been picked up, this would be
  // 1.05.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::GoldIncome, BuffTarget::Global), 1.02f);
}

// Two requests in one step rebuild once, each gets its castle update, and the second run of a
// battle step finds nothing left to do.
TEST_F(BuffsTest, RequestedRebuildReplacesEveryBuffOnceAndAnswersEachRequest) {
  SetTalentLevel(TalentType::HeroesDamage, 4);
  Buffs().Init();
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 20.0f, 0.0f, 5.0f);  // a spell's buff
  EndStep();

  SetTalentLevel(TalentType::HeroesDamage, 5);
  // Each request is a component on an entity of its own.
  _world.Get<RecalculateBuffs>(_world.NewEntity());
  _world.Get<RecalculateBuffs>(_world.NewEntity());
  Buffs().Run();
  // Right already in the step of the rebuild: 5 * 2.5 = 12.5 percent. The old talent buff and the
  // spell's 20 percent still exist as entities, but they are marked and no longer add up.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.125f);
  // The requests are used up by the run, which is what leaves the second run without work.
  EXPECT_EQ(CountOf<RecalculateBuffs>(), 0u);
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 2u);
  // Three talents give an attack damage buff: back turrets, heroes and summoned units. The
  // replaced ones are marked and therefore left out.
  EXPECT_EQ(LiveBuffs<AttackDamageBuff>(), 3u);

  Buffs().Run();
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 2u);
  EXPECT_EQ(LiveBuffs<AttackDamageBuff>(), 3u);

  EndStep();
  // Once the marked entities are gone, exactly one buff per talent remains, so neither the spell's
  // buff nor a second set survived.
  EXPECT_EQ(_world.GetFilter(Include<BuffTargetComponent>{}).Count(), AllTalentTypes.size());
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.125f);
}

// Init runs at start and again with every new battle group: each time the buffs are replaced.
TEST_F(BuffsTest, EveryInitReplacesTheBuffsInsteadOfAddingToThem) {
  SetTalentLevel(TalentType::CastleDefense, 2);
  Buffs().Init();
  // The second call has to mark the buffs of the first; otherwise the bonus of both sets would be
  // added up.
  Buffs().Init();
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::Health, BuffTarget::Global),
                  (100.0f + 2 * StepOf(TalentType::CastleDefense)) / 100.0f);
  EndStep();
  EXPECT_EQ(_world.GetFilter(Include<BuffTargetComponent>{}).Count(), AllTalentTypes.size());
  // Init rebuilds without announcing it; castle updates answer only RecalculateBuffs requests.
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 0u);
}

}  // namespace
}  // namespace bulwark::testing
