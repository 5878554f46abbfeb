// The character's parts on their own: the death sequence that hands the body on to sink, and the
// walk kept in step with the navigation agent.
#include <gtest/gtest.h>

#include <memory>

#include "battle/battle_components.h"
#include "battle/character_animator_parameters.h"
#include "battle/character_death.h"
#include "battle/character_walk.h"
#include "platform/anim/animator.h"
#include "platform/ecs/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// A view with an animator playing the character's state machine, bound to the parameters.
class CharacterPartsTest : public ::testing::Test {
 protected:
  CharacterPartsTest() {
    _view = _scene.CreateObject("unit");
    _animator = &_view->AddBehaviour<Animator>();
    _animator->SetController(BuildCharacterController(AnimationDescription{}));
    _parameters.Bind(_animator);
  }

  // A dying unit: it still has its health base when its current health is gone.
  Entity DyingUnit() {
    const Entity unit = _world.NewEntity();
    _world.Get<HealthBaseComponent>(unit).Value = 10;
    _world.Get<IsDeadAnimation>(unit);
    return unit;
  }

  World _world;
  Scene _scene;
  std::shared_ptr<SceneObject> _view;
  Animator* _animator = nullptr;
  CharacterAnimatorParameters _parameters;
};

TEST_F(CharacterPartsTest, TheDeathHandsTheBodyOnOnceItsClipIsOver) {
  CharacterDeath death(_parameters);
  const Entity unit = DyingUnit();

  EXPECT_FALSE(death.Finish(unit)) << "no death is playing yet";
  EXPECT_FALSE(_world.Has<DisappearBody>(unit));

  death.Start();
  EXPECT_TRUE(death.IsDying());
  EXPECT_TRUE(_animator->GetBool(AnimatorParameters::IsDying));

  EXPECT_TRUE(death.Finish(unit));
  EXPECT_FALSE(_animator->GetBool(AnimatorParameters::IsDying));
  EXPECT_FALSE(_world.Has<IsDeadAnimation>(unit));
  EXPECT_TRUE(_world.Has<DisappearBody>(unit));
  // The dead do not walk again.
  EXPECT_TRUE(death.IsDying());
}

TEST_F(CharacterPartsTest, ADeathWhoseUnitIsGoneEndsTheClipAndTouchesNothing) {
  CharacterDeath death(_parameters);
  const Entity unit = DyingUnit();
  death.Start();
  _world.Destroy(unit);

  EXPECT_FALSE(death.Finish(unit));
  EXPECT_FALSE(_animator->GetBool(AnimatorParameters::IsDying));
}

TEST_F(CharacterPartsTest, AViewHandedToANewUnitIsNotDying) {
  CharacterDeath death(_parameters);
  death.Start();
  death.Reset();
  EXPECT_FALSE(death.IsDying());
  EXPECT_FALSE(death.Finish(DyingUnit()));
}

// An agent in a navigation system, on the view, so that its own position can differ from the
// body's.
class CharacterWalkTest : public CharacterPartsTest {
 protected:
  CharacterWalkTest() {
    _agent = &_view->AddBehaviour<NavMeshAgent>(_navigation);
    _agent->Radius = 0.5f;
    _walk.FindAgent(*_view);
  }
  ~CharacterWalkTest() override { _view->Destroy(); }

  NavigationSystem _navigation;
  NavMeshAgent* _agent = nullptr;
  CharacterWalk _walk{_parameters};
};

