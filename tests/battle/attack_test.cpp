// The attack cycle: who may attack, cooldowns, damage packages with buffs and critical hits, and
// how blows land at the start or at the animation's hit frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/attack_cooldown_system.h"
#include "battle/attack_speed_buff_system.h"
#include "battle/attack_system.h"
#include "battle/calculate_damage_system.h"
#include "battle/can_attack_system.h"
#include "battle/character_animation_behaviour.h"
#include "battle/spell_command.h"
#include "buffs/battle_buff_system.h"
#include "fight_test_support.h"
#include "frame/blueprint.h"
#include "frame/buff_components.h"
#include "frame/timer_tick_system.h"
#include "platform/anim/animation_system.h"
#include "platform/random/random.h"
#include "platform/reactive/reactive.h"
#include "platform/time/frame_loop.h"
#include "ui/ports/gui_port.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

// Checks the attack cycle one system at a time: permission to attack, cooldowns, the damage
// package and its delivery. The systems talk through components on the entities. CanAttack lets
// the cooldown and damage systems act, the damage system leaves a package on the fighter, and the
// attack system turns it into a request on the target, either at once or when the animation
// reports a hit frame. The tests put these components in place by hand and run just the system in
// question. Those that run several steps clear the one-step components between them, since nothing
// else here does.
class AttackTest : public FightTest {
 protected:
  // A buff of the attack-damage or attack-speed family for one group.
  template <class BuffT>
  void AddBuff(BuffTarget target, float percent, float absolute = 0.0f) {
    // The buff is an entity of its own. Nothing links it to a fighter except the group, which must
    // equal the group on the fighter for the buff to count.
    const Entity buff = _world.NewEntity();
    _world.Get<BuffT>(buff).Initialize(-1.0f, percent, absolute);
    _world.Get<BuffTargetComponent>(buff).Target = target;
  }

  // A hero in range of a mob, with its stats.
  Entity AddFighter(float damage, int32_t shots, BuffTarget group = BuffTarget::Heroes) {
    // Returns a fighter with everything an attack needs except CanAttack, which each test grants
    // itself or leaves to the system that decides on it. Asking the world for a missing component
    // adds it, which is how tags such as InAttackRange are set here.
    const Entity hero = AddHero(glm::vec3(0.0f));
    BattleAttackStats& stats = _world.Get<BattleAttackStats>(hero);
    stats.Damage = damage;
    stats.ShotsPerPeriod = shots;
    stats.Source = "assaultgirl";
    _world.Get<BuffTargetComponent>(hero).Target = group;
    // Copies the cooldown out of the stats at this moment, with a neutral factor of 1. A test that
    // changes the stats afterwards sees no effect here until the attack speed system has run.
    _world.Get<AttackCooldown>(hero) = AttackCooldown{stats.AttackCooldown, 1.0f};
    Aim(hero, _mob);
    _world.Get<InAttackRange>(hero);
    return hero;
  }

  // The animation of a fighter's view, with the attack clip's fire events.
  CharacterAnimation& Animate(Entity fighter, std::vector<float> fireEvents) {
    // Describes the clips but attaches no behaviour that could play them. A test that needs hit
    // frames from real playback must attach one itself; the others place the hit event by hand.
    CharacterAnimation& animation = ViewOf(fighter)->AddBehaviour<CharacterAnimation>();
    animation.Initialize(fighter);
    animation.Description.Attack = AnimationClip{1.2f, std::move(fireEvents)};
    animation.Description.AttackSound = "swing";
    animation.Description.AttackVolume = 0.4f;
    _world.Get<CharacterAnimationComponent>(fighter).Animation = &animation;
    return animation;
  }

  // Gives 0 when there is no request, so it cannot tell a missing blow from one of 0 damage; tests
  // for which this matters ask the world directly.
  float DamageOn(Entity target) {
    const auto* request = _world.TryGet<MakeDamageRequest>(target);
    return request != nullptr ? request->Damage : 0.0f;
  }

