// Units made from spawn requests: health scaling, boss rules and the overrides of summons.
#include "battle/mob_spawn_system.h"

#include <gtest/gtest.h>

#include "battle_test_support.h"
#include "frame/view_library.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;
using battle_test::MobFields;

// Turns spawn requests into units and checks the health, damage, view and effects they come out
// with. A test registers a blueprint, sets the wave where it matters, puts a UnitSpawnEvent on an
// entity and runs the spawner once. Summons carry their overrides as further components on the
// same request entity. The configuration and scene data are shared with the spawner, so they are
// filled in before it is first asked for.
class MobSpawnTest : public BattleTest {
 protected:
  // Built on the first call and then kept, which lets a test finish the configuration and scene
  // data before the spawner sees them.
  MobSpawnSystem& Spawner() {
    if (!_spawner)
      _spawner = std::make_unique<MobSpawnSystem>(_world, _configuration, _sceneData, _random);
    return *_spawner;
  }

  Entity Request(const UnitBlueprint* mob, float hpMultiplier = 1.0f,
                 glm::vec3 position = glm::vec3(1.0f, 0.0f, 30.0f)) {
    Entity request = _world.NewEntity();
    _world.Get<UnitSpawnEvent>(request) =
        UnitSpawnEvent{mob, position, glm::quat(1, 0, 0, 0), hpMultiplier};
    return request;
  }

  // The one unit the spawner made.
  Entity Spawned() {
    Filter& units = _world.GetFilter(Include<IsMobComponent>{});
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // reported and the test goes on.
    EXPECT_EQ(units.Count(), 1u);
    return units.First();
  }

  std::unique_ptr<MobSpawnSystem> _spawner;
};

struct BossCase {
  int32_t Wave;
  // Expected base health, which is also the expected current health of the new unit.
  int32_t Hp;
  float Damage;
};

class BossSpawnTest : public MobSpawnTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossSpawnTest, FromWaveTwentyABossTakesTheWavesHealthAndDamage) {
  UnitBlueprint::Fields fields = MobFields(600, 1.0f, 40.0f, 2.0f, 3.0f);
  fields.IsBoss = true;
  const UnitBlueprint* boss = AddUnit("butcher", fields);
  // The wave has to be in the world before the spawner runs, as it decides which rule a boss
  // follows.
  AddSingleton(GetParam().Wave);
  // A boss ignores the multiplier, whatever the request says.
  Request(boss, 1.5f);

  Spawner().Run();

  const Entity unit = Spawned();
  // Applying the request's 1.5 would turn the blueprint's 600 into 900, which no row expects.
  EXPECT_EQ(_world.Get<HealthBaseComponent>(unit).Value, GetParam().Hp);
  EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(unit).Value,
                  static_cast<float>(GetParam().Hp));
  EXPECT_FLOAT_EQ(_world.Get<BattleAttackStats>(unit).Damage, GetParam().Damage);
}

// Waves 19 and 20 pin the threshold: 19 keeps the blueprint's 600 health and 40 damage, 20 already
// takes the wave's 800 and 100.
INSTANTIATE_TEST_SUITE_P(Table, BossSpawnTest,
                         ::testing::Values(BossCase{25, 985, 120.0f}, BossCase{20, 800, 100.0f},
                                           // Below twenty the blueprint's values stay.
                                           BossCase{19, 600, 40.0f}, BossCase{1, 600, 40.0f}));

struct HealthCase {
  int32_t BaseHp;
  float Multiplier;
  int32_t Hp;
};

class MobHealthTest : public MobSpawnTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(MobHealthTest, AMobsHealthIsScaledAndRoundedHalfToEven) {
  const UnitBlueprint* walker = AddUnit("walker", MobFields(GetParam().BaseHp));
  // Wave 30 is past the boss threshold, so this also shows that the wave's boss values do not
  // reach a common mob.
  AddSingleton(30);
  Request(walker, GetParam().Multiplier);

  Spawner().Run();

  const Entity unit = Spawned();
  EXPECT_EQ(_world.Get<HealthBaseComponent>(unit).Value, GetParam().Hp);
  EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(unit).Value,
                  static_cast<float>(GetParam().Hp));
}

INSTANTIATE_TEST_SUITE_P(Table, MobHealthTest,
                         ::testing::Values(HealthCase{30, 1.0666667f, 32},  // 32.000001
                                           HealthCase{5, 2.5f, 12},         // 12.5
                                           HealthCase{7, 1.5f, 10},         // 10.5
                                           HealthCase{9, 1.5f, 14},         // 13.5
                                           HealthCase{40, 2.0f, 80}));

