// Unit blueprints: what a unit is worth to a wave, where it appears and what it is built from.
#include "battle/unit_blueprint.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "battle/character_animation_behaviour.h"
#include "battle_test_support.h"
#include "frame/character_animation.h"
#include "platform/anim/animation_system.h"
#include "platform/reactive/reactive.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;
using battle_test::MobFields;

// Checks a UnitBlueprint from its numbers to the entity it makes. Difficulty, reward and maximum
// health come from the blueprint's own values, so those tests need no scene. The random point
// tests take a box collider and a seeded generator. The entity tests build on the battle fixture:
// they fill in the fields, get a blueprint from AddUnit, call CreateEntity with the world, scene
// data and a generator, and then read back the component order, the pooled view or the animation
// linked to it.
struct DifficultyCase {
  const char* Name;
  float Range;
  bool IsBoss;
  int32_t WaveIndex;
  float Expected;
};

class DifficultyTest : public ::testing::TestWithParam<DifficultyCase> {};

// Speed 2, health 100, damage 10 every 2 s: speed term 2 × 100 × 0.25 = 50, damage term
// 10 / 2 × 15 = 75, health term 100 × 10 = 1000.
TEST_P(DifficultyTest, FollowsTheRangeAndHealthRules) {
  const DifficultyCase& c = GetParam();
  UnitBlueprint::Fields fields = MobFields(100, 2.0f, 10.0f, 2.0f, c.Range);
  fields.IsBoss = c.IsBoss;
  UnitBlueprint unit("unit", fields);
  EXPECT_FLOAT_EQ(unit.CalculateDifficulty(c.WaveIndex), c.Expected);
}