  // What the group does after its last system.
  void EndStep() {
    // Without this clean-up a blow would still lie on the target at the next step, and later ones
    // would add to it: two blows of 9 would read as 9 and then 18.
    _world.DelAll<CanAttack>();
    _world.DelAll<AnimationAttackCompleteEvent>();
    _world.DelAll<MakeDamageRequest>();
    _world.DelAll<WeaponShoot>();
    _world.DelAll<TakeDamageAnimationEvent>();
  }

  // Members are built in the order of declaration, and the buff system takes the talents, so they
  // must come first.
  TalentBalanceContainer _talents;
  BattleBuffSystem _buffs{_world, _talents, [] { return NullEntity; }};
  // The fixed seed makes the random tests give the same result at every run.
  Random _random{20240601};
  Entity _mob = AddMob({3, 0, 0});
};

// --- May attack

struct CanAttackCase {
  // One state of a fighter and whether it may attack in it. Each refusal in the list below has a
  // single cause, so a failing case names the condition that was missed.
  std::string Name;
  bool InRange;
  bool CoolingDown;
  bool Stunned;
  bool Attacks;
};

class CanAttackTest : public AttackTest, public ::testing::WithParamInterface<CanAttackCase> {};

TEST_P(CanAttackTest, AFighterAttacksInRangeWhenNeitherCoolingDownNorStunned) {
  const CanAttackCase& c = GetParam();
  const Entity hero = AddFighter(10.0f, 1);
  // The fighter starts out ready, and each flag takes away or adds exactly one thing.
  if (!c.InRange) _world.Del<InAttackRange>(hero);
  if (c.CoolingDown) _world.Replace(hero, MakeTimer<AttackCooldownTimer>(1.0f));
  if (c.Stunned) _world.Replace(hero, MakeTimer<Stunned>(1.0f));

  CanAttackSystem(_world).Run();

  EXPECT_EQ(_world.Has<CanAttack>(hero), c.Attacks);
}

