// A tap on a hero through to its spell: the tap handling casts, the spell systems of the same
// step apply the cast.
#include <gtest/gtest.h>

#include <memory>

#include "abilities/cooldown_ability_system.h"
#include "abilities/summon_ability_system.h"
#include "abilities_fixture.h"
#include "battle/battle_hero_click_system.h"
#include "battle/unit_blueprint.h"
#include "frame/battle_tags.h"
#include "frame/scene_data.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;
using abilities_test::CooldownBalance;

class HeroTapSpellTest : public AbilitiesTest {
 protected:
  HeroTapSpellTest() {
    UnitBlueprint::Fields fields;
    fields.Team = TeamId::Player;
    _soldier = std::make_shared<UnitBlueprint>("soldier", fields, "Soldier");
    _summon.Id = "squad";
    _summon.ManaCost = 3;
    _summon.Cooldown = 2.0f;
    _summon.Blueprint = _soldier.get();
    _summon.Count = 2;
    _summon.Duration = 10;
    _summon.Hp = 50;
    // The click system is added ahead of the two spell systems, following the way from tap to cast
    // to effect.
    AddBattleSystem<BattleHeroClickSystem>(_world, _resources, _buffs, nullptr);
    AddBattleSystem<SummonAbilitySystem>(_world, _sceneData, _buffs, EnemyHumanoidQuery{},
                                         _scheduler);
    AddBattleSystem<CooldownAbilitySystem>(_world);
    StartBattle();
  }

  // The summon balance holds a plain pointer to this blueprint, so the member keeps the soldier
  // alive for the whole test.
  std::shared_ptr<UnitBlueprint> _soldier;
  SummonAbilityBalance _summon;
  SceneData _sceneData;
};

TEST_F(HeroTapSpellTest, ATapOnALevelFiveHeroSpendsSevenManaAndCallsItsSquad) {
  const Entity hero = AddHero(40.0f);
  // Level 5 adds 4 to the base cost of 3, so the tap takes 7 of the 10 mana and leaves 3.
  _factory.CreateSpellCommand(_world, hero, &_summon, 5);
  // The 25 percent buff divides the 2 s cooldown by 1.25, giving the 1.6 s duration checked below.
  AddBuff<AbilityCooldownBuff>(BuffTarget::Heroes, 25.0f);

  _world.Get<HeroClickEvent>(hero);
  Step();
  EXPECT_EQ(ManaAmount(), 3);
  ASSERT_FALSE(_analytics.Currency.empty());
  EXPECT_EQ(_analytics.Currency.back().ItemId, "SummonAbility");
  EXPECT_EQ(_analytics.Currency.back().Category, "Ability");
  EXPECT_NEAR(_world.Get<AbilityCooldownTimer>(hero).Timer.Duration(), 1.6f, 1e-5f);

  // Requests are counted at the start of each step, beginning with those the tap's own step left.
  // The sum equals the squad of 2 as long as each request is present at one such moment; one that
  // lingered would be counted twice.
  int requests = 0;
  for (int i = 0; i < StepsOf(0.3f); ++i) {
    requests += static_cast<int>(_world.GetFilter(Include<UnitSpawnEvent>{}).Count());
    Step();
  }
  EXPECT_EQ(requests, 2);

  // A second tap while cooling down casts nothing.
  _world.Get<HeroClickEvent>(hero);
  Step();
  EXPECT_EQ(ManaAmount(), 3);
}

TEST_F(HeroTapSpellTest, ACooldownHerosTapFreesAnotherHerosSpell) {
  const auto rally = CooldownBalance("rally", 5.0f);
  const Entity a = AddHero();
  _factory.CreateSpellCommand(_world, a, rally.get(), 1);
  const Entity b = AddHero(40.0f);
  _factory.CreateSpellCommand(_world, b, &_summon, 1);
  // The other hero's spell takes off 5 s, more than these 4 s, so the countdown is run out by the
  // shortening itself.
  _world.Get<AbilityCooldownTimer>(b) = MakeTimer<AbilityCooldownTimer>(4.0f);

  _world.Get<HeroClickEvent>(a);
  // The first step casts and shortens; the second lets the timer tick remove the completed
  // countdown, without which B's tap would still be refused.
  Step(2);
  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(b));
  EXPECT_TRUE(_world.Has<AbilityCooldownTimer>(a));

  // Both spells cost 3 at level 1, so the starting 10 mana pays for this cast too.
  _world.Get<HeroClickEvent>(b);
  Step();
  EXPECT_TRUE(_world.Has<AbilityCooldownTimer>(b));
}

}  // namespace
}  // namespace bulwark
