// Alternative fire: the mode a cast switches on, its volleys at the clip's fire moments, and its
// end after the balance's shots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "abilities/spell_commands.h"
#include "abilities_fixture.h"
#include "frame/blueprint.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;

// The balance is handed to the factory by address and itself points at the grenade blueprint, so
// both are members that last as long as the test's commands and casts.
class AlternativeFireTest : public AbilitiesTest {
 protected:
  AlternativeFireTest() : _grenade("grenade") {
    _balance.Id = "volley";
    _balance.ManaCost = 3;
    _balance.Cooldown = 15;
    _balance.Blueprint = &_grenade;
    _balance.BulletId = "grenade";
    _balance.Radius = 4;
    _balance.Count = 5;
    _balance.AttackCooldown = 0.5f;
    StartBattle();
  }

  // The enemy becomes the hero's target through BattleTarget directly, with no target search
  // involved; _target keeps it so that a test can destroy it later.
  Entity AddGunner() {
    const Entity hero = AddHero();
    _factory.CreateSpellCommand(_world, hero, &_balance, 1);
    const Entity enemy = _world.NewEntity();
    _world.Get<EnemyTag>(enemy);
    _world.Get<BattleTarget>(hero).TargetEntity = enemy;
    _target = enemy;
    return hero;
  }

  // Steps `steps` times; the steps (1-based) at whose start the hero held a volley request.
  std::vector<int> VolleySteps(Entity hero, int steps) {
    // The request is looked for before each step, so an entry i means it was raised during step i
    // - 1 or before the call. One raised in the final step is not recorded.
    std::vector<int> volleys;
    for (int i = 1; i <= steps; ++i) {
      if (_world.Has<WeaponShoot>(hero)) {
        volleys.push_back(i);
        const WeaponShoot& shoot = _world.Get<WeaponShoot>(hero);
        EXPECT_EQ(shoot.Bullet, &_grenade);
        EXPECT_TRUE(shoot.BestRadiusTarget);
      }
      Step();
    }
    return volleys;
  }

  BulletBlueprint _grenade;
  AlternativeFireAbilityBalance _balance;
  Entity _target;
};

TEST_F(AlternativeFireTest, ACastLetsTheHeroAttackAtOnceAndSwitchesTheModeOn) {
  const Entity hero = AddGunner();
  // A three-second wait is put on the hero first, so its absence after the cast shows that the
  // cast cleared it.
  _world.Get<AttackCooldownTimer>(hero) = MakeTimer<AttackCooldownTimer>(3.0f);

  Cast(hero, 15.0f);
  EXPECT_FALSE(_world.Has<AttackCooldownTimer>(hero));
  ASSERT_TRUE(_world.Has<AlternativeFire>(hero));
  EXPECT_EQ(_animation.Routines, 1);
  // The ordinary cast entity of the other kinds is not made.
  EXPECT_EQ(_world.GetFilter(Include<ApplyAbility>{}).Count(), 0u);
}

TEST_F(AlternativeFireTest, FiveShotsHalfASecondApartThenTheModeEnds) {
  const Entity hero = AddGunner();
  Cast(hero, 15.0f);

  // Shots start 0.5 s apart, at about 0, 0.5, 1, 1.5 and 2 s, so 2.45 s covers all five while the
  // mode is still on. The 0.1 s stepped further down crosses the end at about 2.5 s.
  const std::vector<int> volleys = VolleySteps(hero, StepsOf(2.45f));
  ASSERT_EQ(volleys.size(), 5u);
  // The volley's bullet carries the spell's radius from then on.
  EXPECT_FLOAT_EQ(_grenade.GetFields().RadiusDamage, 4.0f);
  // Starts at the second volley, since each gap needs a predecessor. One step of slack absorbs
  // rounding of time to whole steps.
  for (size_t i = 1; i < volleys.size(); ++i) {
    EXPECT_NEAR(static_cast<float>(volleys[i] - volleys[i - 1]), static_cast<float>(StepsOf(0.5f)),
                1.0f);
  }
  ASSERT_EQ(_animation.Clips.size(), 5u);
  for (const auto& clip : _animation.Clips) {
    EXPECT_EQ(clip.Hero, hero);
    EXPECT_FLOAT_EQ(clip.Duration, 0.1f);
    EXPECT_TRUE(clip.HasFire);
  }
  EXPECT_TRUE(_world.Has<AlternativeFire>(hero));
  Step(StepsOf(0.1f));
  EXPECT_FALSE(_world.Has<AlternativeFire>(hero));
  // Another second without a request rules out a sixth shot after the mode has gone.
  EXPECT_EQ(VolleySteps(hero, StepsOf(1.0f)).size(), 0u);
}

TEST_F(AlternativeFireTest, AVolleyWithoutALivingTargetIsDropped) {
  const Entity hero = AddGunner();
  // The hero's BattleTarget still names the destroyed enemy, so the volley has to notice that the
  // entity is dead. The 3 s that follow outlast the mode's 2.5 s, which shows that dropped volleys
  // still use up the mode.
  _world.Destroy(_target);
  Cast(hero, 15.0f);
  EXPECT_TRUE(VolleySteps(hero, StepsOf(3.0f)).empty());
  EXPECT_FALSE(_world.Has<AlternativeFire>(hero));

  // Unlike a gunner, this hero is given no target by the test at all, which must be dropped in the
  // same way.
  const Entity lone = AddHero();
  _factory.CreateSpellCommand(_world, lone, &_balance, 1);
  Cast(lone, 15.0f);
  EXPECT_TRUE(VolleySteps(lone, StepsOf(1.0f)).empty());
}

TEST_F(AlternativeFireTest, TheRoutineStopsWhenItsHeroIsGone) {
  const Entity hero = AddGunner();
  Cast(hero, 15.0f);
  // By 0.7 s the shots of 0 and 0.5 s have begun, hence at most two clips. A routine that outlived
  // its hero would add a third at 1 s or stay pending in the scheduler.
  Step(StepsOf(0.7f));
  _world.Destroy(hero);
  Step(StepsOf(3.0f));
  EXPECT_LE(_animation.Clips.size(), 2u);
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
}

}  // namespace
}  // namespace bulwark