// The expected sums list the speed, damage and health terms in that order. The speed term contains
// health, which is why Index30 raises it from 50 to 100 while the damage term stays 75.
// BossIndex30 also has 100 there, but from its range of 10: had the wave doubled its health as
// well, the terms would be 200 and 2000.
INSTANTIATE_TEST_SUITE_P(
    Table, DifficultyTest,
    ::testing::Values(
        // Range 5 is not "more than 5": the speed term stays.
        DifficultyCase{"Range5", 5.0f, false, 0, (50.0f + 75.0f + 1000.0f) / 345.0f},
        // Range 10 doubles the speed term.
        DifficultyCase{"Range10", 10.0f, false, 0, (100.0f + 75.0f + 1000.0f) / 345.0f},
        DifficultyCase{"Range2", 2.0f, false, 0, (50.0f + 75.0f + 1000.0f) / 345.0f},
        // Wave index 30 doubles the health of a mob: both health terms double.
        DifficultyCase{"Index30", 5.0f, false, 30, (100.0f + 75.0f + 2000.0f) / 345.0f},
        // A boss keeps its own health whatever the wave.
        DifficultyCase{"BossIndex30", 10.0f, true, 30, (100.0f + 75.0f + 1000.0f) / 345.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UnitBlueprintTest, StoresTheDifficultyOfTheFirstWave) {
  UnitBlueprint unit("unit", MobFields(100, 2.0f, 10.0f, 2.0f, 10.0f));
  EXPECT_FLOAT_EQ(unit.Difficulty(), unit.CalculateDifficulty(0));
  // The terms are 100 + 75 + 1000 at range 10. The check above only compares two results of the
  // same class; this one pins the number.
  EXPECT_FLOAT_EQ(unit.Difficulty(), 1175.0f / 345.0f);
}

struct RewardCase {
  int32_t Reward;
  int32_t WaveIndex;
  int32_t Expected;
};

class RewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardTest, ScalesWithTheGoldMultiplierAndTruncates) {
  UnitBlueprint::Fields fields = MobFields();
  fields.Reward = GetParam().Reward;
  UnitBlueprint unit("unit", fields);
  EXPECT_EQ(unit.GetReward(GetParam().WaveIndex), GetParam().Expected);
}

// The rows fit a multiplier of 1 + 0.05 × index: index 1 gives 7 × 1.05 = 7.35, cut to 7, and
// index 10 gives 3 × 1.5 = 4.5, cut to 4. A reward of 0 stays 0 on a late wave.
INSTANTIATE_TEST_SUITE_P(Table, RewardTest,
                         ::testing::Values(RewardCase{10, 0, 10},   // multiplier 1
                                           RewardCase{10, 30, 25},  // wave 31: 2.5
                                           RewardCase{7, 1, 7},     // 7.35
                                           RewardCase{3, 10, 4},    // 4.5
                                           RewardCase{0, 50, 0}));

// 57.9 becomes 57, not 58. The new maximum replaces the 30 from the fields, and a unit made
// afterwards starts at full health: base and current are both 57.
TEST(UnitBlueprintTest, SetMaxHpTruncatesAndHoldsForLaterUnits) {
  UnitBlueprint unit("summon", MobFields(30));
  unit.SetMaxHp(57.9f);
  EXPECT_EQ(unit.GetMaxHp(), 57);
  World world;
  Entity built = unit.CreateEntity(world);
  EXPECT_EQ(world.Get<HealthBaseComponent>(built).Value, 57);
  EXPECT_FLOAT_EQ(world.Get<HealthCurrentComponent>(built).Value, 57.0f);
}

// Points are turned back into the box's own space, where the rotation and the scale of 2 drop out,
// and the collider's centre is subtracted. What remains must lie within half the collider's size
// on each axis: (20, 2, 6) gives 10, 1 and 3.
TEST(RandomPointInsideBoxTest, StaysInsideATurnedScaledBoxAndFillsIt) {
  auto box = SceneObject::Create("box");
  box->Local.Position = glm::vec3(5.0f, 1.0f, 38.0f);
  box->Local.Rotation = EulerDegrees(glm::vec3(0.0f, 90.0f, 0.0f));
  box->Local.Scale = glm::vec3(2.0f);
  box->Collider = Collider{Collider::Shape::Box, glm::vec3(0, 1, 0), glm::vec3(20, 2, 6)};
  Random random(7);
  glm::vec3 lowest(1e9f);
  glm::vec3 highest(-1e9f);
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 local =
        box->InverseTransformPoint(UnitBlueprint::GetRandomPointInsideCollider(*box, random)) -
        glm::vec3(0, 1, 0);
    lowest = glm::min(lowest, local);
    highest = glm::max(highest, local);
  }
  const glm::vec3 half(10.0f, 1.0f, 3.0f);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(lowest[axis], -half[axis] - 1e-3f) << axis;
    EXPECT_LE(highest[axis], half[axis] + 1e-3f) << axis;
    // Uniform draws reach close to both faces.
    EXPECT_LT(lowest[axis], -0.9f * half[axis]) << axis;
    // On x this asks for a point above 9 out of 10, the outer twentieth of the width. With 2000
    // even draws a miss is practically impossible, and the fixed seed makes the result repeatable.
    EXPECT_GT(highest[axis], 0.9f * half[axis]) << axis;
  }
}

// Each call must draw only from the generator it is given, and equally often on both sides. Ten
// points in a row also catch generators that drift apart after the first.
TEST(RandomPointInsideBoxTest, TheSameSeedGivesTheSamePoints) {
  auto box = SceneObject::Create("box");
  box->Collider = Collider{Collider::Shape::Box, glm::vec3(0.0f), glm::vec3(4.0f)};
  Random a(99);
  Random b(99);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(RandomPointInsideBox(*box, a), RandomPointInsideBox(*box, b));
}

class UnitEntityTest : public BattleTest {};

