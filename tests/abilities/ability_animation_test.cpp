// The caster's side of a spell: an animated hero's spell clip gives the fire moment; a caster
// without one gets it after the step.
#include "abilities/ability_animation.h"

#include <gtest/gtest.h>

#include "abilities_fixture.h"
#include "battle/character_animation_behaviour.h"
#include "frame/character_animation.h"
#include "platform/anim/animation_system.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;

class ViewAbilityAnimationTest : public AbilitiesTest {
 protected:
  ViewAbilityAnimationTest() : _view(_world, _scheduler) { _animation.HookInto(_loop); }

  // Steps until `fired` is set; the number of steps, or -1 after `limit`.
  int StepsUntil(const bool& fired, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (fired) return i;
    }
    return -1;
  }

  Scene _scene;
  ViewAbilityAnimation _view;
  // Plays the views' state machines in the frame work; it goes before the loop.
  AnimationSystem _animation;
};

TEST_F(ViewAbilityAnimationTest, AnAnimatedHeroFiresAtItsSpellClipsFireMomentOnce) {
  const Entity hero = AddHero();
  auto object = _scene.CreateObject("hero");
  CharacterAnimation& animation = object->AddBehaviour<CharacterAnimation>();
  animation.Description.Attack = AnimationClip{0.6f, {0.3f}};
  animation.Initialize(hero);
  _world.Get<CharacterAnimationComponent>(hero).Animation = &animation;
  CharacterAnimationBehaviour* behaviour =
      CharacterAnimationBehaviour::Attach(animation, {&_scheduler, &_loop, &_animation, nullptr});
  ASSERT_NE(behaviour, nullptr);
  ASSERT_NE(behaviour->GetAnimator(), nullptr);

  int fired = 0;
  bool any = false;
  _view.OnAbilityStart(
      hero,
      [&] {
        any = true;
        ++fired;
      },
      2.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_GT(StepsUntil(any, StepsOf(1.0f)), 0);
  EXPECT_EQ(behaviour->GetAnimator()->CurrentStateName(), AnimatorStates::Ability);
  // The clip ends after the spell's time, and fires no more.
  Step(StepsOf(2.5f));
  EXPECT_NE(behaviour->GetAnimator()->CurrentStateName(), AnimatorStates::Ability);
  EXPECT_EQ(fired, 1);
}

TEST_F(ViewAbilityAnimationTest, ACasterWithoutAnAnimatedViewFiresAfterTheStep) {
  const Entity hero = AddHero();
  bool fired = false;
  _view.OnAbilityStart(
      hero, [&] { fired = true; }, 5.0f);
  EXPECT_FALSE(fired);
  EXPECT_EQ(StepsUntil(fired, 10), 1);
}

}  // namespace
}  // namespace bulwark
