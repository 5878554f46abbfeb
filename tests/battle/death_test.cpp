// The death sequence: death animation (its clip or the 3 s fallback), the sinking body and the
// destruction request, and the short cut for units that cannot play a death.
#include <gtest/gtest.h>

#include "animation_test_support.h"
#include "battle/disappear_body_system.h"
#include "battle/entity_with_zero_health_die_system.h"

namespace bulwark {
namespace {

using animation_test::AnimatedBattleTest;
using animation_test::WalkerClips;

// Runs the two death systems as the end of each battle step and watches a unit pass from dead to
// ready for destruction. A test takes the current health away and then steps, and the stages show
// as components on the entity: IsDeadAnimation while dying, DisappearBody once the clip is over,
// IsDeadAnimationComplete when the body has sunk, and last IsDestroyEntityRequest. Both systems
// share the world and keep in touch only through these components, so the tests read them in order
// and count steps between them. Some cases call the disappear system directly, to keep the die
// system out of the result.
class DeathTest : public AnimatedBattleTest {
 protected:
  DeathTest() : _die(_world), _disappear(_world, &_tweens) {
    // The death systems at their places near the end of the battle step.
    _onStep = [this] {
      // The die system goes first: on the step after the clip it still meets DisappearBody on the
      // body, and the second system then takes that component off as the sinking starts.
      _die.Run();
      _disappear.Run();
    };
  }

  // Takes the unit's health away, as a lethal hit does.
  void Kill(Entity e) { _world.Del<HealthCurrentComponent>(e); }

  EntityWithZeroHealthDieSystem _die;
  DisappearBodySystem _disappear;
};

TEST_F(DeathTest, AnAnimatedUnitLeavesTheFightAndPlaysItsDeath) {
  const Entity mob = AnimatedUnit();
  Kill(mob);

  Step();

  EXPECT_FALSE(_world.Has<BattleActorTag>(mob));
  EXPECT_FALSE(_world.Has<BattleTarget>(mob));
  EXPECT_TRUE(_world.Has<IsDeadAnimation>(mob));
  // No request yet: the view is still needed for the clip and the sinking.
  EXPECT_FALSE(_world.Has<IsDestroyEntityRequest>(mob));
  EXPECT_TRUE(Behaviour(mob).IsDying());
  EXPECT_TRUE(AnimatorOf(mob).GetBool(AnimatorParameters::IsDying));
  // The parameter alone would not show that the animator took the transition; the state name does.
  EXPECT_EQ(AnimatorOf(mob).CurrentStateName(), AnimatorStates::Death);
}

// In steps of 1/60 s the course is about 90 for the clip, 1 to start sinking, 60 to sink and 1 for
// the request, roughly 2.5 s in all.
TEST_F(DeathTest, TheWholeSequenceEndsInADestructionRequestAfterTheClipAndTheSinking) {
  const Entity mob = AnimatedUnit();
  const float startY = ViewOf(mob).WorldPosition().y;
  Kill(mob);

  // The 1.5 s death clip ends: the body may sink.
  const int clipEnd = StepUntil([&] { return _world.Has<DisappearBody>(mob); }, 400);
  // 1.5 s * 60 steps = 90, with two steps of leeway either way.
  EXPECT_NEAR(clipEnd, 90, 2);
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(mob));
  EXPECT_FALSE(AnimatorOf(mob).GetBool(AnimatorParameters::IsDying));

  // The next step passes the dying branch once more while the sinking starts.
  Step();
  EXPECT_TRUE(_world.Has<IsDeadAnimation>(mob));
  EXPECT_FALSE(_world.Has<DisappearBody>(mob));
  // The parameter is raised a second time here, which could start the clip again; the check for
  // the Dead state below guards against that.
  EXPECT_TRUE(AnimatorOf(mob).GetBool(AnimatorParameters::IsDying));

  const int sunk = StepUntil([&] { return _world.Has<IsDeadAnimationComplete>(mob); }, 400);
  EXPECT_NEAR(sunk, 60, 2);
  EXPECT_NEAR(ViewOf(mob).WorldPosition().y, startY - PrefabView::SinkDepth, 1e-4f);
  // The body rests: its death clip does not play a second time.
  EXPECT_EQ(AnimatorOf(mob).CurrentStateName(), AnimatorStates::Dead);
  // The completion mark and the request come one step apart, as the die system acts on the mark at
  // its next run.
  EXPECT_FALSE(_world.Has<IsDestroyEntityRequest>(mob));