TEST_F(UnitEntityTest, AnEnemyRangedBossHasItsComponentsInOrder) {
  BulletBlueprint spit("spit");
  const SceneObject* look = Template("mob_spitter");
  UnitBlueprint::Fields fields = MobFields();
  fields.Bullet = &spit;
  fields.IsBoss = true;
  fields.IsHumanoid = true;
  fields.Prefab = {look};
  const UnitBlueprint* unit = AddUnit("spitter", fields);

  const Entity entity = unit->CreateEntity(_world, _sceneData, _random);

  // The optional parts come from the fields: Bullet adds RangeWeaponComponent, IsBoss and
  // IsHumanoid their own marks, and Prefab the view. A change in the order of adding fails here
  // even if the set is the same.
  const std::vector<ComponentTypeId> expected = {
      TypeIdOf<IsMobComponent>(),
      TypeIdOf<BattleAttackStats>(),
      TypeIdOf<MovementComponent>(),
      TypeIdOf<HealthBaseComponent>(),
      TypeIdOf<HealthCurrentComponent>(),
      TypeIdOf<BlueprintRefComponent<UnitBlueprint>>(),
      TypeIdOf<BattleActorTag>(),
      TypeIdOf<BattleOnly>(),
      TypeIdOf<AttackCooldown>(),
      TypeIdOf<RangeWeaponComponent>(),
      TypeIdOf<IsBossComponent>(),
      TypeIdOf<IsHumanoid>(),
      TypeIdOf<EnemyTag>(),
      TypeIdOf<PrefabViewComponent>(),
      TypeIdOf<Targetable>(),
  };
  // Compared before the reads below, because Get adds a component that is missing and would hide
  // the gap.
  EXPECT_EQ(_world.ComponentOrder(entity), expected);
  EXPECT_EQ(_world.Get<RangeWeaponComponent>(entity).MainBullet, &spit);
  EXPECT_EQ(_world.Get<BlueprintRefComponent<UnitBlueprint>>(entity).Blueprint, unit);
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldown>(entity).Cooldown, 1.0f);
  EXPECT_FLOAT_EQ(_world.Get<AttackCooldown>(entity).AttackSpeedMultiplier, 1.0f);
  // The damage statistics key units by their asset's name.
  EXPECT_EQ(_world.Get<BattleAttackStats>(entity).Source, "Asset_spitter");
}

TEST_F(UnitEntityTest, APlainPlayerUnitCarriesOnlyWhatItIs) {
  UnitBlueprint::Fields fields = MobFields();
  fields.Team = TeamId::Player;
  const UnitBlueprint* unit = AddUnit("soldier", fields);

  const Entity entity = unit->CreateEntity(_world, _sceneData, _random);

  // The ranged boss's list without the parts these fields leave out, and with PlayerTag in place
  // of EnemyTag. Targetable is there even without a view.
  const std::vector<ComponentTypeId> expected = {
      TypeIdOf<IsMobComponent>(),
      TypeIdOf<BattleAttackStats>(),
      TypeIdOf<MovementComponent>(),
      TypeIdOf<HealthBaseComponent>(),
      TypeIdOf<HealthCurrentComponent>(),
      TypeIdOf<BlueprintRefComponent<UnitBlueprint>>(),
      TypeIdOf<BattleActorTag>(),
      TypeIdOf<BattleOnly>(),
      TypeIdOf<AttackCooldown>(),
      TypeIdOf<PlayerTag>(),
      TypeIdOf<Targetable>(),
  };
  EXPECT_EQ(_world.ComponentOrder(entity), expected);
  // Without a look there is nothing to aim at.
  EXPECT_TRUE(_world.Get<Targetable>(entity).TargetableTransform.expired());
}

TEST_F(UnitEntityTest, TheViewComesFromThePoolUnderTheTeamsSpawnVolume) {
  UnitBlueprint::Fields enemyFields = MobFields();
  const SceneObject* look = Template("mob_walker");
  enemyFields.Prefab = {look};
  // Copied after Prefab is set, so both units share one look and with it one set of waiting
  // instances.
  UnitBlueprint::Fields playerFields = enemyFields;
  playerFields.Team = TeamId::Player;
  const UnitBlueprint* enemy = AddUnit("walker", enemyFields);
  const UnitBlueprint* player = AddUnit("soldier", playerFields);

  for (const auto& [unit, parent] : {std::pair{enemy, _spawn}, std::pair{player, _playerSpawn}}) {
    const Entity entity = unit->CreateEntity(_world, _sceneData, _random);
    PrefabView* view = _world.Get<PrefabViewComponent>(entity).ViewObject;
    ASSERT_NE(view, nullptr);
    SceneObject* object = view->Object();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Parent(), parent);
    EXPECT_NE(object->GetBehaviour<PoolMarker>(), nullptr);
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_EQ(view->GetEntity(), entity);
    EXPECT_EQ(_world.Get<Targetable>(entity).TargetableTransform.lock().get(), object);
    // Released, it goes back to the pool it came from, to be taken again.
    view->Destroy();
    EXPECT_FALSE(object->ActiveSelf());
    // One on both passes: the player's unit takes the instance the enemy's unit gave back, leaving
    // 0, and then returns it. A second instance made instead would leave 2 waiting. The reused
    // object has also had to move from the enemy's parent to the player's.
    EXPECT_EQ(_sceneData.Pool->WaitingCount(*look), 1u);
  }
}

