// Spell commands at battle start: what a hero's ability balance turns into, at what cost, and
// what an earlier battle's spell leaves behind.
#include "abilities/spell_command_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "abilities/spell_commands.h"
#include "abilities_fixture.h"
#include "battle/battle_start_system.h"
#include "platform/random/random.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;
using abilities_test::BuffBalance;
using abilities_test::CooldownBalance;

// A balance that claims a kind it is not, as a broken catalogue could.
struct PretendingBalance : CooldownAbilityBalance {
  ::bulwark::AbilityType Claimed = ::bulwark::AbilityType::SummonMinions;
  ::bulwark::AbilityType AbilityType() const override { return Claimed; }
};

// The makers below return shared pointers that each test must hold on to, since the factory and
// the hero's records work with the plain pointer.
class SpellCommandFactoryTest : public AbilitiesTest {
 protected:
  std::shared_ptr<SummonAbilityBalance> Summon() {
    auto balance = std::make_shared<SummonAbilityBalance>();
    balance->Id = "squad";
    balance->ManaCost = 3;
    balance->Cooldown = 12.0f;
    balance->Icon = "icon_squad";
    return balance;
  }
  // The percent, its gain per level, the attack cooldown and the direction are set away from plain
  // defaults because they are expected back in AlternativeFireStats.
  std::shared_ptr<AlternativeFireAbilityBalance> Volley() {
    auto balance = std::make_shared<AlternativeFireAbilityBalance>();
    balance->Id = "volley";
    balance->ManaCost = 3;
    balance->Cooldown = 15.0f;
    balance->DamagePercent = 150;
    balance->DamagePercentPerLevel = 10;
    balance->AttackCooldown = 0.5f;
    balance->FromAbove = true;
    return balance;
  }
};

TEST_F(SpellCommandFactoryTest, ALevelFiveHeroPaysItsLevelAboveTheFirstOnTopOfTheCost) {
  const Entity hero = AddHero();
  const auto balance = CooldownBalance("rally", 5.0f);
  _factory.CreateSpellCommand(_world, hero, balance.get(), 5);

  const SpellCommandComponent& command = _world.Get<SpellCommandComponent>(hero);
  // The cost is 3 + (5 - 1) = 7: one extra mana for each level above the first. The cooldown does
  // not grow with the level.
  EXPECT_EQ(command.ManaCost, 7);
  EXPECT_FLOAT_EQ(command.Cooldown, 10.0f);
  ASSERT_NE(command.Spell, nullptr);
  EXPECT_EQ(command.Spell->GetId(), "rally");
  EXPECT_EQ(command.Spell->GetIcon(), "icon_rally");
  const CooldownAbility& record = _world.Get<CooldownAbility>(hero);
  // The record points at the very balance it was made from, not at a copy, so that balance must
  // outlive the hero's spell.
  EXPECT_EQ(record.AbilityBalance, balance.get());
  EXPECT_EQ(record.Level, 5);
  EXPECT_EQ(record.HeroEntity, hero);
}

