// The character behaviour: blows landing at the attack clip's fire moment, the hurt reaction,
// spells, knock-backs and the walk parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "animation_test_support.h"
#include "battle/health_take_damage_system.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/anim/animator_controller.h"
#include "platform/nav/nav_mesh_agent.h"
#include "services/ports/analytics_port.h"

namespace bulwark {
namespace {

using animation_test::AnimatedBattleTest;
using animation_test::WalkerClips;

// Drives animated units step by step and checks what comes back: blows, sounds, spell callbacks,
// knock-backs and animator parameters. Most tests make a unit with AnimatedUnit, call its
// behaviour and then run Step, counting time at 60 steps to a second. The constructor hooks
// _onStep so that attack events are kept in _blows with their step number, which the attack tests
// compare with the clip's fire moments. Some later tests build views by hand to check the
// attacher, and HurtTest sends hits through the damage system so that they reach the animator by
// way of the world's components.
class CharacterAnimationTest : public AnimatedBattleTest {
 protected:
  CharacterAnimationTest() {
    // The attack cycle reads the blow at the start of the step after the fire moment, and the
    // group then clears the one-frame event.
    _onStep = [this] {
      for (Entity e : _world.GetFilter(Include<AnimationAttackCompleteEvent>{}))
        _blows.push_back({e, _steps});
      // Without this an event would still be there at the next step and the same blow would be
      // counted again.
      _world.DelAll<AnimationAttackCompleteEvent>();
    };
  }

