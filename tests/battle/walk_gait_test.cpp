// The units' walk: a walking unit's body bobs and leans in a few fixed poses at its own point of
// the stride, faster the faster it walks; a standing or fallen one stands straight; the view's
// place and collider never move, and a slowed walker stays blue.
#include "battle/walk_gait.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "battle/view_color_system.h"
#include "fight_test_support.h"
#include "platform/nav/navigation_system.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

class WalkGaitTest : public FightTest {
 protected:
  // A walker-shaped mob heading down the road at `speed`.
  Entity AddWalker(glm::vec3 at, float speed) {
    const Entity mob = AddMob(at);
    _world.Get<IsMobComponent>(mob);
    SceneObject* view = ViewOf(mob);
    Shape body;
    body.Type = Shape::Kind::Capsule;
    body.Size = glm::vec3(1.5f, 2.1f, 1.2f);
    body.Offset = glm::vec3(0.0f, 1.05f, 0.0f);
    Shape head;
    head.Type = Shape::Kind::Sphere;
    head.Size = glm::vec3(0.9f);
    head.Offset = glm::vec3(0.0f, 2.5f, 0.0f);
    view->Shapes = {body, head};
    NavMeshAgent& agent = view->AddBehaviour<NavMeshAgent>(_navigation);
    agent.Speed = speed;
    agent.Radius = 0.0f;
    agent.UpdateRotation = false;
    agent.SetDestination(at + glm::vec3(0.0f, 0.0f, -1000.0f));
    _world.Get<NavMeshAgentComponent>(mob).Agent = &agent;
    return mob;
  }

  SceneObject* ViewOf(Entity e) { return _world.Get<PrefabViewComponent>(e).ViewObject->Object(); }

  std::vector<glm::vec3> Offsets(Entity e) {
    std::vector<glm::vec3> offsets;
    for (const Shape& shape : ViewOf(e)->Shapes)
      offsets.push_back(shape.Offset);
    return offsets;
  }

  // A step of the battle and the frame's navigation after it.
  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) {
      _navigation.Update(Time::FixedStep);
      _colors.Run();
      _gait.Run();
    }
  }

  NavigationSystem _navigation;
  ViewColorSystem _colors{_world};
  WalkGaitSystem _gait{_world, _time};
};

TEST_F(WalkGaitTest, TwoMobsSideBySideWalkAtTheirOwnPointsOfTheStride) {
  const Entity left = AddWalker({-2, 0, 40}, 2.0f);
  const Entity right = AddWalker({2, 0, 40}, 2.0f);
  EXPECT_NE(WalkGaitSystem::FirstPhase(left), WalkGaitSystem::FirstPhase(right));
  int apart = 0;
  for (int step = 0; step < 60; ++step) {
    Steps(1);
    EXPECT_NE(_gait.PhaseOf(left), _gait.PhaseOf(right));
    apart += Offsets(left) != Offsets(right) ? 1 : 0;
  }
  EXPECT_GT(apart, 40) << "mostly in different poses, not in lockstep";
}

TEST_F(WalkGaitTest, AWalkingBodyBobsAndLeansWhileItsPlaceAndColliderStay) {
  const Entity mob = AddWalker({0, 0, 40}, 2.0f);
  const std::vector<glm::vec3> upright = Offsets(mob);
  const Collider collider = *ViewOf(mob)->Collider;
  float highest = 0.0f;
  float widest = 0.0f;
  for (int step = 0; step < 120; ++step) {
    Steps(1);
    const std::vector<glm::vec3> now = Offsets(mob);
    highest = std::max(highest, now[0].y - upright[0].y);
    widest = std::max(widest, std::fabs(now[1].x - upright[1].x));
    // Each part keeps its height order and the body moves as one.
    EXPECT_FLOAT_EQ(now[1].y - now[0].y, upright[1].y - upright[0].y);
    EXPECT_FLOAT_EQ(ViewOf(mob)->WorldPosition().x, 0.0f);
  }
  // A body 2.95 high: steps lift it about 0.2, its head leans about 0.25 aside.
  EXPECT_NEAR(highest, WalkGait::Bob * 2.95f, 0.03f);
  EXPECT_NEAR(widest, WalkGait::Lean * 2.95f * (2.5f / 2.95f), 0.03f);
  EXPECT_EQ(ViewOf(mob)->Collider->Size, collider.Size);
  EXPECT_EQ(ViewOf(mob)->Collider->Center, collider.Center);
  EXPECT_LT(ViewOf(mob)->WorldPosition().z, 40.0f - 3.0f) << "it walked on meanwhile";
}