TEST_F(SpellCommandFactoryTest, EachKindPutsItsRecordOnTheHeroAndNamesItsButton) {
  const auto summon = Summon();
  const auto volley = Volley();
  const auto buff = BuffBalance(BuffType::AttackSpeed, BuffTarget::Heroes, 10, 5, 8, 1);
  const auto cooldown = CooldownBalance("rally", 5.0f);

  const Entity summoner = AddHero(40.0f);
  _factory.CreateSpellCommand(_world, summoner, summon.get(), 2);
  // The summon and volley commands answer with a name for their kind, not with the balance ids
  // "squad" and "volley". Code that looks a button up by id depends on this difference.
  EXPECT_EQ(_world.Get<SpellCommandComponent>(summoner).Spell->GetId(), "SummonAbility");
  EXPECT_EQ(_world.Get<SummonAbility>(summoner).Level, 2);

  const Entity gunner = AddHero();
  _factory.CreateSpellCommand(_world, gunner, volley.get(), 3);
  EXPECT_EQ(_world.Get<SpellCommandComponent>(gunner).Spell->GetId(), "AlternativeFire");
  EXPECT_EQ(_world.Get<AlternativeFireAbility>(gunner).HeroEntity, gunner);
  const AlternativeFireStats& stats = _world.Get<AlternativeFireStats>(gunner);
  // At level 3 the damage is 150 + 2 * 10 = 170 percent.
  EXPECT_FLOAT_EQ(stats.DamagePercent, 170.0f);
  EXPECT_FLOAT_EQ(stats.AttackCooldown, 0.5f);
  EXPECT_TRUE(stats.FromAbove);

  const Entity buffer = AddHero();
  _factory.CreateSpellCommand(_world, buffer, buff.get(), 1);
  EXPECT_EQ(_world.Get<SpellCommandComponent>(buffer).Spell->GetId(), "buff_spell");
  EXPECT_TRUE(_world.Has<BuffAbility>(buffer));

  const Entity rallier = AddHero();
  _factory.CreateSpellCommand(_world, rallier, cooldown.get(), 1);
  EXPECT_TRUE(_world.Has<CooldownAbility>(rallier));
  // A hero carries the record of its own kind alone; a stray one would make another spell system
  // treat it as a caster.
  EXPECT_FALSE(_world.Has<BuffAbility>(rallier));
}

TEST_F(SpellCommandFactoryTest, ASummonCopiesTheHerosStatsOfThisBattle) {
  const Entity hero = AddHero(40.0f);
  const auto summon = Summon();
  _factory.CreateSpellCommand(_world, hero, summon.get(), 2);
  // Changing the hero's damage after the spell was made must not reach the spell, which works with
  // the 40 it copied at creation.
  _world.Get<BattleAttackStats>(hero).Damage = 99.0f;

  // The command is held through its base type. Casting to a reference throws std::bad_cast if the
  // factory built another kind, so a wrong type fails the test at this point.
  const auto& spell = dynamic_cast<const SpellCommand<SummonAbility>&>(
      *_world.Get<SpellCommandComponent>(hero).Spell);
  // The stats sit in two places, the record inside the command and the one on the hero, and both
  // must hold the copied value.
  EXPECT_FLOAT_EQ(spell.GetRecord().HeroAttackStats.Damage, 40.0f);
  EXPECT_FLOAT_EQ(_world.Get<SummonAbility>(hero).HeroAttackStats.Damage, 40.0f);
}

// The parameter is the kind that the balance claims, while its C++ type remains a cooldown
// balance.
class NoSpellTest : public SpellCommandFactoryTest,
                    public ::testing::WithParamInterface<AbilityType> {};

TEST_P(NoSpellTest, AMismatchedOrUncastableKindGivesNoSpell) {
  const Entity hero = AddHero();
  // The factory cannot rely on the claimed kind alone: treating this object as a summon balance
  // would read fields it does not have. It must give no spell instead.
  PretendingBalance balance;
  balance.Id = "odd";
  balance.Claimed = GetParam();
  _factory.CreateSpellCommand(_world, hero, &balance, 1);
  EXPECT_FALSE(_world.Has<SpellCommandComponent>(hero));
  // Neither the claimed kind nor the real type may leave a record, since a half-made spell would
  // put the hero into a system's filter without any command to cast.
  EXPECT_FALSE(_world.Has<CooldownAbility>(hero));
  EXPECT_FALSE(_world.Has<SummonAbility>(hero));
}

// The cooldown kind is left out of the list, because there the claim would match the real type and
// a spell would rightly be made.
INSTANTIATE_TEST_SUITE_P(Kinds, NoSpellTest,
                         ::testing::Values(AbilityType::SummonMinions, AbilityType::ProjectilesShot,
                                           AbilityType::TimedBuff, AbilityType::PermanentBuff,
                                           AbilityType::Special));