  struct Blow {
    Entity Fighter;
    int Step;
  };
  // In order of landing; stays empty when no attack event was seen, which is what the tests for a
  // killed or switched-off fighter check.
  std::vector<Blow> _blows;
};

TEST_F(CharacterAnimationTest, TheControllerOffersTheParametersTheGameSets) {
  auto controller = BuildCharacterController(WalkerClips());
  ASSERT_NE(controller, nullptr);
  namespace P = AnimatorParameters;
  // The animator is addressed by name and type, so a parameter must exist under both: the one-shot
  // signals are triggers, while dying is a lasting bool.
  for (auto name : {P::IsAttacking, P::TakeDamage, P::Ability, P::AbilityFinished})
    EXPECT_TRUE(controller->HasParameter(name, AnimatorParameterType::Trigger)) << name;
  EXPECT_TRUE(controller->HasParameter(P::IsDying, AnimatorParameterType::Bool));
  for (auto name : {P::AttackSpeed, P::MovementSpeed, P::MovementSpeedMultiplier})
    EXPECT_TRUE(controller->HasParameter(name, AnimatorParameterType::Float)) << name;
}

TEST_F(CharacterAnimationTest, AViewWithoutClipsStillGetsAWorkingStateMachine) {
  // An empty description must still give a controller, not null.
  EXPECT_NE(BuildCharacterController(AnimationDescription{}), nullptr);
}

// The expected time is 0.6 s divided by the attack speed: speed 2 gives 0.3 s and speed 0.5 gives
// 1.2 s.
struct AttackSpeedCase {
  float AttackSpeed;
  float SecondsToBlow;
};

class AttackSpeedTest : public CharacterAnimationTest,
                        public ::testing::WithParamInterface<AttackSpeedCase> {};

TEST_P(AttackSpeedTest, TheBlowLandsAtTheFireMomentOfTheClipPlayedAtTheAttackSpeed) {
  const Entity fighter = AnimatedUnit();
  // The speed has to be in the component before DoAttack, as the attack under test is the one
  // started next.
  _world.Get<AttackCooldown>(fighter) = AttackCooldown{1.0f, GetParam().AttackSpeed};

  Behaviour(fighter).DoAttack(true);
  // Stops at the first blow. The limit of 120 steps is 2 s, well past the slowest case at 1.2 s,
  // so a blow that never comes fails the size check below instead of hanging.
  for (int i = 0; i < 120 && _blows.empty(); ++i)
    Step();

  ASSERT_EQ(_blows.size(), 1u);
  EXPECT_EQ(_blows[0].Fighter, fighter);
  // At speed 1 the blow is due at 0.6 * 60 = step 36, at speed 2 at step 18. The slack of 2 steps
  // covers the event being read one step after the fire moment.
  EXPECT_NEAR(_blows[0].Step, GetParam().SecondsToBlow * 60.0f, 2.0f);
  EXPECT_FLOAT_EQ(AnimatorOf(fighter).GetFloat(AnimatorParameters::AttackSpeed),
                  GetParam().AttackSpeed);
}

INSTANTIATE_TEST_SUITE_P(Table, AttackSpeedTest,
                         ::testing::Values(AttackSpeedCase{1.0f, 0.6f}, AttackSpeedCase{2.0f, 0.3f},
                                           AttackSpeedCase{0.5f, 1.2f}));

TEST_F(CharacterAnimationTest, OneAttackLandsOneBlowPerFireMomentAndPlaysItsSound) {
  AnimationDescription clips = WalkerClips();
  // Two fire moments in one clip: 0.2 s is step 12 and 0.7 s is step 42, the steps checked below.
  clips.Attack = {1.0f, {0.2f, 0.7f}};
  clips.AttackSound = "punch";
  clips.AttackVolume = 0.4f;
  const Entity fighter = AnimatedUnit(clips);
  Log::Debug().set_level(spdlog::level::debug);

  Behaviour(fighter).DoAttack(true);
  // 150 steps are 2.5 s, long enough for both blows and for the state machine to be back in Move;
  // a repeated attack would show up as extra blows.
  for (int i = 0; i < 150; ++i)
    Step();
  // Put back before the first ASSERT, which leaves the test on failure and would otherwise keep
  // the debug level for the tests that follow.
  Log::Debug().set_level(spdlog::level::info);

  ASSERT_EQ(_blows.size(), 2u);
  EXPECT_NEAR(_blows[0].Step, 12, 2);
  EXPECT_NEAR(_blows[1].Step, 42, 2);
  // One entry per fire moment, each with the volume from the description.
  EXPECT_EQ(_sound.EffectClips,
            (std::vector<RecordingSound::EffectClip>{{"punch", 0.4f}, {"punch", 0.4f}}));
  const auto lines = Log::Captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ON FIRE"), 2);
  EXPECT_EQ(AnimatorOf(fighter).CurrentStateName(), AnimatorStates::Move);
}

TEST_F(CharacterAnimationTest, AFighterKilledBeforeTheFireMomentLandsNoBlow) {
  const Entity fighter = AnimatedUnit();
  Behaviour(fighter).DoAttack(true);
  // One step lets the attack get under way, so the death interrupts a running attack, still far
  // from its fire moment.
  Step();
  Behaviour(fighter).OnDie();

  for (int i = 0; i < 120; ++i)
    Step();

  EXPECT_TRUE(_blows.empty());
}

TEST_F(CharacterAnimationTest, ASpellFiresOnceWhenItsClipStartsAndEndsAfterItsDuration) {
  const Entity hero = AnimatedUnit();
  int fired = 0;

  // The callback is the spell's effect and 0.5 is its duration in seconds.
  Behaviour(hero).OnAbilityStart([&] { ++fired; }, 0.5f);
  Step();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(AnimatorOf(hero).CurrentStateName(), AnimatorStates::Ability);

  // 40 steps are about 0.67 s, past the 0.5 s duration, so the state must have returned to Move
  // without a second callback.
  for (int i = 0; i < 40; ++i)
    Step();
  EXPECT_EQ(AnimatorOf(hero).CurrentStateName(), AnimatorStates::Move);
  EXPECT_EQ(fired, 1);
}

TEST_F(CharacterAnimationTest, AKnockBackPushesTheAgentAndItTurnsAgainHalfASecondLater) {
  const Entity mob = AnimatedUnit();
  auto& agent = ViewOf(mob).AddBehaviour<NavMeshAgent>();
  // The behaviour finds the agent when it starts.
  ViewOf(mob).SetActive(false);
  ViewOf(mob).SetActive(true);

  Behaviour(mob).ApplyImpulse(glm::vec3(4.0f, 0.0f, 0.0f));
  EXPECT_EQ(agent.KnockBackVelocity(), glm::vec3(4.0f, 0.0f, 0.0f));
  EXPECT_FALSE(agent.UpdateRotation);

  // Half a second is 30 steps; two more leave room for rounding.
  for (int i = 0; i < 32; ++i)
    Step();
  EXPECT_TRUE(agent.UpdateRotation);
}

TEST_F(CharacterAnimationTest, AUnitThatWalksByItsAnimationLeavesTheWalkToTheAgentDuringAPush) {
  AnimationDescription clips = WalkerClips();
  clips.MoveWithAnimation = true;
  const Entity mob = AnimatedUnit(clips);
  auto& agent = ViewOf(mob).AddBehaviour<NavMeshAgent>();
  ViewOf(mob).SetActive(false);
  ViewOf(mob).SetActive(true);
  // With MoveWithAnimation the agent must not move the body to begin with; otherwise finding it
  // switched on after the push would prove nothing.
  ASSERT_FALSE(agent.UpdatePosition());

  Behaviour(mob).ApplyImpulse(glm::vec3(0.0f, 0.0f, 3.0f));
  EXPECT_TRUE(agent.UpdatePosition());
  EXPECT_FALSE(Behaviour(mob).MovesWithAnimation());

  for (int i = 0; i < 32; ++i)
    Step();
  // Both sides go back to how they were before the push: the animation moves the body again and
  // the agent stops doing so.
  EXPECT_FALSE(agent.UpdatePosition());
  EXPECT_TRUE(agent.UpdateRotation);
  EXPECT_TRUE(Behaviour(mob).MovesWithAnimation());
}

TEST_F(CharacterAnimationTest, ADyingUnitIsNotPushed) {
  const Entity mob = AnimatedUnit();
  auto& agent = ViewOf(mob).AddBehaviour<NavMeshAgent>();
  ViewOf(mob).SetActive(false);
  ViewOf(mob).SetActive(true);
  Behaviour(mob).OnDie();

  Behaviour(mob).ApplyImpulse(glm::vec3(4.0f, 0.0f, 0.0f));

  // The push must leave no trace at all: neither a velocity nor the turning switched off, which a
  // living unit would get.
  EXPECT_EQ(agent.KnockBackVelocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent.UpdateRotation);
}

TEST_F(CharacterAnimationTest, TheWalkAnimationFollowsTheBodysSpeedAndTheSlow) {
  const Entity mob = AnimatedUnit();
  _world.Get<MovementComponent>(mob).SpeedMultiplier = 0.5f;
  SceneObject& view = ViewOf(mob);
  CharacterAnimationBehaviour& behaviour = Behaviour(mob);
  // Gives the behaviour a first position to measure from. The next update then sees 0.3 units in
  // 0.1 s, a speed of 3.
  behaviour.Update(0.1f);

  view.SetWorldPosition(view.WorldPosition() + glm::vec3(0.0f, 0.0f, 0.3f));
  behaviour.Update(0.1f);

  // The measured speed stays 3 and is not halved by the slow; the multiplier of 0.5 travels in its
  // own parameter.
  EXPECT_NEAR(AnimatorOf(mob).GetFloat(AnimatorParameters::MovementSpeed), 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(AnimatorOf(mob).GetFloat(AnimatorParameters::MovementSpeedMultiplier), 0.5f);
}

// The walk clip's speed is for the picture: until the scene is drawn it is not kept, and once it
// is, it counts from where the body stands then.
TEST_F(CharacterAnimationTest, TheWalkAnimationWaitsUntilTheSceneIsDrawn) {
  // Makes the scene the shown one while it has not been drawn yet.
  _shown = &_scene;
  const Entity mob = AnimatedUnit();
  SceneObject& view = ViewOf(mob);
  CharacterAnimationBehaviour& behaviour = Behaviour(mob);
  const glm::vec3 walk(0.0f, 0.0f, 0.3f);
  behaviour.Update(0.1f);
  view.SetWorldPosition(view.WorldPosition() + walk);
  behaviour.Update(0.1f);
  EXPECT_EQ(AnimatorOf(mob).GetFloat(AnimatorParameters::MovementSpeed), 0.0f);

  _scene.MarkDrawn();
  view.SetWorldPosition(view.WorldPosition() + walk);
  behaviour.Update(0.1f);
  // The body has moved 0.6 since the first update, but this first update after drawing only sets
  // the new starting point, so the speed is still 0.
  EXPECT_EQ(AnimatorOf(mob).GetFloat(AnimatorParameters::MovementSpeed), 0.0f);
  view.SetWorldPosition(view.WorldPosition() + walk);
  behaviour.Update(0.1f);
  // Now 0.3 units in 0.1 s since the last update give 3.
  EXPECT_NEAR(AnimatorOf(mob).GetFloat(AnimatorParameters::MovementSpeed), 3.0f, 1e-4f);
}

TEST_F(CharacterAnimationTest, ATurnedOffStateMachineStandsStill) {
  const Entity fighter = AnimatedUnit();
  Behaviour(fighter).IsAnimated(false);
  Behaviour(fighter).DoAttack(true);

  // The same attack would land at about step 36 if the state machine were running.
  for (int i = 0; i < 120; ++i)
    Step();

  EXPECT_TRUE(_blows.empty());
}

TEST_F(CharacterAnimationTest, AViewIsAnimatedOnceByTheAttacherAndNeverByTheLookup) {
  // Built by hand instead of with AnimatedUnit, so that the view can be looked at before the
  // attacher has run.
  SceneObject& view = *_scene.CreateObject("hero");
  auto& animation = view.AddBehaviour<CharacterAnimation>();
  animation.Description = WalkerClips();
  const Entity hero = _world.NewEntity();
  // Attach is given no entity; the behaviour takes it from the animation, so Initialize must come
  // first.
  animation.Initialize(hero);
  const CharacterAnimationComponent link{&animation};
  EXPECT_EQ(CharacterAnimationBehaviour::Of(link), nullptr);
  EXPECT_EQ(view.GetBehaviour<CharacterAnimationBehaviour>(), nullptr)
      << "a lookup attaches nothing";

  CharacterAnimationAttacher attacher(Services());
  attacher.Attach(animation);
  CharacterAnimationBehaviour* behaviour = CharacterAnimationBehaviour::Of(link);
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->GetEntity(), hero);
  ASSERT_NE(behaviour->GetAnimator(), nullptr);
  EXPECT_EQ(behaviour->GetAnimator()->System(), &_animation);
  EXPECT_TRUE(behaviour->GetAnimator()->IsRegistered());

  // The same view made again (from the pool) keeps its one behaviour and its one animator.
  attacher.Attach(animation);
  EXPECT_EQ(CharacterAnimationBehaviour::Of(link), behaviour);
  EXPECT_EQ(view.GetBehavioursInChildren<CharacterAnimationBehaviour>().size(), 1u);
  EXPECT_EQ(view.GetBehavioursInChildren<Animator>().size(), 1u);
  EXPECT_EQ(_animation.AnimatorCount(), 1u);
  // It plays on the services' loop: a spell's fire moment comes with the next frame.
  int fired = 0;
  behaviour->OnAbilityStart([&] { ++fired; }, 0.1f);
  _loop.RunFrameWork(Time::FixedStep, Time::FixedStep);
  EXPECT_EQ(fired, 1);
}

// Views of one kind play one state machine: a crowd's animators read one copy. Each still plays
// on its own (its parameters and state are its own).
TEST_F(CharacterAnimationTest, ViewsOfOneKindShareTheirStateMachine) {
  CharacterAnimationAttacher attacher(Services());
  AnimationDescription other = WalkerClips();
  // Differs from the other two in its fire moment alone, which is enough to need a separate state
  // machine.
  other.Attack.Events = {0.3f};
  std::vector<Animator*> animators;
  for (const AnimationDescription& clips : {WalkerClips(), WalkerClips(), other}) {
    SceneObject& view = *_scene.CreateObject("unit");
    auto& animation = view.AddBehaviour<CharacterAnimation>();
    animation.Description = clips;
    animation.Initialize(_world.NewEntity());
    attacher.Attach(animation);
    animators.push_back(view.GetBehaviour<Animator>());
    ASSERT_NE(animators.back(), nullptr);
    ASSERT_NE(animators.back()->Controller(), nullptr);
  }
  // Compares which controller object is held, not what is in it.
  EXPECT_EQ(animators[0]->Controller(), animators[1]->Controller());
  EXPECT_NE(animators[0]->Controller(), animators[2]->Controller());
  const AnimatorController& odd = *animators[2]->Controller();
  // The expected value is a float literal because the description was given one: 0.3f widened to
  // double is not the double 0.3.
  EXPECT_DOUBLE_EQ(odd.States()[odd.FindState(AnimatorStates::Attack)].Events[0].Time, 0.3f);

  // Triggers the first of the two sharing animators; the second must stay in Move although both
  // are updated.
  animators[0]->SetTrigger(AnimatorParameters::IsAttacking);
  _animation.Update(0.1f);
  EXPECT_EQ(animators[0]->CurrentStateName(), AnimatorStates::Attack);
  EXPECT_EQ(animators[1]->CurrentStateName(), AnimatorStates::Move);
}

TEST_F(CharacterAnimationTest, AViewMadeAgainForANewUnitStartsCleanAtOnce) {
  const Entity first = AnimatedUnit();
  CharacterAnimation& animation = *_world.Get<CharacterAnimationComponent>(first).Animation;
  // Leaves the view as dirty as possible: dying, with a long spell asked for as well.
  Behaviour(first).OnDie();
  Behaviour(first).OnAbilityStart([] {}, 5.0f);
  // Makes sure there is something to clear, or the checks on the second unit would pass for
  // nothing.
  ASSERT_TRUE(Behaviour(first).IsDying());

  const Entity second = _world.NewEntity();
  _world.Get<HealthBaseComponent>(second).Value = 10;
  _world.Get<HealthCurrentComponent>(second).Value = 10.0f;
  _world.Get<CharacterAnimationComponent>(second).Animation = &animation;
  animation.Initialize(second);
  CharacterAnimationAttacher(Services()).Attach(animation);

  CharacterAnimationBehaviour& behaviour = Behaviour(second);
  EXPECT_EQ(behaviour.GetEntity(), second);
  // Checked before any step has run, so the reset has to happen in the attaching itself.
  EXPECT_FALSE(behaviour.IsDying());
  EXPECT_FALSE(AnimatorOf(second).GetBool(AnimatorParameters::IsDying));
  // The first unit's death fallback went with it.
  for (int i = 0; i < 200; ++i)
    Step();
  EXPECT_FALSE(_world.Has<DisappearBody>(second));
}

// The hurt reaction through the damage system: a hit that the unit survives plays it, a lethal one
// does not.
class HurtTest : public CharacterAnimationTest {
 protected:
  HurtTest()
      : _resources(_world, _configuration, _context, _analytics),
        _buffs(_world, _configuration.BalanceContainer.TalentsBalance, [] { return NullEntity; }),
        _damage(_world, _resources, _buffs, _context, _damageBySource, nullptr) {}