TEST_F(CharacterWalkTest, TheWalkSpeedFollowsTheBodyAndTheSlow) {
  _walk.Reset(_view.get(), /*moveWithAnimation=*/false);
  _view->SetWorldPosition(glm::vec3(0.0f, 0.0f, 0.3f));

  _walk.Update(*_view, 0.5f, 0.1f);

  EXPECT_NEAR(_animator->GetFloat(AnimatorParameters::MovementSpeed), 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(_animator->GetFloat(AnimatorParameters::MovementSpeedMultiplier), 0.5f);
  EXPECT_TRUE(_agent->UpdatePosition()) << "the agent walks the body";
}

TEST_F(CharacterWalkTest, ABodyThatWalksByItsAnimationTakesTheAgentAlong) {
  _walk.Reset(_view.get(), /*moveWithAnimation=*/true);
  ASSERT_FALSE(_agent->UpdatePosition()) << "the animation walks the body, not the agent";
  _agent->Warp(glm::vec3(0.0f));
  // The agent went 2 units ahead, past its radius: it is held 0.9 of the way from the body.
  _agent->SetNextPosition(glm::vec3(0.0f, 0.0f, 2.0f));

  _walk.Update(*_view, 1.0f, 1.0f / 60.0f);

  EXPECT_NEAR(_agent->NextPosition().z, 1.8f, 1e-5f);
  // The body follows the agent's walk.
  EXPECT_NEAR(_view->WorldPosition().z, 1.8f, 1e-5f);
  EXPECT_GT(_animator->GetFloat(AnimatorParameters::MovementSpeed), 0.0f);
}

TEST_F(CharacterWalkTest, AKnockBackHandsTheWalkToTheAgentUntilItIsOver) {
  _walk.Reset(_view.get(), /*moveWithAnimation=*/true);

  EXPECT_TRUE(_walk.ApplyImpulse(glm::vec3(3.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(_walk.MovesWithAnimation());
  EXPECT_TRUE(_agent->UpdatePosition());
  EXPECT_FALSE(_agent->UpdateRotation);
  EXPECT_EQ(_agent->KnockBackVelocity(), glm::vec3(3.0f, 0.0f, 0.0f));

  _walk.MoveWithAnimationAfterImpulse();
  EXPECT_TRUE(_walk.MovesWithAnimation());
  EXPECT_FALSE(_agent->UpdatePosition());
  EXPECT_TRUE(_agent->UpdateRotation);

  // A unit walked by its agent only stops turning meanwhile.
  _walk.Reset(_view.get(), /*moveWithAnimation=*/false);
  EXPECT_FALSE(_walk.ApplyImpulse(glm::vec3(3.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(_agent->UpdatePosition());
  _walk.TurnAgainAfterImpulse();
  EXPECT_TRUE(_agent->UpdateRotation);
}

struct WaitCase {
  const char* Name;
  // Makes the walk what the case is about; returns the body it walks (null: the fixture's view).
  SceneObject* (*Arrange)(CharacterWalk& walk, Scene& scene, SceneObject& view,
                          NavMeshAgent& agent);
  bool Waits;
};

class CharacterWalkWaitTest : public CharacterWalkTest,
                              public ::testing::WithParamInterface<WaitCase> {};

// A frame may be skipped only when it would move no body: a walk by an agent that stands on the
// body and moves it, where the body is never pulled back towards the agent.
TEST_P(CharacterWalkWaitTest, SkipsOnlyWhatMovesNoBody) {
  _walk.Reset(_view.get(), /*moveWithAnimation=*/false);
  SceneObject* body = GetParam().Arrange(_walk, _scene, *_view, *_agent);
  if (body == nullptr) body = _view.get();
  const glm::vec3 before = body->WorldPosition();
  EXPECT_EQ(_walk.Wait(*body), GetParam().Waits);
  EXPECT_EQ(body->WorldPosition(), before);
}

INSTANTIATE_TEST_SUITE_P(
    CharacterWalk, CharacterWalkWaitTest,
    ::testing::Values(
        WaitCase{"AWalkByTheAgentOnTheBody",
                 [](CharacterWalk&, Scene&, SceneObject&, NavMeshAgent&) -> SceneObject* {
                   return nullptr;
                 },
                 true},
        WaitCase{"AWalkByTheAnimation",
                 [](CharacterWalk& walk, Scene&, SceneObject& view,
                    NavMeshAgent&) -> SceneObject* {
                   walk.Reset(&view, /*moveWithAnimation=*/true);
                   return nullptr;
                 },
                 false},
        // The agent keeps its own position: the body may have to be pulled to it.
        WaitCase{"AnAgentThatDoesNotMoveTheBody",
                 [](CharacterWalk&, Scene&, SceneObject&, NavMeshAgent& agent) -> SceneObject* {
                   agent.SetUpdatePosition(false);
                   return nullptr;
                 },
                 false},
        // Even no distance is farther than a negative radius.
        WaitCase{"AnAgentOfNegativeRadius",
                 [](CharacterWalk&, Scene&, SceneObject&, NavMeshAgent& agent) -> SceneObject* {
                   agent.Radius = -1.0f;
                   return nullptr;
                 },
                 false},
        // A body below the agent's object stands apart from it.
        WaitCase{"ABodyBelowTheAgent",
                 [](CharacterWalk& walk, Scene& scene, SceneObject& view,
                    NavMeshAgent&) -> SceneObject* {
                   SceneObject& body = *scene.CreateObject("body", &view);
                   walk.FindAgent(body);
                   walk.Reset(&body, /*moveWithAnimation=*/false);
                   return &body;
                 },
                 false}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.Name; });

TEST_F(CharacterWalkTest, AfterFramesSkippedTheSpeedCountsFromWhereTheBodyStands) {
  _walk.Reset(_view.get(), /*moveWithAnimation=*/false);
  _view->SetWorldPosition(glm::vec3(0.0f, 0.0f, 3.0f));
  ASSERT_TRUE(_walk.Wait(*_view));

  _walk.Update(*_view, 1.0f, 0.1f);
  EXPECT_EQ(_animator->GetFloat(AnimatorParameters::MovementSpeed), 0.0f);

  _view->SetWorldPosition(glm::vec3(0.0f, 0.0f, 3.3f));
  _walk.Update(*_view, 1.0f, 0.1f);
  EXPECT_NEAR(_animator->GetFloat(AnimatorParameters::MovementSpeed), 3.0f, 1e-4f);
}

}  // namespace
}  // namespace bulwark
