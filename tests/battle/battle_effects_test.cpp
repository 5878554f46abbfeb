// The battle's marks on the ground: a burst where a unit fell, in its colour and of its size,
// gone after its time; rings of blasts; at most a handful at once; and nothing lost when the
// battle's end clears them away.
#include "battle/battle_effects.h"

#include <vector>

#include <gtest/gtest.h>

#include "battle/battle_effects_system.h"
#include "fight_test_support.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

// Exercises the ground marks in two ways: through the system, which turns this step's deaths into
// bursts and moves the marks on by the fixed step, and directly on the marks object with chosen
// durations. Tests set up mobs and damage requests first, then run steps and read back what shows
// through ShownEffects. Container, marks and system share one scene and world, and each is built
// from the ones declared before it. The last test needs no world and measures a lone view.
class BattleEffectsTest : public FightTest {
 protected:
  // A walker-like mob: a blue-grey body with a green head, a collider 1.2 wide.
  Entity AddBodiedMob(glm::vec3 at) {
    const Entity mob = AddMob(at);
    SceneObject* view = ViewOf(mob);
    Shape body;
    body.Type = Shape::Kind::Capsule;
    body.Color = glm::vec4(0.36f, 0.50f, 0.65f, 1.0f);
    body.Size = glm::vec3(1.5f, 2.1f, 1.2f);
    Shape head;
    head.Type = Shape::Kind::Sphere;
    head.Color = glm::vec4(0.65f, 0.81f, 0.53f, 1.0f);
    head.Size = glm::vec3(0.9f);
    view->Shapes = {body, head};
    view->Collider = Collider{Collider::Shape::Box, glm::vec3(0, 0.9f, 0), glm::vec3(1.2f, 1.8f, 1.2f)};
    _world.Get<HealthBaseComponent>(mob).Value = 100;
    return mob;
  }

  SceneObject* ViewOf(Entity e) { return _world.Get<PrefabViewComponent>(e).ViewObject->Object(); }

  // The step that takes this mob's last health with a blow.
  void Kill(Entity e) {
    // The system takes two things together as a death in this step: no current health left, and a
    // damage request on the entity. A blow alone leaves a living mob, which gets no burst.
    _world.Del<HealthCurrentComponent>(e);
    _world.Get<MakeDamageRequest>(e).Damage = 100.0f;
  }

  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) {
      _system.Run();
      // A request lasts one step. If it stayed, a killed mob would look freshly killed in the next
      // step too, and Steps(10) would keep asking for bursts.
      _world.DelAll<MakeDamageRequest>();
    }
  }

  // Members are built in the order written, so the container must stay above the marks and the
  // marks above the system.
  SceneObject* _container = _scene.CreateObject("BattleEffectsContainer").get();
  BattleEffects _marks{_container};
  BattleEffectsSystem _system{_world, _marks, _time};
};

TEST_F(BattleEffectsTest, ADeathLeavesABurstInTheBodysColourThatIsGoneAfterItsTime) {
  const Entity mob = AddBodiedMob({4, 0, 10});
  Kill(mob);

  Steps(1);

  std::vector<BattleEffects::Shown> shown = _marks.ShownEffects();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Type, BattleEffects::Kind::Burst);
  SceneObject& burst = *shown[0].Object;
  EXPECT_EQ(burst.Parent(), _container);
  EXPECT_FLOAT_EQ(burst.WorldPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(burst.WorldPosition().z, 10.0f);
  // Child 0 is the ring and the shards follow from child 1; the colour checks below and
  // RingRadius's comparison rely on that order.
  ASSERT_EQ(burst.ChildCount(), 1u + BattleEffects::ShardsPerBurst);
  // The shards are the body's colour; the ring is that colour lightened.
  const glm::vec4 shard = burst.Child(1)->Shapes[0].Color;
  EXPECT_FLOAT_EQ(shard.r, 0.36f);
  EXPECT_FLOAT_EQ(shard.b, 0.65f);
  const glm::vec4 ring = burst.Child(0)->Shapes[0].Color;
  // The body has 0.65 blue against 0.36 red, and lightening must keep blue ahead; a ring that
  // turned plain white would fail here.
  EXPECT_GT(ring.b, ring.r);

  // It spreads as it fades ...
  const float early = BattleEffects::RingRadius(burst);
  Steps(10);
  EXPECT_GT(BattleEffects::RingRadius(burst), early);
  EXPECT_LT(burst.Child(0)->Shapes[0].Color.a, ring.a);
  // ... and is gone once its time is up.
  const int steps = static_cast<int>(BattleEffects::BurstSeconds / Time::FixedStep) + 1;
  // Eleven steps have run already, 1 and then 10, so only the rest are due. Were the burst 60
  // steps long, the count would be 61 and 50 would remain.
  Steps(steps - 11);
  EXPECT_TRUE(_marks.ShownEffects().empty());
  // A finished mark is switched off, not destroyed, which is what lets later marks take it up
  // again.
  EXPECT_FALSE(burst.ActiveSelf());
}

