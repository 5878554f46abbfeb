// Targets kept from step to step: an aim point that moves to another object, or goes, is noticed,
// and walkers sharing a target each walk to their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_move_system.h"
#include "battle/battle_target_system.h"
#include "fight_test_support.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

class TargetRefreshTest : public FightTest {
 protected:
  BattleTargetSystem _targets{_world};
  BattleMoveSystem _move{_world};
};

TEST_F(TargetRefreshTest, AnAimPointHandedToAnotherObjectIsFollowedOnTheNextStep) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  const Entity mob = AddMob({4, 0, 0});
  _targets.Run();
  ASSERT_EQ(_world.Get<BattleTarget>(hero).TargetTransform.lock().get(), ViewOf(mob));

  // The mob is now aimed at through a point of its own, nearer than its view.
  const std::shared_ptr<SceneObject> point = _scene.CreateObject("point");
  point->SetWorldPosition({0, 0, 1});
  _world.Get<Targetable>(mob).TargetableTransform = point;
  _targets.Run();

  const BattleTarget& target = _world.Get<BattleTarget>(hero);
  EXPECT_EQ(target.TargetEntity, mob);
  EXPECT_EQ(target.TargetTransform.lock(), point);
  EXPECT_FLOAT_EQ(target.Distance, 1.0f);
}

struct GoneCase {
  std::string Name;
  // Destroyed in the scene, or let go by its last owner.
  bool Destroyed;
};

class GoneAimTest : public TargetRefreshTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneAimTest, AnOpponentWhoseAimPointWentSinceTheLastStepIsPassedOver) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  const Entity nearer = AddMob({2, 0, 0});
  const Entity farther = AddMob({6, 0, 0});
  std::shared_ptr<SceneObject> point = SceneObject::Create("point");
  point->SetWorldPosition({1, 0, 0});
  _world.Get<Targetable>(nearer).TargetableTransform = point;
  _targets.Run();
  ASSERT_EQ(_world.Get<BattleTarget>(hero).TargetEntity, nearer);

  if (GetParam().Destroyed) {
    point->Destroy();
  } else {
    point.reset();
  }
  _targets.Run();

  const BattleTarget& target = _world.Get<BattleTarget>(hero);
  EXPECT_EQ(target.TargetEntity, farther);
  EXPECT_EQ(target.TargetTransform.lock().get(), ViewOf(farther));
  EXPECT_FLOAT_EQ(target.Distance, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, GoneAimTest,
                         ::testing::Values(GoneCase{"Destroyed", true}, GoneCase{"LetGo", false}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(TargetRefreshTest, ATargetOfNeitherSideIsStillMeasuredEveryStep) {
  // A fighter that picks nobody (no opponents at all) keeps a target that no side lists: a living
  // thing with an aim point but no team.
  const Entity fighter = _world.NewEntity();
  _world.Get<BattleActorTag>(fighter);
  SceneObject* view = AddView(fighter, {0, 0, 0});
  const Entity stray = _world.NewEntity();
  auto strayView = _scene.CreateObject("stray");
  strayView->SetWorldPosition({0, 0, 3});
  MakeTargetable(stray, strayView.get());
  Aim(fighter, stray, 99.0f);

  _targets.Run();
  EXPECT_FLOAT_EQ(_world.Get<BattleTarget>(fighter).Distance, 3.0f);

  // Both ends move between steps: the next step measures them where they are now.
  view->SetWorldPosition({0, 0, -1});
  strayView->SetWorldPosition({4, 0, -1});
  _targets.Run();
  EXPECT_FLOAT_EQ(_world.Get<BattleTarget>(fighter).Distance, 4.0f);
  EXPECT_EQ(_world.Get<BattleTarget>(fighter).TargetEntity, stray);
}

TEST_F(TargetRefreshTest, WalkersInARowWithOneTargetAndThenAnotherEachWalkToTheirOwn) {
  const Entity wall = AddWall({0, 0, 0});
  const Entity summon = AddSummon({5, 0, 5});
  const Entity first = AddMob({0, 0, 10});
  const Entity second = AddMob({1, 0, 10});
  const Entity third = AddMob({2, 0, 10});
  const Entity fourth = AddMob({3, 0, 10});
  const Entity fifth = AddMob({4, 0, 10});
  NavMeshAgent* agents[] = {AddAgent(first), AddAgent(second), AddAgent(third), AddAgent(fourth),
                            AddAgent(fifth)};
  Aim(first, wall);
  Aim(second, wall);
  Aim(third, summon);
  Aim(fourth, wall);
  // Aimed at nothing right after one aimed at the wall: it must not borrow the wall.
  _world.Get<BattleTarget>(fifth).TargetEntity = wall;

  _move.Run();

  EXPECT_EQ(agents[0]->Destination(), glm::vec3(0, 0, 0));
  EXPECT_EQ(agents[1]->Destination(), glm::vec3(0, 0, 0));
  EXPECT_EQ(agents[2]->Destination(), glm::vec3(5, 0, 5));
  EXPECT_EQ(agents[3]->Destination(), glm::vec3(0, 0, 0));
  EXPECT_FALSE(agents[4]->HasPath());
}

}  // namespace
}  // namespace bulwark