TEST_F(SpellCommandFactoryTest, ANewSpellReplacesTheOldOneAndNoneTakesItAway) {
  const Entity hero = AddHero();
  const auto cooldown = CooldownBalance("rally", 5.0f);
  const auto volley = Volley();
  _factory.CreateSpellCommand(_world, hero, cooldown.get(), 1);

  // Promoted to another spell: nothing of the cooldown spell may remain, or the other heroes'
  // shortening would still skip this hero.
  _factory.CreateSpellCommand(_world, hero, volley.get(), 1);
  EXPECT_FALSE(_world.Has<CooldownAbility>(hero));
  EXPECT_TRUE(_world.Has<AlternativeFireAbility>(hero));

  // A default-constructed string stands for a stage without a spell. The call must still clear the
  // previous command, its record and the volley stats, not just return early.
  _factory.CreateSpellCommand(_world, hero, std::string(), 1);
  EXPECT_FALSE(_world.Has<SpellCommandComponent>(hero));
  EXPECT_FALSE(_world.Has<AlternativeFireAbility>(hero));
  EXPECT_FALSE(_world.Has<AlternativeFireStats>(hero));
}

TEST_F(SpellCommandFactoryTest, AnIdMissingFromTheCatalogueGivesNoSpell) {
  const Entity hero = AddHero();
  // The catalogue holds one known spell, so the failed lookup below is due to the id and not to an
  // empty catalogue.
  _catalogue.Add(CooldownBalance("rally", 5.0f));
  _factory.CreateSpellCommand(_world, hero, "unknown", 1);
  EXPECT_FALSE(_world.Has<SpellCommandComponent>(hero));
  // Level 0 is raised to 1, so the per-level part, counted from level 1, cannot turn negative and
  // lower the cost.
  _factory.CreateSpellCommand(_world, hero, "rally", 0);
  EXPECT_EQ(_world.Get<CooldownAbility>(hero).Level, 1);
}

// The battle start hands every hero's stage ability to the factory at the hero's level.
TEST_F(SpellCommandFactoryTest, BattleStartGivesTheHeroItsStagesSpellAtItsLevel) {
  // The spell is reached by id here: the hero's stage names "rally", and the factory finds the
  // balance in the catalogue.
  _catalogue.Add(CooldownBalance("rally", 5.0f));
  auto heroBalance = std::make_shared<HeroBalance>();
  heroBalance->_name = "nailgungirl";
  heroBalance->_heroPromotion_1.Damage = 6;
  heroBalance->_heroPromotion_1.Ability = "rally";
  heroBalance->_heroPromotion_1.View = "hero_view";
  auto blueprint =
      std::make_shared<TowerBlueprint>("nailgun_girl", TowerType::Hero, heroBalance, "hero_view");
  BlueprintDictionary blueprints;
  blueprints.Add(blueprint);
  const Entity hero = _world.NewEntity();
  // The blueprint reference links the entity to its hero balance and, through the blueprint's
  // name, to the progress that holds its level.
  _world.Get<BlueprintRefComponent<TowerBlueprint>>(hero).Blueprint = blueprint.get();
  _world.Get<PlayerTag>(hero);
  TowerSettingsSystem settings(_world, blueprints);
  // Init comes before the progress is fetched, because the next line dereferences the returned
  // pointer without a check.
  settings.Init();
  settings.GetCharacterProgress("nailgun_girl")->Level = 5;
  // A fixed seed keeps the run repeatable.
  Random random(7);
  BattleStartSystem start(_world, settings, _configuration, nullptr, random, nullptr, {},
                          &_factory);

  start.Init();
  // Level 5 from the progress gives the same 3 + 4 = 7 mana as a direct call to the factory with
  // that level.
  EXPECT_EQ(_world.Get<SpellCommandComponent>(hero).ManaCost, 7);
  EXPECT_EQ(_world.Get<CooldownAbility>(hero).Level, 5);

  // A later battle after a promotion to a stage without a spell.
  heroBalance->_heroPromotion_1.Ability.clear();
  // The blueprint shares the balance just changed, so this second start finds no ability on the
  // stage. It must still call on the factory, or the spell of the earlier battle would stay on the
  // hero.
  start.Init();
  EXPECT_FALSE(_world.Has<SpellCommandComponent>(hero));
  EXPECT_FALSE(_world.Has<CooldownAbility>(hero));
}

}  // namespace
}  // namespace bulwark