INSTANTIATE_TEST_SUITE_P(States, CanAttackTest,
                         ::testing::Values(CanAttackCase{"Ready", true, false, false, true},
                                           CanAttackCase{"OutOfRange", false, false, false, false},
                                           CanAttackCase{"CoolingDown", true, true, false, false},
                                           CanAttackCase{"Stunned", true, false, true, false}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(AttackTest, AStunnedFighterInRangeWaitsWhileItsCooldownStillRunsOut) {
  const Entity hero = AddFighter(10.0f, 1);
  // The cooldown of 0.5 s ends after about 30 steps and the stun after about 60, which leaves some
  // 30 steps in which the stun alone holds the fighter back.
  _world.Replace(hero, MakeTimer<AttackCooldownTimer>(0.5f));
  _world.Replace(hero, MakeTimer<Stunned>(1.0f));
  // Timers run before the permission check, so a timer that ends in a step already counts as gone
  // in that same step.
  TimerTickSystem timers(_world, _time);
  CanAttackSystem canAttack(_world);

  int firstAttackStep = -1;
  bool cooldownEndedWhileStunned = false;
  // Stops at the first attack or after 120 steps. If no attack came, the value stays -1 and fails
  // the lower bound below.
  for (int step = 1; step <= 120 && firstAttackStep < 0; ++step) {
    timers.Run();
    canAttack.Run();
    if (!_world.Has<AttackCooldownTimer>(hero) && _world.Has<Stunned>(hero)) {
      cooldownEndedWhileStunned = true;
    }
    if (_world.Has<CanAttack>(hero)) firstAttackStep = step;
    EndStep();
  }

  EXPECT_TRUE(cooldownEndedWhileStunned);
  // The stun of 1 s ends after about 60 steps.
  EXPECT_GE(firstAttackStep, 60);
  EXPECT_LE(firstAttackStep, 63);
}

// --- Attack speed and cooldowns

struct SpeedCase {
  std::string Name;
  float BuffPercent;
  float Cooldown;
  float Multiplier;
};

class AttackSpeedBuffTest : public AttackTest, public ::testing::WithParamInterface<SpeedCase> {};

// The factor is 1 + percent / 100 and the cooldown is divided by it: 25 % gives 1.25, and 2.0 /
// 1.25 = 1.6 s. The stats keep the base of 2.0.
TEST_P(AttackSpeedBuffTest, TheAttackSpeedFactorShortensATowersCooldown) {
  const Entity hero = AddFighter(10.0f, 1);
  _world.Get<BattleAttackStats>(hero).AttackCooldown = 2.0f;
  AddBuff<AttackSpeedBuff>(BuffTarget::Heroes, GetParam().BuffPercent);
  // If this leaked into the heroes' group, the unbuffed case would have a factor of 4 and a
  // cooldown of 0.5 s.
  AddBuff<AttackSpeedBuff>(BuffTarget::StaticTowers, 300.0f);  // another group's

  AttackSpeedBuffSystem(_world, _buffs).Run();

  EXPECT_FLOAT_EQ(_world.Get<AttackCooldown>(hero).Cooldown, GetParam().Cooldown);
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldown>(hero).AttackSpeedMultiplier, GetParam().Multiplier);
}

// A buff of -100 % would bring the factor to 0 and leave nothing to divide by, so the last case
// expects the neutral factor and the base cooldown.
INSTANTIATE_TEST_SUITE_P(Buffs, AttackSpeedBuffTest,
                         ::testing::Values(SpeedCase{"Unbuffed", 0.0f, 2.0f, 1.0f},
                                           SpeedCase{"TwentyFivePercent", 25.0f, 1.6f, 1.25f},
                                           SpeedCase{"Doubled", 100.0f, 1.0f, 2.0f},
                                           // A broken balance cannot stop the tower.
                                           SpeedCase{"NoSpeedLeft", -100.0f, 2.0f, 1.0f}),
                         [](const auto& info) { return info.param.Name; });

// With the factor of 2 applied the cooldown would be 1.5 s; it has to stay at the 3.0 set directly
// on the component.
TEST_F(AttackTest, UnitsKeepTheCooldownTheirBlueprintGaveThem) {
  _world.Get<AttackCooldown>(_mob) = AttackCooldown{3.0f, 1.0f};
  AddBuff<AttackSpeedBuff>(BuffTarget::Heroes, 100.0f);
  AttackSpeedBuffSystem(_world, _buffs).Run();
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldown>(_mob).Cooldown, 3.0f);
}

// The two flags are separate because the faster pace needs both the running mode and the volley's
// own numbers. With either one missing the ordinary cooldown applies.
struct CooldownCase {
  std::string Name;
  bool ModeOn;
  bool HasVolley;
  float Expected;
};

class CooldownTest : public AttackTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownTest, AnAttackRestartsTheCooldownTheAlternativeFireWithItsOwnPace) {
  const Entity hero = AddFighter(10.0f, 1);
  // Buffed to 1.6 s; the volley's 0.5 s does not care about the buff.
  _world.Get<AttackCooldown>(hero) = AttackCooldown{1.6f, 1.25f};
  if (GetParam().ModeOn) _world.Replace(hero, MakeTimer<AlternativeFire>(9999.0f));
  // The first number is the volley's cooldown and the second its damage in percent, which plays no
  // part in this test.
  if (GetParam().HasVolley) _world.Get<AlternativeFireStats>(hero) = {0.5f, 170.0f, false};
  _world.Get<CanAttack>(hero);

  AttackCooldownSystem(_world).Run();

  ASSERT_TRUE(_world.Has<AttackCooldownTimer>(hero));
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldownTimer>(hero).Timer.Duration(), GetParam().Expected);
  // Duration and remaining time are equal because the timer has just started and nothing has
  // ticked it.
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldownTimer>(hero).Timer.RemainSec(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, CooldownTest,
                         ::testing::Values(CooldownCase{"Ordinary", false, false, 1.6f},
                                           CooldownCase{"ModeOn", true, true, 0.5f},
                                           CooldownCase{"VolleyReadyButModeOff", false, true, 1.6f},
                                           CooldownCase{"ModeWithoutNumbers", true, false, 1.6f}),
                         [](const auto& info) { return info.param.Name; });