  Step();
  EXPECT_TRUE(_world.Has<IsDestroyEntityRequest>(mob));
}

struct DeathClipCase {
  // In seconds; 0 means the unit has no death clip.
  float ClipLength;
  // Time from the death to DisappearBody, when the sinking may start, not when it ends.
  float SecondsToSink;
};

class DeathClipTest : public DeathTest, public ::testing::WithParamInterface<DeathClipCase> {};

TEST_P(DeathClipTest, TheBodySinksWhenTheClipEndsButNoLaterThanThreeSeconds) {
  AnimationDescription clips = WalkerClips();
  clips.Death.Length = GetParam().ClipLength;
  const Entity mob = AnimatedUnit(clips);
  Kill(mob);

  // The limit of 600 steps is 10 s, so an uncut 5 s clip would show up as a count near 300 instead
  // of the expected 180.
  const int steps = StepUntil([&] { return _world.Has<DisappearBody>(mob); }, 600);

  EXPECT_NEAR(steps, GetParam().SecondsToSink * 60.0f, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, DeathClipTest,
                         ::testing::Values(DeathClipCase{1.5f, 1.5f},
                                           // No clip: the fallback decides.
                                           DeathClipCase{0.0f, 3.0f},
                                           // A clip longer than the bound is cut short.
                                           DeathClipCase{5.0f, 3.0f}));

TEST_F(DeathTest, AUnitWithoutAnimationIsDestroyedOnTheStepItDies) {
  Entity turret = _world.NewEntity();
  // Get adds a missing component. Base health without current health is what counts as dead, so
  // Kill is not needed here.
  _world.Get<HealthBaseComponent>(turret).Value = 5;
  _world.Get<BattleActorTag>(turret);

  Step();

  EXPECT_TRUE(_world.Has<IsDestroyEntityRequest>(turret));
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(turret));
}

TEST_F(DeathTest, InstantDeathSkipsTheDeathAnimation) {
  const Entity summon = AnimatedUnit();
  // The tag is the one difference from the animated death above, so it alone decides that the clip
  // is skipped.
  _world.Get<InstantDeath>(summon);
  Kill(summon);

  Step();

  EXPECT_TRUE(_world.Has<IsDestroyEntityRequest>(summon));
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(summon));
  EXPECT_FALSE(Behaviour(summon).IsDying());
}

TEST_F(DeathTest, TheFallenWallIsLeftToTheBattleEnd) {
  Entity wall = _world.NewEntity();
  // Like the turret, the wall has base health and no current health; only BattleWall keeps it from
  // being destroyed.
  _world.Get<BattleWall>(wall);
  _world.Get<HealthBaseComponent>(wall).Value = 100;

  Step();

  EXPECT_FALSE(_world.Has<IsDestroyEntityRequest>(wall));
}

TEST_F(DeathTest, TheLivingAreLeftAlone) {
  const Entity mob = AnimatedUnit();

  for (int i = 0; i < 10; ++i)
    Step();

  EXPECT_TRUE(_world.Has<BattleActorTag>(mob));
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(mob));
  EXPECT_FALSE(Behaviour(mob).IsDying());
}

TEST_F(DeathTest, ABodyWithoutAViewIsDoneAtOnce) {
  Entity body = _world.NewEntity();
  _world.Get<HealthBaseComponent>(body).Value = 5;
  _world.Get<IsDeadAnimation>(body);
  _world.Get<DisappearBody>(body);

  // Run alone, without the die system. With no view there is nothing to move, so the completion
  // mark must be set here or the body would wait forever.
  _disappear.Run();

  EXPECT_TRUE(_world.Has<IsDeadAnimationComplete>(body));
  EXPECT_FALSE(_world.Has<DisappearBody>(body));
}

TEST_F(DeathTest, WithoutTweensABodyIsDoneAtOnceInsteadOfNeverSinking) {
  DisappearBodySystem still(_world, nullptr);
  const Entity mob = AnimatedUnit();
  Kill(mob);
  // Set by hand, because stepping to the clip's end would let the fixture's own system, which has
  // tweens, take the body first.
  _world.Get<DisappearBody>(mob);

  still.Run();

  EXPECT_TRUE(_world.Has<IsDeadAnimationComplete>(mob));
  EXPECT_FALSE(_world.Has<DisappearBody>(mob));
}

TEST_F(DeathTest, AViewTakenFromThePoolForANewUnitForgetsTheOldDeath) {
  const Entity first = AnimatedUnit();
  SceneObject& view = ViewOf(first);
  // View and animation are fetched before Destroy, since the entity's components are the way to
  // reach them.
  CharacterAnimation& animation = *_world.Get<CharacterAnimationComponent>(first).Animation;
  Kill(first);
  Step();
  ASSERT_TRUE(Behaviour(first).IsDying());

  // Destroyed while dying; its view goes back to the pool and comes out for another unit.
  _world.Destroy(first);
  view.SetActive(false);
  const Entity second = _world.NewEntity();
  _world.Get<HealthBaseComponent>(second).Value = 10;
  _world.Get<HealthCurrentComponent>(second).Value = 10.0f;
  _world.Get<CharacterAnimationComponent>(second).Animation = &animation;
  // The animation is bound to the new entity while the view is inactive, so that switching it on
  // already finds the new owner.
  animation.Initialize(second);
  view.SetActive(true);

  // 240 steps are 4 s, past both the 1.5 s clip and the 3 s fallback, so a countdown left from the
  // first unit would have fired.
  for (int i = 0; i < 240; ++i)
    Step();

  CharacterAnimationBehaviour& behaviour = Behaviour(second);
  EXPECT_EQ(behaviour.GetEntity(), second);
  EXPECT_FALSE(behaviour.IsDying());
  EXPECT_FALSE(_world.Has<DisappearBody>(second));
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(second));
  EXPECT_EQ(AnimatorOf(second).CurrentStateName(), AnimatorStates::Move);
}

TEST_F(DeathTest, ANewUnitOnAViewThatStayedActiveStartsCleanToo) {
  const Entity first = AnimatedUnit(WalkerClips());
  CharacterAnimation& animation = *_world.Get<CharacterAnimationComponent>(first).Animation;
  Behaviour(first).OnDie();
  _world.Destroy(first);

  const Entity second = _world.NewEntity();
  _world.Get<MovementComponent>(second);
  _world.Get<CharacterAnimationComponent>(second).Animation = &animation;
  // The view is never switched off and on here, so Initialize alone has to clear the dying state.
  animation.Initialize(second);
  for (int i = 0; i < 240; ++i)
    Step();

  EXPECT_FALSE(Behaviour(second).IsDying());
  EXPECT_FALSE(_world.Has<DisappearBody>(second));
}

}  // namespace
}  // namespace bulwark
