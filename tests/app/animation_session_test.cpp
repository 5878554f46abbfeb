// The real game plays an animated view from the moment its unit or tower is made, and its one
// animation system advances every view's state machine once per frame.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_assembly.h"
#include "battle/battle_components.h"
#include "battle/character_animation_behaviour.h"
#include "console_test_support.h"
#include "frame/blueprint.h"
#include "frame/character_animation.h"
#include "frame/game.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/time/time.h"

namespace bulwark {
namespace {

class AnimationSessionTest : public console_test::ConsoleSessionTest {
 protected:
  AnimationSessionTest() : ConsoleSessionTest(5) {}

  World& GetWorld() { return _session->GetGame().GetWorld(); }
  AnimationSystem& Animation() { return _session->Assembly().Animation(); }

  // The animator of every live entity with an animated view; fails the test for a view that does
  // not play.
  std::vector<std::pair<Entity, Animator*>> Animated() {
    std::vector<std::pair<Entity, Animator*>> result;
    for (Entity e : GetWorld().GetFilter(Include<CharacterAnimationComponent>{})) {
      const auto* behaviour =
          CharacterAnimationBehaviour::Of(GetWorld().Get<CharacterAnimationComponent>(e));
      EXPECT_NE(behaviour, nullptr) << "an animated view that nothing plays";
      if (behaviour == nullptr) continue;
      Animator* animator = behaviour->GetAnimator();
      EXPECT_NE(animator, nullptr);
      if (animator != nullptr) result.emplace_back(e, animator);
    }
    return result;
  }

  int CountIn(const std::vector<Animator*>& animators, const Animator* animator) {
    return static_cast<int>(std::count(animators.begin(), animators.end(), animator));
  }
};

TEST_F(AnimationSessionTest, TheHeroInItsSlotPlaysBeforeAnyBattle) {
  ASSERT_EQ(State()["mode"], "PrepareBattle");
  const auto animated = Animated();
  ASSERT_FALSE(animated.empty()) << "the hero's view is animated";
  for (const auto& [entity, animator] : animated) {
    EXPECT_TRUE(GetWorld().Has<BlueprintRefComponent<TowerBlueprint>>(entity));
    EXPECT_EQ(animator->System(), &Animation());
    EXPECT_TRUE(animator->IsRegistered());
  }
}

TEST_F(AnimationSessionTest, EveryAnimatorIsAdvancedOncePerFrame) {
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Filter& mobs = GetWorld().GetFilter(Include<EnemyTag, CharacterAnimationComponent>{});
  for (int i = 0; i < 60 * 20 && mobs.Count() == 0; ++i)
    Run("step");
  ASSERT_GT(mobs.Count(), 0u) << "no mob within 20 s";
  // Freshly made mobs walk: they are animated before their first blow.
  Run("step");

  const auto animated = Animated();
  const std::vector<Animator*> played = Animation().Animators();
  struct Before {
    Animator* Played;
    std::string State;
    double Time;
  };
  std::vector<Before> before;
  for (const auto& [entity, animator] : animated) {
    EXPECT_EQ(CountIn(played, animator), 1) << "each view is played by the one system, once";
    before.push_back({animator, animator->CurrentStateName(), animator->StateTime()});
  }

  Run("step");

  int walkers = 0;
  for (const Before& b : before) {
    // A clip that changed state meanwhile starts its time again; the walk runs at speed 1.
    if (b.State != AnimatorStates::Move || b.Played->CurrentStateName() != b.State) continue;
    ++walkers;
    EXPECT_NEAR(b.Played->StateTime() - b.Time, Time::FixedStep, 1e-6)
        << "advanced once in the frame, not twice or never";
  }
  EXPECT_GT(walkers, 0);
}

}  // namespace
}  // namespace bulwark