  // Makes both the damage request and the separate event that asks for the hurt animation; the
  // call that drops its result is there to add the event.
  void Hit(Entity e, float damage) {
    _world.Get<MakeDamageRequest>(e) = MakeDamageRequest{damage, "Turret"};
    _world.Get<TakeDamageAnimationEvent>(e);
  }

  // The order matters: members are built as declared, and the systems below are handed references
  // to the ones above them.
  GameConfiguration _configuration;
  GameContext _context;
  NullAnalytics _analytics;
  ResourceSystem _resources;
  BattleBuffSystem _buffs;
  std::map<std::string, float> _damageBySource;
  HealthTakeDamageSystem _damage;
};

TEST_F(HurtTest, ASurvivedHitPlaysTheHurtReaction) {
  const Entity mob = AnimatedUnit();
  Hit(mob, 3.0f);

  _damage.Run();
  // Run sets the reaction off; the animator needs a step to go into the Hurt state.
  Step();

  EXPECT_EQ(AnimatorOf(mob).CurrentStateName(), AnimatorStates::Hurt);
}

TEST_F(HurtTest, ALethalHitDoesNot) {
  const Entity mob = AnimatedUnit();
  Hit(mob, 30.0f);

  _damage.Run();

  // Read straight after Run, with no step between in which the animator could use the trigger up.
  EXPECT_FALSE(AnimatorOf(mob).GetTrigger(AnimatorParameters::TakeDamage));
}

TEST_F(HurtTest, AHitWithoutTheHurtEventDoesNot) {
  const Entity mob = AnimatedUnit();
  // The same 3 damage as in the survived hit, but without Hit, so that the missing event is the
  // one difference.
  _world.Get<MakeDamageRequest>(mob) = MakeDamageRequest{3.0f, "Turret"};

  _damage.Run();

  EXPECT_FALSE(AnimatorOf(mob).GetTrigger(AnimatorParameters::TakeDamage));
}

}  // namespace
}  // namespace bulwark
