// Summon spells: the squad's spawn requests, their numbers and places, replaced enemies, and
// what the end of a battle cancels.
#include "abilities/summon_ability_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "abilities_fixture.h"
#include "battle/mob_spawn_system.h"
#include "battle/unit_blueprint.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;

// These tests cast a summon spell in a small battle and read the spawn requests that the summon
// system leaves in the world. CastSummon makes sure the system exists and the battle runs, gives a
// new hero the spell and casts it; stepping the loop then brings the units one after another. The
// requests are short-lived, so tests collect them after each step. Replacement tests fill
// _humanoids through AddEnemy, and the system's query answers from that list. The point tests at
// the end call the placement function directly, without a battle.
class SummonAbilityTest : public AbilitiesTest {
 protected:
  SummonAbilityTest() {
    _area = _scene.CreateObject("PlayerUnitSpawnCollider").get();
    _area->Local.Position = glm::vec3(2.0f, 0.0f, 4.0f);
    // With the object at (2, 0, 4) and the box centre at (0, 1, 0), the area's world centre is (2,
    // 1, 4), and its depth of 4 runs from z = 2 to z = 6.
    _area->Collider = Collider{Collider::Shape::Box, glm::vec3(0, 1, 0), glm::vec3(16, 2, 4)};
    _sceneData.PlayerUnitSpawnCollider = _area;

    UnitBlueprint::Fields fields;
    fields.Team = TeamId::Player;
    // The blueprint's health of 60 and damage of 8 differ from the squad's expected values, so a
    // value that was not replaced shows up.
    fields.HealthBase.Value = 60;
    fields.AttackStats = BattleAttackStats{1.0f, 8.0f, 2.0f, 1, ""};
    fields.Movement = MovementComponent{3.0f, 1.0f};
    _soldier = std::make_shared<UnitBlueprint>("soldier", fields, "Soldier");

    _balance.Id = "squad";
    _balance.Blueprint = _soldier.get();
    _balance.Count = 3;
    // Growth counts from level 1: level 2 gives 50 + 10 = 60 % of the hero's damage, level 3 gives
    // 70 %. Health grows likewise, from 100 at level 1 to 140 at level 3.
    _balance.DamagePercent = 50;
    _balance.DamagePercentPerLevel = 10;
    _balance.Duration = 12;
    _balance.Hp = 100;
    _balance.HpPercentPerLevel = 20;
  }

  // The first call adds the system and starts the battle, so a test that needs another system adds
  // it before calling this or CastSummon.
  SummonAbilitySystem& System() {
    if (_system == nullptr) {
      _system = &AddBattleSystem<SummonAbilitySystem>(
          _world, _sceneData, _buffs,
          [this](int32_t count) {
            // The query answers in the order the enemies were added and does not measure distance,
            // so tests add the nearest first. It may return fewer than asked for.
            std::vector<Entity> picked(
                _humanoids.begin(),
                _humanoids.begin() + std::min<size_t>(count, _humanoids.size()));
            return picked;
          },
          _scheduler);
      StartBattle();
    }
    return *_system;
  }

  // The hero casts its summon at `level` between two steps, as a tap does.
  void CastSummon(int32_t level, float heroDamage = 40.0f) {
    // The battle group runs only once started, so the system has to be in place before the cast.
    System();
    const Entity hero = AddHero(heroDamage);
    _factory.CreateSpellCommand(_world, hero, &_balance, level);
    Cast(hero, 10.0f);
  }

  // The squad's spawn requests, in creation order.
  std::vector<Entity> Requests() {
    // The battle group removes UnitSpawnEvent as a one-frame component, so a test that reads after
    // each step sees a request once.
    std::vector<Entity> requests;
    for (Entity request : _world.GetFilter(Include<UnitSpawnEvent>{}))
      requests.push_back(request);
    return requests;
  }

  // Steps until spawn requests stand (they live from a frame's work to the next step's end), at
  // most `limit` steps; the requests then standing.
  std::vector<Entity> StepUntilRequests(int limit = 10) {
    for (int i = 0; i < limit; ++i) {
      Step();
      if (!Requests().empty()) return Requests();
    }
    // An empty list means the limit ran out; callers check the size before they index.
    return {};
  }