// The fighter is in range and aimed but has no CanAttack, so the system has to pass it over.
TEST_F(AttackTest, OnlyAttackingFightersStartACooldown) {
  const Entity hero = AddFighter(10.0f, 1);
  AttackCooldownSystem(_world).Run();
  EXPECT_FALSE(_world.Has<AttackCooldownTimer>(hero));
}

// --- Damage packages

struct DamageCase {
  // Inputs and result of one package: the fighter's damage and shots, one buff with its group, and
  // the volley's percentage if there is one.
  std::string Name;
  float Damage;
  int32_t Shots;
  float BuffPercent;
  float BuffAbsolute;
  BuffTarget BuffGroup;
  bool HasBuffTarget;
  float VolleyPercent;  // below 0: no alternative fire
  float Expected;
};

class DamagePackageTest : public AttackTest, public ::testing::WithParamInterface<DamageCase> {};

// The absolute buff is added to the damage before the percentage multiplies it. An ordinary attack
// is then divided by its shots, as each fire event delivers the package once. A volley is not
// divided, and its percentage above 100 joins the buff's: 170 % adds 0.7 to 1.2, so 15 × 1.9 =
// 28.5.
TEST_P(DamagePackageTest, ThePackageIsTheBuffedDamageSharedOverTheShotsOrScaledByTheVolley) {
  const DamageCase& c = GetParam();
  const Entity hero = AddFighter(c.Damage, c.Shots);
  // The fixture gives every fighter a group, so the case without one has to remove it. The buff
  // then matches nobody and the package is 10 / 2 = 5.
  if (!c.HasBuffTarget) _world.Del<BuffTargetComponent>(hero);
  AddBuff<AttackDamageBuff>(c.BuffGroup, c.BuffPercent, c.BuffAbsolute);
  if (c.VolleyPercent >= 0.0f) {
    _world.Replace(hero, MakeTimer<AlternativeFire>(9999.0f));
    _world.Get<AlternativeFireStats>(hero) = {0.5f, c.VolleyPercent, false};
  }
  _world.Get<CanAttack>(hero);

  CalculateDamageSystem(_world, _buffs, _random).Run();

  // The package stays on the fighter; at this stage nothing has reached the mob.
  const MakeDamageRequest& package = _world.Get<ContainerDamageComponent>(hero).DamageRequest;
  EXPECT_FLOAT_EQ(package.Damage, c.Expected);
  EXPECT_EQ(package.Source, "assaultgirl");
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DamagePackageTest,
    ::testing::Values(
        // (10 + 5) × 1.2 / 2 = 9 at each of the two fire events.
        DamageCase{"SharedOverTwoShots", 10, 2, 20, 5, BuffTarget::Heroes, true, -1, 9.0f},
        DamageCase{"OneShot", 10, 1, 20, 5, BuffTarget::Heroes, true, -1, 18.0f},
        DamageCase{"ZeroShotsCountAsOne", 10, 0, 0, 0, BuffTarget::Heroes, true, -1, 10.0f},
        DamageCase{"AnotherGroupsBuff", 10, 2, 20, 5, BuffTarget::StaticTowers, true, -1, 5.0f},
        DamageCase{"NoBuffTarget", 10, 2, 20, 5, BuffTarget::Heroes, false, -1, 5.0f},
        // Level 3 of 150 % + 10 % per level: 170 %, and the shots do not share it.
        DamageCase{"VolleyAtLevelThree", 10, 2, 0, 0, BuffTarget::Heroes, true, 170, 17.0f},
        DamageCase{"VolleyOfTwoHundredAtLevelOne", 10, 2, 0, 0, BuffTarget::Heroes, true, 200,
                   20.0f},
        // (10 + 5) × (1.2 + 0.7)
        DamageCase{"VolleyWithBuffs", 10, 2, 20, 5, BuffTarget::Heroes, true, 170, 28.5f}),
    [](const auto& info) { return info.param.Name; });