TEST_F(UnitEntityTest, AnAnimatedViewIsLinkedToItsEntity) {
  auto look = SceneObject::Create("mob_walker");
  look->AddBehaviour<PrefabView>();
  look->AddBehaviour<CharacterAnimation>();
  look->SetActive(false);
  UnitBlueprint::Fields fields = MobFields();
  fields.Prefab = {look.get()};
  const UnitBlueprint* unit = AddUnit("walker", fields);

  const Entity entity = unit->CreateEntity(_world, _sceneData, _random);

  CharacterAnimation* animation = _world.Get<CharacterAnimationComponent>(entity).Animation;
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetEntity(), entity);
  EXPECT_EQ(animation->Object(), _world.Get<PrefabViewComponent>(entity).ViewObject->Object());
}

TEST_F(UnitEntityTest, AnAnimatedViewPlaysFromTheMomentTheUnitIsMade) {
  Time time;
  FrameLoop loop(time);
  Scheduler reactive(loop);
  AnimationSystem animation;
  animation.HookInto(loop);
  CharacterAnimationAttacher attacher({&reactive, &loop, &animation, &_sound});
  // Has to be in place before CreateEntity, since the behaviour and its animator are expected as
  // soon as that call returns.
  _sceneData.Animations = &attacher;
  UnitBlueprint::Fields fields = MobFields();
  auto look = SceneObject::Create("mob_walker");
  look->AddBehaviour<PrefabView>();
  look->AddBehaviour<CharacterAnimation>();
  look->SetActive(false);
  fields.Prefab = {look.get()};
  const UnitBlueprint* unit = AddUnit("walker", fields);

  const Entity entity = unit->CreateEntity(_world, _sceneData, _random);

  // Before it has attacked, been hit or died: walking is animated too.
  const CharacterAnimationBehaviour* behaviour =
      CharacterAnimationBehaviour::Of(_world.Get<CharacterAnimationComponent>(entity));
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->GetEntity(), entity);
  ASSERT_NE(behaviour->GetAnimator(), nullptr);
  EXPECT_EQ(animation.Animators(), std::vector<Animator*>{behaviour->GetAnimator()});
  loop.RunFrameWork(Time::FixedStep, Time::FixedStep);
  EXPECT_EQ(behaviour->GetAnimator()->CurrentStateName(), AnimatorStates::Move);
  // After one frame of one fixed step, the state has started at 0 and been advanced once, not
  // twice.
  EXPECT_NEAR(behaviour->GetAnimator()->StateTime(), Time::FixedStep, 1e-6);
  // The views go before the loop their behaviours are hooked into.
  _world.Get<PrefabViewComponent>(entity).ViewObject->Object()->Destroy();
}

TEST_F(UnitEntityTest, LooksAreDrawnFromTheGameGenerator) {
  UnitBlueprint::Fields fields = MobFields();
  fields.Prefab = {Template("look_a"), Template("look_b"), Template("look_c")};
  const UnitBlueprint* unit = AddUnit("walker", fields);

  // Each call has its own generator and passes it on in place of the fixture's, so the seed alone
  // may decide the looks. The units of the first call are still there when the second runs, and
  // the names must come out the same all the same.
  auto draw = [&](uint64_t seed) {
    Random random(seed);
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
      const Entity entity = unit->CreateEntity(_world, _sceneData, random);
      names.push_back(_world.Get<PrefabViewComponent>(entity).ViewObject->Object()->Name());
    }
    return names;
  };
  const std::vector<std::string> first = draw(5);
  EXPECT_EQ(first, draw(5));
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);
}

}  // namespace
}  // namespace bulwark