  Entity AddEnemy(glm::vec3 position, float health) {
    const Entity enemy = _world.NewEntity();
    _world.Get<EnemyTag>(enemy);
    _world.Get<IsHumanoid>(enemy);
    _world.Get<HealthCurrentComponent>(enemy).Value = health;
    auto object = _scene.CreateObject("enemy");
    object->Local.Position = position;
    // The enemy's place is reached through its view object, which is how a replacing squad can
    // find it.
    _world.Get<PrefabViewComponent>(enemy).ViewObject = &object->AddBehaviour<PrefabView>();
    _humanoids.push_back(enemy);
    return enemy;
  }

  Scene _scene;
  SceneData _sceneData;
  SceneObject* _area = nullptr;
  std::shared_ptr<UnitBlueprint> _soldier;
  SummonAbilityBalance _balance;
  std::vector<Entity> _humanoids;
  SummonAbilitySystem* _system = nullptr;
};

TEST_F(SummonAbilityTest, ALevelTwoSquadOfThreeComesOneEveryTenthOfASecondWithItsShareOfDamage) {
  CastSummon(2);

  std::vector<int> stepsWithRequests;
  std::vector<UnitSpawnEvent> spawned;
  std::vector<float> damages;
  // Half a second leaves room for all three units, which come a tenth of a second apart.
  for (int i = 1; i <= StepsOf(0.5f); ++i) {
    Step();
    for (Entity request : Requests()) {
      stepsWithRequests.push_back(i);
      spawned.push_back(_world.Get<UnitSpawnEvent>(request));
      damages.push_back(_world.Get<ReplaceDamageStats>(request).Damage);
    }
  }
  EXPECT_EQ(_world.GetFilter(Include<SummonAbility, ApplyAbility>{}).Count(), 0u);
  ASSERT_EQ(spawned.size(), 3u);
  // Level 2 gives 60 % of the hero's 40, which is 24.
  for (float damage : damages)
    EXPECT_FLOAT_EQ(damage, 24.0f);
  for (size_t j = 1; j < stepsWithRequests.size(); ++j) {
    // The timers fire on whole steps, so a gap may be one step off.
    EXPECT_NEAR(static_cast<float>(stepsWithRequests[j] - stepsWithRequests[j - 1]),
                static_cast<float>(StepsOf(SummonAbilitySystem::SpawnTimeOffset)), 1.0f);
  }
  for (const UnitSpawnEvent& spawn : spawned) {
    EXPECT_EQ(spawn.MobToSpawn, _soldier.get());
    EXPECT_FLOAT_EQ(spawn.HpMultiplier, 1.0f);
    // Away from the wall, towards the mobs.
    const glm::vec3 forward = spawn.Rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
  }
  // A line along z through the area's centre, from one end to the other.
  EXPECT_NEAR(spawned[0].Position.z, 2.0f, 1e-4f);
  // Three units divide the depth of 4 into two gaps of 2, which gives z = 2, 4 and 6.
  EXPECT_NEAR(spawned[1].Position.z, 4.0f, 1e-4f);
  EXPECT_NEAR(spawned[2].Position.z, 6.0f, 1e-4f);
  EXPECT_NEAR(spawned[1].Position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(spawned[1].Position.y, 1.0f, 1e-4f);
}

// ExpectedHp is the health at level 3 after the buff; both buff values at zero mean that no buff
// entity is made.
struct HealthCase {
  float BuffPercent;
  float BuffAbsolute;
  float ExpectedHp;
};

class SummonHealthTest : public SummonAbilityTest,
                         public ::testing::WithParamInterface<HealthCase> {};

TEST_P(SummonHealthTest, UnitsGetTheLevelsHealthWithTheHealthBuffAndADrainOfOneMore) {
  if (GetParam().BuffPercent != 0.0f || GetParam().BuffAbsolute != 0.0f) {
    AddBuff<HealthBuff>(BuffTarget::Global, GetParam().BuffPercent, GetParam().BuffAbsolute);
  }
  CastSummon(3);
  const std::vector<Entity> requests = StepUntilRequests();
  // Only the first unit has come by now; the other two are still on their timers.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FLOAT_EQ(_world.Get<ReplaceHealthStats>(requests[0]).Hp, GetParam().ExpectedHp);
  const DamageOverTime& drain = _world.Get<DamageOverTime>(requests[0]);
  // The drain takes one point more than the unit has, so it cannot outlive the duration: 141 / 12
  // = 11.75 per second without the buff, 177 / 12 = 14.75 with it.
  EXPECT_FLOAT_EQ(drain.DamagePerSecond, (GetParam().ExpectedHp + 1.0f) / 12.0f);
  EXPECT_FLOAT_EQ(drain.Duration, 12.0f);
  // The blueprint's own maximum moves from 60 to the level's 140 and leaves the buff out, so it is
  // the same in both cases.
  EXPECT_EQ(_soldier->GetMaxHp(), 140);
}

// The absolute part is added before the percentage: (140 + 20) * 1.1 = 176, whereas the other
// order would give 174.
INSTANTIATE_TEST_SUITE_P(Buffs, SummonHealthTest,
                         ::testing::Values(HealthCase{0, 0, 140}, HealthCase{10, 20, 176}));

TEST_F(SummonAbilityTest, TheSpawnedUnitHasTheSquadsHealthDamageAndDrain) {
  Random random(3);
  // Added before CastSummon, because that call starts the battle. The spawner turns the request
  // into a unit within the battle step, before the request is removed.
  MobSpawnSystem& spawner =
      AddBattleSystem<MobSpawnSystem>(_world, _configuration, _sceneData, random);
  (void)spawner;
  _balance.Count = 1;
  CastSummon(3);
  Step(StepsOf(0.2f));
  Entity unit;
  for (Entity e : _world.GetFilter(Include<IsMobComponent>{}))
    unit = e;
  // If nothing was spawned, the entity is still the default one and the test stops here.
  ASSERT_TRUE(_world.IsAlive(unit));
  EXPECT_TRUE(_world.Has<PlayerTag>(unit));
  EXPECT_EQ(_world.Get<HealthBaseComponent>(unit).Value, 140);
  EXPECT_FLOAT_EQ(_world.Get<BattleAttackStats>(unit).Damage, 28.0f);  // 70 % of 40
  EXPECT_FLOAT_EQ(_world.Get<DamageOverTime>(unit).DamagePerSecond, 141.0f / 12.0f);
  EXPECT_EQ(_world.Get<DamageOverTime>(unit).Source, "Life");
}

TEST_F(SummonAbilityTest, ASquadOfOneStandsAtTheCentreOfItsArea) {
  // A single unit leaves no gap to divide the depth by, so it takes the middle and not the end
  // where the first of several stands.
  _balance.Count = 1;
  CastSummon(1);
  const std::vector<Entity> requests = StepUntilRequests();
  ASSERT_EQ(requests.size(), 1u);
  const glm::vec3 position = _world.Get<UnitSpawnEvent>(requests[0]).Position;
  EXPECT_NEAR(position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(position.y, 1.0f, 1e-4f);
  EXPECT_NEAR(position.z, 4.0f, 1e-4f);
}

TEST_F(SummonAbilityTest, AReplacingSquadKillsTheNearestHumanoidsAndTakesTheirPlaces) {
  _balance.ReplaceEnemy = true;
  _balance.Count = 2;
  const Entity first = AddEnemy(glm::vec3(5, 0, 20), 33.0f);
  const Entity second = AddEnemy(glm::vec3(-5, 0, 25), 12.5f);
  const Entity spared = AddEnemy(glm::vec3(0, 0, 30), 10.0f);
  _humanoids.pop_back();  // the query answers only the two nearest

  CastSummon(1);
  System().Run();  // the cast's own step, seen before the one-frame damage requests go
  // The damage equals each enemy's current health, so the two requests differ.
  EXPECT_FLOAT_EQ(_world.Get<MakeDamageRequest>(first).Damage, 33.0f);
  EXPECT_FLOAT_EQ(_world.Get<MakeDamageRequest>(second).Damage, 12.5f);
  EXPECT_EQ(_world.Get<MakeDamageRequest>(first).Source, "Soldier");
  EXPECT_TRUE(_world.Has<InstantDeath>(first));
  EXPECT_TRUE(_world.Has<InstantDeath>(second));
  EXPECT_FALSE(_world.Has<InstantDeath>(spared));

  std::vector<glm::vec3> positions;
  for (int i = 0; i < StepsOf(0.3f); ++i) {
    Step();
    for (Entity request : Requests())
      positions.push_back(_world.Get<UnitSpawnEvent>(request).Position);
  }
  // Two and not four: the cast already handled by the manual Run must not summon again in the next
  // step.
  ASSERT_EQ(positions.size(), 2u);
  // Compared exactly, since the places are taken over from the enemies and not computed.
  EXPECT_EQ(positions[0], glm::vec3(5, 0, 20));
  EXPECT_EQ(positions[1], glm::vec3(-5, 0, 25));
}

TEST_F(SummonAbilityTest, UnitsWithoutAHumanoidToReplaceComeInTheArea) {
  _balance.ReplaceEnemy = true;
  _balance.Count = 3;
  AddEnemy(glm::vec3(5, 0, 20), 33.0f);

  CastSummon(1);
  std::vector<glm::vec3> positions;
  for (int i = 0; i < StepsOf(0.4f); ++i) {
    Step();
    for (Entity request : Requests())
      positions.push_back(_world.Get<UnitSpawnEvent>(request).Position);
  }
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_EQ(positions[0], glm::vec3(5, 0, 20));
  // Units keep their index in the squad: the second and third stand at z = 4 and 6, and the first
  // one's place at z = 2 stays empty.
  EXPECT_NEAR(positions[1].z, 4.0f, 1e-4f);
  EXPECT_NEAR(positions[2].z, 6.0f, 1e-4f);
}

TEST_F(SummonAbilityTest, TheEndOfTheBattleCancelsTheUnitsStillToCome) {
  CastSummon(1);
  ASSERT_EQ(StepUntilRequests().size(), 1u);
  // Clearing drops the timers of the two remaining units. The request already standing is gone by
  // the end of the next step, so it is not counted below.
  BattleStartSystem::BattleDisposable.Clear();
  int later = 0;
  for (int i = 0; i < StepsOf(0.5f); ++i) {
    Step();
    later += static_cast<int>(Requests().size());
  }
  EXPECT_EQ(later, 0);
}

struct PointCase {
  int32_t Index;
  int32_t Count;
  glm::vec3 Expected;
};

class PointInsideColliderTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInsideColliderTest, TheLineRunsAlongZThroughTheWorldBoundsCentre) {
  Scene scene;
  auto box = scene.CreateObject("area");
  box->Local.Position = glm::vec3(10, 0, 0);
  // Turned a quarter around y: the box's 2 x 6 footprint lies 6 along x and 2 along z.
  box->Local.Rotation = LookRotation(glm::vec3(1, 0, 0));
  box->Collider = Collider{Collider::Shape::Box, glm::vec3(0), glm::vec3(2, 2, 6)};
  // The line follows the world bounds, not the box's own z axis, which now points along x;
  // following that axis would spread the points from x = 7 to x = 13.
  const glm::vec3 point =
      SummonAbilitySystem::GetPointInsideCollider(*box, GetParam().Index, GetParam().Count);
  EXPECT_NEAR(point.x, GetParam().Expected.x, 1e-4f);
  EXPECT_NEAR(point.y, GetParam().Expected.y, 1e-4f);
  EXPECT_NEAR(point.z, GetParam().Expected.z, 1e-4f);
}

// The bounds run from z = -1 to z = 1, so three points lie 1 apart and two points take the ends.
// Counts of 1 and 0 give the centre, without a division by zero.
INSTANTIATE_TEST_SUITE_P(Indices, PointInsideColliderTest,
                         ::testing::Values(PointCase{0, 3, {10, 0, -1}},
                                           PointCase{1, 3, {10, 0, 0}}, PointCase{2, 3, {10, 0, 1}},
                                           PointCase{0, 2, {10, 0, -1}},
                                           PointCase{1, 2, {10, 0, 1}}, PointCase{0, 1, {10, 0, 0}},
                                           PointCase{0, 0, {10, 0, 0}}));

// Without a box there is no line to divide, so index and count have no effect.
TEST(PointInsideColliderPlainTest, AnObjectWithoutABoxGivesItsOwnPosition) {
  Scene scene;
  auto object = scene.CreateObject("marker");
  object->Local.Position = glm::vec3(1, 2, 3);
  EXPECT_EQ(SummonAbilitySystem::GetPointInsideCollider(*object, 1, 3), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace bulwark