struct CriticalCase {
  std::string Name;
  float Chance;
  double Share;  // the expected share of doubled attacks
};

class CriticalShareTest : public AttackTest, public ::testing::WithParamInterface<CriticalCase> {};

// The shares fit a whole roll from 0 to 99 that succeeds when it is not above the chance. A chance
// of 0 still lets the roll 0 through, 1 in 100; 49.5 lets 0 to 49 through, 50 in 100; and 99 lets
// every roll through.
TEST_P(CriticalShareTest, AChanceOfCDoublesCPlusOneAttacksInAHundred) {
  const Entity hero = AddFighter(10.0f, 1);
  _world.Get<CriticalChance>(hero).Chance = GetParam().Chance;
  CalculateDamageSystem damage(_world, _buffs, _random);
  constexpr int kAttacks = 100000;
  int doubled = 0;
  for (int attack = 0; attack < kAttacks; ++attack) {
    _world.Get<CanAttack>(hero);
    damage.Run();
    const MakeDamageRequest& package = _world.Get<ContainerDamageComponent>(hero).DamageRequest;
    const float dealt = package.Damage;
    // Exact comparison is fine because 10 and 20 are held exactly by a float and no buff is
    // involved.
    ASSERT_TRUE(dealt == 10.0f || dealt == 20.0f) << dealt;
    // The package says it was critical exactly when it was doubled: the damage number reads it.
    ASSERT_EQ(package.Critical, dealt == 20.0f);
    if (dealt == 20.0f) ++doubled;
    // Taken away so that each round grants the attack anew, as a step of the game would.
    _world.Del<CanAttack>(hero);
  }
  // Close enough to tell a chance of 10 (11 %) from one of 9 (10 %).
  EXPECT_NEAR(static_cast<double>(doubled) / kAttacks, GetParam().Share, 0.004);
}