TEST_F(BattleEffectsTest, OnlyThisStepsDeathsBurstNotTheLivingNorTheFallingBodies) {
  const Entity hit = AddBodiedMob({0, 0, 0});
  _world.Get<MakeDamageRequest>(hit).Damage = 5.0f;  // hurt, alive
  const Entity falling = AddBodiedMob({3, 0, 0});
  _world.Del<HealthCurrentComponent>(falling);
  // This tag tells a body that died in an earlier step from one dying now; otherwise the pair of
  // signs is the same as in Kill.
  _world.Get<IsDeadAnimation>(falling);
  _world.Get<MakeDamageRequest>(falling).Damage = 5.0f;  // a late bullet in the body
  // The wall has no current health and a request as large as its base health, much like a killed
  // mob, yet it must leave no burst.
  const Entity wall = _world.NewEntity();
  _world.Get<BattleWall>(wall);
  _world.Get<HealthBaseComponent>(wall).Value = 100;
  _world.Get<MakeDamageRequest>(wall).Damage = 100.0f;
  AddView(wall, {0, 0, -5});

  Steps(1);

  EXPECT_TRUE(_marks.ShownEffects().empty());
}

TEST_F(BattleEffectsTest, ABlastsRingHasItsRadiusAllTheWhileItFades) {
  _marks.ShowBlast({2, 1.5f, 8}, 3.5f);
  const BattleEffects::Shown blast = _marks.ShownEffects().at(0);
  EXPECT_EQ(blast.Type, BattleEffects::Kind::Blast);
  EXPECT_FLOAT_EQ(blast.Object->WorldPosition().y, 0.05f) << "on the ground under the hit";
  // Each pass measures before it advances, so the first one sees the ring at age zero. The 25
  // steps must stay shorter than BlastSeconds, or the ring would be gone inside the loop.
  for (int step = 0; step < 25; ++step) {
    EXPECT_FLOAT_EQ(BattleEffects::RingRadius(*blast.Object), 3.5f) << "step " << step;
    _marks.Advance(Time::FixedStep);
  }
  _marks.Advance(BattleEffects::BlastSeconds);
  EXPECT_TRUE(_marks.ShownEffects().empty());
}

TEST_F(BattleEffectsTest, AtMostTheCapShowAndTheOldestMakesRoomPutAwayOnesAreReused) {
  for (size_t i = 0; i < BattleEffects::MaxShown + 3; ++i)
    _marks.ShowBlast({static_cast<float>(i), 0, 0}, 1.0f + static_cast<float>(i));
  std::vector<BattleEffects::Shown> shown = _marks.ShownEffects();
  ASSERT_EQ(shown.size(), BattleEffects::MaxShown);
  // Blast i has radius 1 + i. Three more than the cap push out i = 0, 1 and 2, so the oldest left,
  // at the front, is i = 3 with radius 4.
  EXPECT_FLOAT_EQ(BattleEffects::RingRadius(*shown.front().Object), 4.0f);
  EXPECT_EQ(_container->ChildCount(), BattleEffects::MaxShown) << "no more objects than shown";

  _marks.Advance(BattleEffects::BlastSeconds + 0.01f);
  _marks.ShowBlast({0, 0, 0}, 2.0f);
  EXPECT_EQ(_container->ChildCount(), BattleEffects::MaxShown) << "a put-away ring came back";
}

