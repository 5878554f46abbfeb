// Targeting and movement: who picks whom, when a target is in range, how fighters walk and turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/battle_move_system.h"
#include "battle/battle_rotate_system.h"
#include "battle/battle_target_system.h"
#include "battle/in_attack_range_system.h"
#include "fight_test_support.h"
#include "platform/scene/transform.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

// Places fighters in a test world, runs the battle systems by hand and checks the components and
// scene objects they leave behind. Data flows one way: the target system writes BattleTarget with
// an entity, a distance and a weak transform, the range system turns that into InAttackRange, and
// the move and rotate systems steer agents and views by the two. The tests therefore call Run in
// that order and repeat it after a change. The systems share nothing but the world, and rotation
// also takes the clock.
class TargetingTest : public FightTest {
 protected:
  BattleTargetSystem _targets{_world};
  InAttackRangeSystem _range{_world};
  BattleMoveSystem _move{_world};
  BattleRotateSystem _rotate{_world, _time};
};

struct NearestCase {
  std::string Name;
  std::vector<glm::vec3> Enemies;
  // An index into Enemies, which the test also uses for the mobs because it creates them in the
  // same order.
  size_t Expected;
};

class NearestEnemyTest : public TargetingTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestEnemyTest, AHeroTakesTheNearestEnemyAndTheEarlierOnATie) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  std::vector<Entity> mobs;
  // Creation order matters here: in the tie case both mobs are 3 away, and the one added first
  // must win.
  for (const glm::vec3& position : GetParam().Enemies)
    mobs.push_back(AddMob(position));

  _targets.Run();

  ASSERT_TRUE(_world.Has<BattleTarget>(hero));
  const BattleTarget& target = _world.Get<BattleTarget>(hero);
  EXPECT_EQ(target.TargetEntity, mobs[GetParam().Expected]);
  // The hero stands at the origin, so an enemy's distance is simply the length of its position.
  EXPECT_FLOAT_EQ(target.Distance, glm::length(GetParam().Enemies[GetParam().Expected]));
  EXPECT_EQ(target.TargetTransform.lock().get(), ViewOf(mobs[GetParam().Expected]));
}

// In ThreeAround the distances are 2.5, 4 and about 1.41, so index 2 wins although it is neither
// first nor on an axis.
INSTANTIATE_TEST_SUITE_P(
    Targets, NearestEnemyTest,
    ::testing::Values(NearestCase{"Nearer", {{5, 0, 0}, {3, 0, 0}}, 1},
                      NearestCase{"TieKeepsTheEarlier", {{3, 0, 0}, {0, 0, 3}}, 0},
                      NearestCase{"ThreeAround", {{0, 0, -2.5f}, {4, 0, 0}, {1, 0, 1}}, 2}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TargetingTest, FightersSwitchToWhicheverOpponentIsNearestNow) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  const Entity first = AddMob({4, 0, 0});
  const Entity second = AddMob({8, 0, 0});
  _targets.Run();
  ASSERT_EQ(_world.Get<BattleTarget>(hero).TargetEntity, first);

  // Moving the view is enough to move the fighter. The second mob goes from 8 to 2 and passes the
  // first at 4, so an existing, still living target must be given up on the next run.
  ViewOf(second)->SetWorldPosition({2, 0, 0});
  _targets.Run();

  EXPECT_EQ(_world.Get<BattleTarget>(hero).TargetEntity, second);
  EXPECT_FLOAT_EQ(_world.Get<BattleTarget>(hero).Distance, 2.0f);
}

struct WallCase {
  std::string Name;
  bool Boss;
  bool ExpectWall;
};

class WallTargetTest : public TargetingTest, public ::testing::WithParamInterface<WallCase> {};

// The mob at z = 10 is 2 from the summon and 10 from the wall. Distance alone would choose the
// summon, so the boss case proves that a boss passes over a nearer summon.
TEST_P(WallTargetTest, BossesWalkToTheWallAndOtherMobsToTheNearerSummon) {
  const Entity wall = AddWall({0, 0, 0});
  const Entity summon = AddSummon({0, 0, 8});
  const Entity mob = AddMob({0, 0, 10}, GetParam().Boss);

  _targets.Run();

  EXPECT_EQ(_world.Get<BattleTarget>(mob).TargetEntity, GetParam().ExpectWall ? wall : summon);
}