TEST_F(WalkGaitTest, AFastWalkerTakesMoreStridesAndAStandingOneStandsStraight) {
  const Entity slow = AddWalker({-3, 0, 40}, 1.0f);
  const Entity fast = AddWalker({3, 0, 40}, 3.0f);
  const Entity standing = AddWalker({0, 0, 20}, 0.0f);
  const std::vector<glm::vec3> upright = Offsets(standing);
  const float slowStart = WalkGaitSystem::FirstPhase(slow);
  const float fastStart = WalkGaitSystem::FirstPhase(fast);
  Steps(10);
  auto advanced = [](float now, float start) { return now - start + (now < start ? 1.0f : 0.0f); };
  EXPECT_NEAR(advanced(_gait.PhaseOf(fast), fastStart),
              3.0f * advanced(_gait.PhaseOf(slow), slowStart), 1e-3f);
  EXPECT_EQ(Offsets(standing), upright);
}

TEST_F(WalkGaitTest, ACrowdShowsOnlyAFewPosesOfEachBody) {
  std::vector<Entity> crowd;
  for (int i = 0; i < 20; ++i)
    crowd.push_back(AddWalker({static_cast<float>(i) * 1.5f - 15.0f, 0, 40}, 1.5f + 0.1f * i));
  std::set<std::vector<float>> looks;
  for (int step = 0; step < 90; ++step) {
    Steps(1);
    for (Entity e : crowd) {
      std::vector<float> look;
      for (const glm::vec3& offset : Offsets(e))
        look.insert(look.end(), {offset.x, offset.y, offset.z});
      looks.insert(look);
    }
  }
  EXPECT_LE(looks.size(), static_cast<size_t>(WalkGait::Poses));
  EXPECT_GE(looks.size(), 3u) << "upright, and leaning each way";
}

TEST_F(WalkGaitTest, ASlowedWalkerStaysBlueAndAFallenOneStandsStraight) {
  const Entity mob = AddWalker({0, 0, 40}, 2.0f);
  _world.Get<BattleTarget>(mob);
  _world.Replace(mob, MakeTimer<Slowed>(5.0f));
  const std::vector<glm::vec3> upright = Offsets(mob);
  bool posed = false;
  for (int step = 0; step < 40; ++step) {
    Steps(1);
    posed = posed || Offsets(mob) != upright;
    for (const Shape& shape : ViewOf(mob)->Shapes)
      EXPECT_EQ(shape.Tint, ViewColorSystem::BlueColor);
  }
  EXPECT_TRUE(posed);

  _world.Get<IsDeadAnimation>(mob);
  Steps(1);
  EXPECT_EQ(Offsets(mob), upright);
}

// Poses and tints are for the eye: in a scene nothing has drawn yet the shapes keep their upright
// offsets and their colour, and the first steps after it is drawn show both.
TEST_F(WalkGaitTest, NothingIsPosedOrTintedUntilTheSceneIsDrawn) {
  ViewColorSystem colors{_world, &_scene};
  WalkGaitSystem gait{_world, _time, &_scene};
  const Entity mob = AddWalker({0, 0, 40}, 2.0f);
  _world.Get<BattleTarget>(mob);
  _world.Replace(mob, MakeTimer<Slowed>(5.0f));
  const std::vector<glm::vec3> upright = Offsets(mob);
  const glm::vec4 colour = ViewOf(mob)->Shapes[0].Tint;
  auto step = [&] {
    _navigation.Update(Time::FixedStep);
    colors.Run();
    gait.Run();
  };
  for (int i = 0; i < 30; ++i) {
    step();
    ASSERT_EQ(Offsets(mob), upright) << i;
    ASSERT_EQ(ViewOf(mob)->Shapes[0].Tint, colour) << i;
  }
  EXPECT_EQ(gait.PhaseOf(mob), 0.0f);

  _scene.MarkDrawn();
  bool posed = false;
  for (int i = 0; i < 30; ++i) {
    step();
    posed = posed || Offsets(mob) != upright;
    EXPECT_EQ(ViewOf(mob)->Shapes[0].Tint, ViewColorSystem::BlueColor);
  }
  EXPECT_TRUE(posed);
}

TEST_F(WalkGaitTest, APooledViewTakenOverMidStrideStartsFromItsUprightShapes) {
  const Entity first = AddWalker({0, 0, 40}, 2.0f);
  const std::vector<glm::vec3> upright = Offsets(first);
  Steps(7);
  ASSERT_NE(Offsets(first), upright);
  // The body is gone while posed; its view goes to a new mob.
  PrefabView* view = _world.Get<PrefabViewComponent>(first).ViewObject;
  NavMeshAgent* agent = _world.Get<NavMeshAgentComponent>(first).Agent;
  _world.Destroy(first);
  const Entity next = _world.NewEntity();
  _world.Get<IsMobComponent>(next);
  _world.Get<PrefabViewComponent>(next).ViewObject = view;
  _world.Get<NavMeshAgentComponent>(next).Agent = agent;
  agent->IsStopped = true;
  Steps(2);
  EXPECT_EQ(Offsets(next), upright);
}

}  // namespace
}  // namespace bulwark