TEST_F(BattleEffectsTest, AfterTheBattlesEndClearedThemNewOnesAreMadeAnew) {
  _marks.ShowBlast({0, 0, 0}, 2.0f);
  _marks.ShowBurst({1, 0, 0}, glm::vec4(1.0f), 1.0f);
  // The list is copied with shared pointers, so destroying the children can neither disturb the
  // loop nor free one that is still being visited.
  const std::vector<std::shared_ptr<SceneObject>> children = _container->Children();
  for (const auto& child : children)
    child->Destroy();
  _marks.Advance(Time::FixedStep);
  EXPECT_TRUE(_marks.ShownEffects().empty());
  _marks.ShowBlast({0, 0, 0}, 2.0f);
  ASSERT_EQ(_marks.ShownEffects().size(), 1u);
  EXPECT_FLOAT_EQ(BattleEffects::RingRadius(*_marks.ShownEffects()[0].Object), 2.0f);
}

TEST_F(BattleEffectsTest, WithoutAContainerTheEffectsStillCountTheirTime) {
  BattleEffects loose(nullptr);
  loose.ShowBurst({0, 0, 0}, glm::vec4(1.0f), 1.0f);
  ASSERT_EQ(loose.ShownEffects().size(), 1u);
  EXPECT_EQ(loose.ShownEffects()[0].Object->OwnerScene(), nullptr) << "drawn nowhere";
  // Advancing by exactly the burst's duration is enough: a mark ends when its time is reached, not
  // only once it is passed.
  loose.Advance(BattleEffects::BurstSeconds);
  EXPECT_TRUE(loose.ShownEffects().empty());
}

// The marks are for the eye: a scene nothing has drawn yet gets none, one drawn gets them all.
TEST_F(BattleEffectsTest, NothingShowsUntilTheSceneIsDrawn) {
  // Giving the marks a scene makes them wait for it to be drawn; the fixture's own marks are built
  // without one and show at once.
  BattleEffects marks(_container, &_scene);
  BattleEffectsSystem system(_world, marks, _time);
  const Entity mob = AddBodiedMob({4, 0, 10});
  Kill(mob);
  system.Run();
  marks.ShowBlast({0, 0, 0}, 2.0f);
  EXPECT_TRUE(marks.ShownEffects().empty());
  EXPECT_EQ(_container->ChildCount(), 0u);

  _scene.MarkDrawn();
  marks.ShowBlast({0, 0, 0}, 2.0f);
  // Nothing has removed the request since Kill, so this run sees the same death again and now
  // shows it. The blast came first, so the burst is at index 1. The marks refused earlier were
  // dropped, not kept for later, hence two and not three.
  system.Run();
  ASSERT_EQ(marks.ShownEffects().size(), 2u);
  EXPECT_EQ(marks.ShownEffects()[1].Type, BattleEffects::Kind::Burst);
}

TEST(BattleEffectsBodyTest, ABodysColourIsItsLargestShapesAndItsSizeItsColliderScaled) {
  auto view = SceneObject::Create("view");
  Shape small;
  small.Color = glm::vec4(1, 0, 0, 1);
  small.Size = glm::vec3(0.5f);
  Shape large;
  large.Color = glm::vec4(0, 0, 1, 0.5f);
  large.Size = glm::vec3(1.0f, 2.0f, 1.0f);
  view->Shapes = {small, large};
  // The larger shape is blue with alpha 0.5, but the colour comes back opaque.
  EXPECT_EQ(BattleEffects::BodyColor(*view), glm::vec4(0, 0, 1, 1));
  // The large shape is 1 wide and 2 high; the answer 1 shows that height does not count.
  EXPECT_FLOAT_EQ(BattleEffects::BodySize(*view), 1.0f) << "without a collider, its shapes";
  view->Collider = Collider{Collider::Shape::Sphere, glm::vec3(0), glm::vec3(1), 0.8f};
  view->Local.Scale = glm::vec3(1.5f);
  // A sphere is measured by its radius: 2 × 0.8 × the scale 1.5 = 2.4. The collider's size of 1
  // plays no part.
  EXPECT_FLOAT_EQ(BattleEffects::BodySize(*view), 2.4f);
}

}  // namespace
}  // namespace bulwark