TEST_F(MobSpawnTest, AnEnemyDealsZombieDamageAndStandsWhereItWasAskedTo) {
  UnitBlueprint::Fields fields = MobFields();
  fields.Prefab = {Template("mob_walker")};
  const UnitBlueprint* walker = AddUnit("walker", fields);
  const glm::vec3 position(3.0f, 0.0f, 36.5f);
  const glm::quat rotation = LookRotation(glm::vec3(-1.0f, 0.0f, 0.0f));
  Entity request = Request(walker, 1.0f, position);
  // Request always writes the identity rotation, so the wanted one is set on the event afterwards.
  _world.Get<UnitSpawnEvent>(request).Rotation = rotation;

  Spawner().Run();

  const Entity unit = Spawned();
  EXPECT_EQ(_world.Get<BattleAttackStats>(unit).Source, "Zombie");
  SceneObject* view = _world.Get<PrefabViewComponent>(unit).ViewObject->Object();
  EXPECT_NEAR(glm::length(view->WorldPosition() - position), 0.0f, 1e-4f);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
  // absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(view->WorldRotation(), rotation)), 1.0f, 1e-5f);
}

TEST_F(MobSpawnTest, ASummonGetsExactlyTheHealthAndDamageItWasGivenAndALifeDrain) {
  UnitBlueprint::Fields fields = MobFields(80);
  fields.Team = TeamId::Player;
  fields.Prefab = {Template("summon_soldier")};
  const UnitBlueprint* soldier = AddUnit("soldier", fields);
  AddSingleton(25);
  Entity request = Request(soldier, 1.0f);
  // The overrides go on the request entity beside the event. They win over the blueprint's 80
  // health, and neither the wave nor a multiplier changes them.
  _world.Get<ReplaceHealthStats>(request).Hp = 50.0f;
  _world.Get<ReplaceDamageStats>(request).Damage = 17.5f;
  _world.Get<DamageOverTime>(request) = DamageOverTime{4.0f, 12.0f, "Summon"};

  Spawner().Run();

  const Entity unit = Spawned();
  EXPECT_EQ(_world.Get<HealthBaseComponent>(unit).Value, 50);
  EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(unit).Value, 50.0f);
  EXPECT_FLOAT_EQ(_world.Get<BattleAttackStats>(unit).Damage, 17.5f);
  const DamageOverTime& drain = _world.Get<DamageOverTime>(unit);
  EXPECT_FLOAT_EQ(drain.DamagePerSecond, 4.0f);
  EXPECT_FLOAT_EQ(drain.Duration, 12.0f);
  // Rate and duration are carried over as given, but the source "Summon" is replaced by "Life".
  EXPECT_EQ(drain.Source, "Life");
  // A player unit keeps its own damage source.
  EXPECT_EQ(_world.Get<BattleAttackStats>(unit).Source, "Asset_soldier");
  // The overrides were taken off the request.
  EXPECT_FALSE(_world.Has<ReplaceHealthStats>(request));
  EXPECT_FALSE(_world.Has<ReplaceDamageStats>(request));
  EXPECT_FALSE(_world.Has<DamageOverTime>(request));
  // Only the overrides are taken off; the event itself is still on the request after the run.
  EXPECT_TRUE(_world.Has<UnitSpawnEvent>(request));
}

TEST_F(MobSpawnTest, ASummonAppearsWithTheSpawnEffectTwoUnitsAboveIt) {
  ViewLibrary views;
  auto flash = SceneObject::Create("effect_summon_flash");
  // The template is inactive, so the active effect found below must have been switched on by the
  // spawn.
  flash->SetActive(false);
  ASSERT_TRUE(views.Add(flash));
  // Holds a plain pointer to the local library, which therefore has to live until the spawner has
  // run.
  _sceneData.Views = &views;
  _configuration.SpawnParticles = "effect_summon_flash";
  UnitBlueprint::Fields fields = MobFields();
  fields.Team = TeamId::Player;
  fields.Prefab = {Template("summon_soldier")};
  const UnitBlueprint* soldier = AddUnit("soldier", fields);
  Request(soldier, 1.0f, glm::vec3(2.0f, 0.0f, 4.0f));

  Spawner().Run();

  SceneObject* effect = _effects->FindChild("effect_summon_flash");
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->ActiveInHierarchy());
  // The request's height of 0 becomes 2, while x and z stay the same.
  EXPECT_NEAR(glm::length(effect->WorldPosition() - glm::vec3(2.0f, 2.0f, 4.0f)), 0.0f, 1e-4f);
}

TEST_F(MobSpawnTest, EveryRequestOfTheStepBecomesAUnit) {
  const UnitBlueprint* walker = AddUnit("walker", MobFields());
  for (int i = 0; i < 4; ++i)
    Request(walker);
  Request(nullptr);  // logged and skipped

  Spawner().Run();

  // Five requests give four units: the one with a null blueprint makes none and does not undo the
  // others.
  EXPECT_EQ(_world.GetFilter(Include<IsMobComponent>{}).Count(), 4u);
}

}  // namespace
}  // namespace bulwark