// With 100,000 attacks the spread is largest at one half, about 0.0016, well inside the tolerance
// of 0.004.
INSTANTIATE_TEST_SUITE_P(Chances, CriticalShareTest,
                         ::testing::Values(CriticalCase{"Zero", 0.0f, 0.01},
                                           CriticalCase{"Ten", 10.0f, 0.11},
                                           CriticalCase{"Half", 49.5f, 0.50},
                                           CriticalCase{"Always", 99.0f, 1.0}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(AttackTest, WithoutACriticalChanceTheGeneratorIsNotAsked) {
  const Entity hero = AddFighter(10.0f, 1);
  // A copy in the same state. Had the run drawn even one number, the two generators would be out
  // of step and their next values would differ.
  Random untouched(_random);
  _world.Get<CanAttack>(hero);
  CalculateDamageSystem(_world, _buffs, _random).Run();
  EXPECT_EQ(_random.NextUInt(), untouched.NextUInt());
}

// --- Landing blows

TEST_F(AttackTest, WithoutAnAnimationBlowsLandAtTheStartAndAddUp) {
  const Entity first = AddFighter(10.0f, 1);
  const Entity second = AddFighter(10.0f, 1);
  _world.Get<ContainerDamageComponent>(first).DamageRequest = {7.0f, "first"};
  _world.Get<ContainerDamageComponent>(second).DamageRequest = {4.0f, "second"};
  // A ranged fighter without an animation strikes directly as well.
  _world.Get<RangeWeaponComponent>(second);
  _world.Get<CanAttack>(first);
  _world.Get<CanAttack>(second);

  AttackSystem(_world).Run();

  EXPECT_FLOAT_EQ(DamageOn(_mob), 11.0f);
  // The sum comes from both blows, 7 + 4 = 11, but there is room for one source, and the blow
  // handled last leaves its name.
  EXPECT_EQ(_world.Get<MakeDamageRequest>(_mob).Source, "second");
  // Blows struck at the start do not raise the event that hit-frame blows raise on their target.
  EXPECT_FALSE(_world.Has<TakeDamageAnimationEvent>(_mob));
  EXPECT_FALSE(_world.Has<WeaponShoot>(second));
}

TEST_F(AttackTest, BlowsThatLandTogetherAreCriticalWhenAnyOfThemIs) {
  const Entity first = AddFighter(10.0f, 1);
  const Entity second = AddFighter(10.0f, 1);
  // The critical blow is handled first and the ordinary one second, so a flag simply overwritten
  // by the later blow would end up false and fail the check.
  _world.Get<ContainerDamageComponent>(first).DamageRequest = {14.0f, "first", true};
  _world.Get<ContainerDamageComponent>(second).DamageRequest = {4.0f, "second", false};
  _world.Get<CanAttack>(first);
  _world.Get<CanAttack>(second);

  AttackSystem(_world).Run();

  EXPECT_FLOAT_EQ(DamageOn(_mob), 18.0f);
  EXPECT_TRUE(_world.Get<MakeDamageRequest>(_mob).Critical);
}

// What kind of fighter reaches its hit frame and what should come of it. Damage and shot exclude
// each other, and one case expects neither.
struct HitFrameCase {
  std::string Name;
  bool Ranged;
  bool ModeOn;
  bool ExpectDamage;
  bool ExpectShot;
};

class HitFrameTest : public AttackTest, public ::testing::WithParamInterface<HitFrameCase> {};

// No CanAttack is given, so whatever happens comes from the hit event alone and not from an attack
// starting in the same run.
TEST_P(HitFrameTest, AtTheHitFrameMeleeBlowsLandAndRangedFightersAskForTheirBullet) {
  const HitFrameCase& c = GetParam();
  // The fighter's component stores the address of this local, which therefore has to live until
  // the checks are done.
  const BulletBlueprint bullet("bolt");
  const Entity hero = AddFighter(10.0f, 1);
  Animate(hero, {0.5f});
  _world.Get<ContainerDamageComponent>(hero).DamageRequest = {9.0f, "assaultgirl"};
  if (c.Ranged) _world.Get<RangeWeaponComponent>(hero).MainBullet = &bullet;
  if (c.ModeOn) _world.Replace(hero, MakeTimer<AlternativeFire>(9999.0f));
  // The request is already there with 2, so a landing blow must add to it, 2 + 9 = 11, and a
  // ranged fighter must leave it at 2.
  _world.Get<MakeDamageRequest>(_mob).Damage = 2.0f;  // another blow this step
  _world.Get<AnimationAttackCompleteEvent>(hero);

  AttackSystem(_world).Run();

  EXPECT_FLOAT_EQ(DamageOn(_mob), c.ExpectDamage ? 11.0f : 2.0f);
  EXPECT_EQ(_world.Has<TakeDamageAnimationEvent>(_mob), c.ExpectDamage);
  ASSERT_EQ(_world.Has<WeaponShoot>(hero), c.ExpectShot);
  if (c.ExpectShot) {
    EXPECT_EQ(_world.Get<WeaponShoot>(hero).Bullet, &bullet);
    EXPECT_FALSE(_world.Get<WeaponShoot>(hero).BestRadiusTarget);
  }
}

// The running mode makes no difference to a melee fighter. A ranged one asks for no ordinary
// bullet during it, and its package does not land directly either.
INSTANTIATE_TEST_SUITE_P(
    Fighters, HitFrameTest,
    ::testing::Values(HitFrameCase{"Melee", false, false, true, false},
                      HitFrameCase{"MeleeDuringTheMode", false, true, true, false},
                      HitFrameCase{"Ranged", true, false, false, true},
                      HitFrameCase{"RangedDuringTheMode", true, true, false, false}),
    [](const auto& info) { return info.param.Name; });

TEST_F(AttackTest, AHitFrameAfterTheTargetDiedIsDropped) {
  const Entity hero = AddFighter(10.0f, 1);
  Animate(hero, {0.5f});
  _world.Get<ContainerDamageComponent>(hero).DamageRequest = {9.0f, "assaultgirl"};
  // The fighter no longer has a target, although the package and the hit event are still there.
  // Nothing may fall on the mob it was aimed at before.
  _world.Del<BattleTarget>(hero);
  _world.Get<AnimationAttackCompleteEvent>(hero);

  AttackSystem(_world).Run();

  EXPECT_FALSE(_world.Has<MakeDamageRequest>(_mob));
}

TEST_F(AttackTest, AFighterWhoseViewCannotBeAnimatedStrikesAtTheStart) {
  // Without a running game nothing plays the view's clips, so no hit frame would ever come.
  const Entity hero = AddFighter(10.0f, 1);
  // Clips are described but no behaviour is attached, so having a CharacterAnimation alone must
  // not make the attack wait for a hit frame.
  Animate(hero, {0.5f});
  _world.Get<ContainerDamageComponent>(hero).DamageRequest = {9.0f, "assaultgirl"};
  _world.Get<CanAttack>(hero);

  AttackSystem(_world).Run();

  EXPECT_FLOAT_EQ(DamageOn(_mob), 9.0f);
}

// Animated fighters whose clips the frame work plays.
class AnimatedAttackTest : public AttackTest {
 protected:
  AnimatedAttackTest() { _animation.HookInto(_loop); }
  // Members of this class are destroyed before those of its base. The scene belongs to the base,
  // so without this call its views would outlive the loop declared here.
  ~AnimatedAttackTest() override {
    // The views go before the loop their behaviours are hooked into.
    _scene.Clear();
  }

  // The pointers lead to members of this fixture, so a behaviour attached with them must not
  // outlive it.
  CharacterAnimationServices Services() {
    CharacterAnimationServices services;
    services.Reactive = &_reactive;
    services.Loop = &_loop;
    services.Animation = &_animation;
    services.Sound = &_sound;
    return services;
  }

  // Runs just the frame work and no fixed step, so the battle systems do nothing unless the test
  // calls them itself.
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
      _loop.RunFrameWork(Time::FixedStep, Time::FixedStep);
  }

  Time _frameTime;
  // The order of these members matters: the loop is built on the time and the scheduler on the
  // loop, and they are destroyed in reverse.
  FrameLoop _loop{_frameTime};
  Scheduler _reactive{_loop};
  AnimationSystem _animation;
  RecordingSound _sound;
};

TEST_F(AnimatedAttackTest, EachFireEventOfTheAttackClipDeliversThePackage) {
  const Entity hero = AddFighter(10.0f, 2);
  AddBuff<AttackDamageBuff>(BuffTarget::Heroes, 20.0f, 5.0f);
  CharacterAnimation& animation = Animate(hero, {0.2f, 0.5f});
  ASSERT_NE(CharacterAnimationBehaviour::Attach(animation, Services()), nullptr);
  Frames(2);
  CalculateDamageSystem damage(_world, _buffs, _random);
  AttackSystem attack(_world);

  _world.Get<CanAttack>(hero);
  // Computed once for the whole attack. Both fire events deliver this same package, which is why
  // it already holds half of the buffed damage.
  damage.Run();
  attack.Run();
  EXPECT_FALSE(_world.Has<MakeDamageRequest>(_mob)) << "the blow waits for the hit frame";
  EndStep();

  std::vector<float> blows;
  // 60 frames are one second, which covers the events at 0.2 s and 0.5 s but is shorter than the
  // clip of 1.2 s.
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    // Runs after the frame, because it is the frame's playback that raises the hit event. EndStep
    // then clears it, so one event gives one blow.
    attack.Run();
    if (_world.Has<MakeDamageRequest>(_mob)) blows.push_back(DamageOn(_mob));
    EndStep();
  }

  // (10 + 5) × 1.2 / 2 at each of the two fire events.
  EXPECT_EQ(blows, (std::vector<float>{9.0f, 9.0f}));
  // The swing is heard once for each fire event, at the volume set on the clip, and not once per
  // attack.
  EXPECT_EQ(_sound.EffectClips,
            (std::vector<RecordingSound::EffectClip>{{"swing", 0.4f}, {"swing", 0.4f}}));
}

}  // namespace
}  // namespace bulwark