INSTANTIATE_TEST_SUITE_P(Mobs, WallTargetTest,
                         ::testing::Values(WallCase{"Boss", true, true},
                                           WallCase{"NormalMob", false, false}),
                         [](const auto& info) { return info.param.Name; });

// The wall is the fallback for a normal mob; it needs no summon to have existed before.
TEST_F(TargetingTest, AMobWithoutSummonsTakesTheWall) {
  const Entity wall = AddWall({0, 0, 0});
  const Entity mob = AddMob({0, 0, 10});
  _targets.Run();
  EXPECT_EQ(_world.Get<BattleTarget>(mob).TargetEntity, wall);
}

// There is no wall here, so the mob has nobody left once the summon dies. The living hero at the
// origin does not count: mobs do not take heroes as targets.
TEST_F(TargetingTest, WhenTheLastEnemyDiesHeroesLoseTheirTargetsAndMobsWithoutOneStandStill) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  const Entity summon = AddSummon({0, 0, 8});
  const Entity mob = AddMob({0, 0, 10});
  NavMeshAgent* agent = AddAgent(mob);
  _targets.Run();
  _move.Run();
  ASSERT_EQ(_world.Get<BattleTarget>(hero).TargetEntity, mob);
  ASSERT_EQ(_world.Get<BattleTarget>(mob).TargetEntity, summon);
  // The agent has to be walking at this point, or the later check that it stopped would prove
  // nothing.
  ASSERT_FALSE(agent->IsStopped);

  // The summon dies, then the mob: losing health is what marks a death.
  _world.Del<HealthCurrentComponent>(summon);
  // Targets run before movement, because the agent is stopped as a result of BattleTarget having
  // been removed.
  _targets.Run();
  _move.Run();
  EXPECT_FALSE(_world.Has<BattleTarget>(mob));
  EXPECT_TRUE(agent->IsStopped);

  _world.Del<HealthCurrentComponent>(mob);
  _targets.Run();
  EXPECT_FALSE(_world.Has<BattleTarget>(hero));
}

// Unlike a death, which leaves the entity in the world without health, Destroy leaves the hero
// holding a handle to an entity that no longer exists. The next run must cope with that handle and
// remove the component.
TEST_F(TargetingTest, ATargetWhoseEntityIsGoneIsDropped) {
  const Entity hero = AddHero(glm::vec3(0.0f));
  const Entity mob = AddMob({3, 0, 0});
  _targets.Run();
  _world.Destroy(mob);
  _targets.Run();
  EXPECT_FALSE(_world.Has<BattleTarget>(hero));
}

struct RangeCase {
  std::string Name;
  float Distance;
  bool AlternativeFire;
  bool InRange;
};

class AttackRangeTest : public TargetingTest, public ::testing::WithParamInterface<RangeCase> {};

// The hero's range is 10 and the mob lies on the x axis, so the parameter is the exact distance
// between them.
TEST_P(AttackRangeTest, ATargetAtRangeDistanceIsInRangeAndAlternativeFireReachesAnywhere) {
  const Entity hero = AddHero(glm::vec3(0.0f), 10.0f);
  AddMob({GetParam().Distance, 0, 0});
  if (GetParam().AlternativeFire) _world.Replace(hero, MakeTimer<AlternativeFire>(9999.0f));

  _targets.Run();
  _range.Run();

  EXPECT_EQ(_world.Has<InAttackRange>(hero), GetParam().InRange);
}

// The bound is inclusive: 10 is in range and 10.01 is not. With alternative fire even 500 is in
// range, fifty times the hero's reach.
INSTANTIATE_TEST_SUITE_P(Distances, AttackRangeTest,
                         ::testing::Values(RangeCase{"Inside", 9.0f, false, true},
                                           RangeCase{"ExactlyAtRange", 10.0f, false, true},
                                           RangeCase{"JustBeyond", 10.01f, false, false},
                                           RangeCase{"FarWithAlternativeFire", 500.0f, true, true}),
                         [](const auto& info) { return info.param.Name; });

// InAttackRange is a state that must be taken away as well as given. Both systems run after each
// move, so the distance is measured again before the range is judged.
TEST_F(TargetingTest, ATargetWalkingOutOfRangeTakesInAttackRangeAwayAndBackOnReturn) {
  const Entity hero = AddHero(glm::vec3(0.0f), 10.0f);
  const Entity mob = AddMob({10, 0, 0});
  _targets.Run();
  _range.Run();
  ASSERT_TRUE(_world.Has<InAttackRange>(hero));

  ViewOf(mob)->SetWorldPosition({10.01f, 0, 0});
  _targets.Run();
  _range.Run();
  EXPECT_FALSE(_world.Has<InAttackRange>(hero));

  ViewOf(mob)->SetWorldPosition({6, 0, 0});
  _targets.Run();
  _range.Run();
  EXPECT_TRUE(_world.Has<InAttackRange>(hero));
}

struct HumanoidCase {
  std::string Name;
  // May exceed the number of candidates, which returns them all, or be zero or negative, which
  // returns an empty list.
  int32_t Count;
  std::vector<size_t> Expected;  // indices into {far humanoid, near humanoid}
};

class HumanoidListTest : public TargetingTest,
                         public ::testing::WithParamInterface<HumanoidCase> {};

// The boss at 5 and the plain mob at 3 stand nearer to the wall than both expected humanoids at 10
// and 20. If either filter failed, the wrong mob would head the list.
TEST_P(HumanoidListTest, HumanoidsThatAreNotBossesComeNearestToTheWallFirst) {
  AddWall({0, 0, 0});
  const Entity far = AddMob({0, 0, 20}, false, true);
  const Entity near = AddMob({0, 0, 10}, false, true);
  AddMob({0, 0, 5}, /*boss=*/true, /*humanoid=*/true);
  AddMob({0, 0, 3});  // not humanoid
  // The far one is stored first, so the expected order {1, 0} differs from creation order and
  // shows that the list is really sorted.
  const std::vector<Entity> humanoids{far, near};

  std::vector<Entity> expected;
  for (size_t index : GetParam().Expected)
    expected.push_back(humanoids[index]);
  EXPECT_EQ(_targets.GetClosestEnemyHumanoidList(GetParam().Count), expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, HumanoidListTest,
                         ::testing::Values(HumanoidCase{"MoreThanThereAre", 3, {1, 0}},
                                           HumanoidCase{"One", 1, {1}}, HumanoidCase{"None", 0, {}},
                                           HumanoidCase{"Negative", -2, {}}),
                         [](const auto& info) { return info.param.Name; });

// Nearness is measured from the wall, so without one the result is empty even though a matching
// humanoid exists.
TEST_F(TargetingTest, WithoutAWallThereAreNoHumanoidsNearIt) {
  AddMob({0, 0, 10}, false, true);
  EXPECT_TRUE(_targets.GetClosestEnemyHumanoidList(3).empty());
}

// The middle mob is the dead one, so the test shows both that it is skipped and that the others
// keep their order.
TEST_F(TargetingTest, TheEnemiesAimPointsComeInFilterOrderAndSkipTheDead) {
  const Entity a = AddMob({1, 0, 0});
  const Entity b = AddMob({2, 0, 0});
  const Entity c = AddMob({3, 0, 0});
  _world.Del<HealthCurrentComponent>(b);

  std::vector<SceneObject*> transforms;
  for (const TransformRef& ref : _targets.GetEnemiesTransform())
    transforms.push_back(ref.lock().get());

  EXPECT_EQ(transforms, (std::vector<SceneObject*>{ViewOf(a), ViewOf(c)}));
}

TEST_F(TargetingTest, MissingViewsAreLoggedAndLeaveTheDistanceUnmeasurable) {
  const Entity hero = _world.NewEntity();
  const Entity mob = _world.NewEntity();
  // Get adds a default component when the entity has none; the tests use it to set a tag without a
  // value.
  _world.Get<Targetable>(mob);

  // Called directly instead of through Run, so that two entities without views reach the distance
  // measurement. The target is still recorded, with an infinite distance.
  _targets.UpdateTargetData(hero, mob);

  const std::vector<std::string> log = Log::Captured();
  // The search is case sensitive, so "view null" does not match inside "enemyView null" and each
  // message has to be logged for itself.
  auto logged = [&](const std::string& text) {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged("view null"));
  EXPECT_TRUE(logged("enemyView null"));
  EXPECT_EQ(_world.Get<BattleTarget>(hero).TargetEntity, mob);
  EXPECT_TRUE(std::isinf(_world.Get<BattleTarget>(hero).Distance));
}

// The base speed is 3, so a multiplier of 0.7 gives the agent 2.1. The destination is the wall's
// position.
TEST_F(TargetingTest, ASlowedUnitWalksAtItsSlowedSpeedUntilTheSlowEnds) {
  AddWall({0, 0, 0});
  const Entity mob = AddMob({0, 0, 10});
  NavMeshAgent* agent = AddAgent(mob);
  _world.Replace(mob, MakeSlowed(2.0f, 0.7f));
  _targets.Run();
  _move.Run();
  EXPECT_FLOAT_EQ(_world.Get<MovementComponent>(mob).SpeedMultiplier, 0.7f);
  EXPECT_FLOAT_EQ(agent->Speed, 3.0f * 0.7f);
  EXPECT_EQ(agent->Destination(), glm::vec3(0.0f));

  // Movement runs alone here: it works out the multiplier afresh on each run, so removing Slowed
  // restores 1.0 without any other reset.
  _world.Del<Slowed>(mob);
  _move.Run();
  EXPECT_FLOAT_EQ(_world.Get<MovementComponent>(mob).SpeedMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(agent->Speed, 3.0f);
}

struct StopCase {
  std::string Name;
  bool InRange;
  bool Stunned;
  bool Dead;
  bool Stopped;
};

class AgentStopTest : public TargetingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AgentStopTest, AgentsStopInRangeStunnedOrDeadAndWalkOtherwise) {
  const Entity wall = AddWall({0, 0, 0});
  const Entity mob = AddMob({0, 0, 10});
  NavMeshAgent* agent = AddAgent(mob);
  // Starts the agent in the opposite state, so that a run which changed nothing would fail each
  // case.
  agent->IsStopped = !GetParam().Stopped;
  // The target is set by hand and the target system is not run, which leaves the state under test
  // as the one difference between cases.
  Aim(mob, wall, 10.0f);
  if (GetParam().InRange) _world.Get<InAttackRange>(mob);
  if (GetParam().Stunned) _world.Replace(mob, MakeTimer<Stunned>(1.0f));
  if (GetParam().Dead) _world.Del<HealthCurrentComponent>(mob);

  _move.Run();

  EXPECT_EQ(agent->IsStopped, GetParam().Stopped);
}

INSTANTIATE_TEST_SUITE_P(States, AgentStopTest,
                         ::testing::Values(StopCase{"Walking", false, false, false, false},
                                           StopCase{"InRange", true, false, false, true},
                                           StopCase{"Stunned", false, true, false, true},
                                           StopCase{"Dead", false, false, true, true}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(TargetingTest, FightersInRangeTurnTowardsTheirTargetAtFortyDegreesPerSecond) {
  const Entity hero = AddHero(glm::vec3(0.0f), 10.0f);
  AddMob({5, 0, 0});  // a quarter turn to the right of +z
  _targets.Run();
  _range.Run();

  _rotate.Run();

  const glm::quat rotation = ViewOf(hero)->WorldRotation();
  // A rotation by angle a has w = cos(a / 2), hence twice the arc cosine. The absolute value is
  // taken because q and -q are the same rotation, and the minimum keeps rounding above 1 from
  // making acos return NaN.
  const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(rotation.w))));
  EXPECT_NEAR(turned, 40.0f * Time::FixedStep, 1e-3f);
  // Towards the target, not away from it.
  EXPECT_GT(ViewOf(hero)->Forward().x, 0.0f);

  // A quarter turn at 40 degrees per second takes 2.25 s, which 200 runs cover if a step is at
  // least 0.01125 s. Runs beyond that must hold the direction and not overshoot.
  for (int step = 0; step < 200; ++step)
    _rotate.Run();
  const glm::vec3 forward = ViewOf(hero)->Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
}

// The mob is 5 away and the range is 2, so the hero has a target but no InAttackRange. Having a
// target alone must not turn it.
TEST_F(TargetingTest, FightersOutOfRangeDoNotTurn) {
  const Entity hero = AddHero(glm::vec3(0.0f), 2.0f);
  AddMob({5, 0, 0});
  _targets.Run();
  _range.Run();
  _rotate.Run();
  EXPECT_EQ(ViewOf(hero)->WorldRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace bulwark
