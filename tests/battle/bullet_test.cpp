// Bullets: how a blueprint builds one, how a shooter fires it, how it flies straight or on an
// arc, what its hit does, and how a spent bullet lingers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/ballistic_move_system.h"
#include "battle/battle_effects.h"
#include "battle/battle_target_system.h"
#include "battle/bullet_destroy_system.h"
#include "battle/bullet_hit_system.h"
#include "battle/bullet_move_system.h"
#include "battle/character_animation_behaviour.h"
#include "battle/spell_command.h"
#include "battle/weapon_shoot_system.h"
#include "fight_test_support.h"
#include "frame/blueprint.h"
#include "frame/bullet_view.h"
#include "frame/scene_data.h"
#include "frame/weapon.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/transform.h"
#include "ui/ports/gui_port.h"

namespace bulwark {
namespace {

using fight_test::FightTest;

// Shared setup for the bullet tests: a scene with a pool, a recording sound and one SceneData that
// points at them. The helpers build a template, a blueprint from it and an entity from that. Each
// test then runs a system by hand on the entity and reads the components and views it leaves
// behind.
class BulletTest : public FightTest {
 protected:
  BulletTest() {
    // Only raw pointers to the two containers are kept, so the fixture relies on the scene to hold
    // them. Tests compare them with the parents of the views and effects they find.
    _towers = _scene.CreateObject("PlayerTowersContainer").get();
    _effects = _scene.CreateObject("BattleEffectsContainer").get();
    // SceneData is handed plain addresses of fixture members. Systems that take _sceneData must
    // therefore not outlive the fixture.
    _sceneData.Scene = &_scene;
    _sceneData.Pool = &_pool;
    _sceneData.Sound = &_sound;
    _sceneData.PlayerTowersContainer = _towers;
    _sceneData.BattleEffectsContainer = _effects;
  }

  // A bullet view template with a body and a trail, kept by the test.
  const SceneObject* BulletTemplate(bool withBulletView = true) {
    auto object = SceneObject::Create("bullet");
    object->AddBehaviour<PrefabView>();
    object->Collider = Collider{Collider::Shape::Sphere, glm::vec3(0), glm::vec3(1), 0.2f};
    auto body = object->CreateChild("Body");
    auto trail = object->CreateChild("Trail");
    // Without a BulletView the template still has a PrefabView, so a bullet made from it gets a
    // PrefabViewComponent but no BulletViewComponent. The build cases depend on that difference.
    if (withBulletView) {
      BulletView& view = object->AddBehaviour<BulletView>();
      view.BulletObject = body;
      view.Trail = trail;
    }
    // The caller gets a raw pointer and the blueprint stores one too. This shared pointer keeps
    // the template alive until the test ends.
    _templates.push_back(object);
    return object.get();
  }

  // Builds a blueprint that lives as long as the fixture. Bullets point back at their blueprint,
  // so its address must not change. The vector holds unique pointers, and it can grow without
  // moving the blueprints themselves.
  const BulletBlueprint& Blueprint(BulletBlueprint::Fields fields, const std::string& id = "bolt") {
    // A test that sets no prefab gets the full template, with body, trail and BulletView. To try
    // another view, set Prefab before calling.
    if (fields.Prefab == nullptr) fields.Prefab = BulletTemplate();
    _bullets.push_back(std::make_unique<BulletBlueprint>(id, std::move(fields)));
    return *_bullets.back();
  }

  // A bullet in flight from `from` towards `target`, as the weapon would leave it.
  Entity AddBullet(const BulletBlueprint& blueprint, const glm::vec3& from, Entity target,
                   float damage = 40.0f) {
    // The entity has to come first, because CreateEntity makes the view that is then put in place.
    // The target needs a view as well, since its position is read below.
    const Entity bullet = blueprint.CreateEntity(_world, _sceneData);
    ViewOf(bullet)->SetWorldPosition(from);
    Aim(bullet, target);
    // The aim point is a copy of where the target stands now. A test that moves the target
    // afterwards leaves the bullet's MovementTarget at the old spot.
    _world.Get<MovementTarget>(bullet).Position = ViewOf(target)->WorldPosition();
    _world.Get<ContainerDamageComponent>(bullet).DamageRequest = {damage, "hero"};
    return bullet;
  }

  // Gives a null entity when no bullet exists. With several bullets it returns whichever the
  // filter lists first, so it suits tests that fire once.
  Entity FirstBullet() { return _world.GetFilter(Include<Bullet>{}).First(); }

  float DamageOn(Entity target) {
    // TryGet is used because Get adds a missing component, and asking for the damage would then
    // create the very request being tested. No request reads as 0.
    const auto* request = _world.TryGet<MakeDamageRequest>(target);
    return request != nullptr ? request->Damage : 0.0f;
  }

  // Hangs a muzzle and a Weapon on the shooter's view and links them through WeaponViewComponent.
  // The origin is a world position, so it does not depend on where the shooter stands when this is
  // called. The shooter needs its view beforehand.
  Weapon& GiveWeapon(Entity shooter, const glm::vec3& origin) {
    SceneObject* view = ViewOf(shooter);
    auto muzzle = view->CreateChild("Muzzle");
    muzzle->SetWorldPosition(origin);
    Weapon& weapon = view->AddBehaviour<Weapon>();
    weapon.Origin = muzzle;
    _world.Get<WeaponViewComponent>(shooter).Weapon = &weapon;
    return weapon;
  }

  ObjectPool _pool{_scene};
  RecordingSound _sound;
  SceneData _sceneData;
  Physics _physics{_scene};
  // The fixed seed repeats the same draws on each run. The flight tests copy this generator to
  // work out in advance what the system will draw.
  Random _random{99};
  BattleTargetSystem _targets{_world};
  SceneObject* _towers = nullptr;
  SceneObject* _effects = nullptr;
  // Owners of the templates and blueprints that the helpers hand out as plain pointers and
  // references.
  std::vector<std::shared_ptr<SceneObject>> _templates;
  std::vector<std::unique_ptr<BulletBlueprint>> _bullets;
};

// --- Building

struct BuildCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the suite and
  // hold only letters, digits and underscores.
  std::string Name;
  BulletBlueprint::Fields Fields;
  bool WithBulletView;
  // Component types in the order they are expected on the entity. The comparison is exact, so an
  // extra, missing or swapped component fails the case.
  std::vector<ComponentTypeId> Expected;
};

// Type ids for the expected lists. They check which components are present and in what order,
// while the values inside are checked separately.
const ComponentTypeId kBullet = TypeIdOf<Bullet>();
const ComponentTypeId kBattleOnly = TypeIdOf<BattleOnly>();
const ComponentTypeId kMovement = TypeIdOf<MovementComponent>();
const ComponentTypeId kRef = TypeIdOf<BlueprintRefComponent<BulletBlueprint>>();
const ComponentTypeId kRadius = TypeIdOf<RadiusDamage>();
const ComponentTypeId kStun = TypeIdOf<StunHitEffect>();
const ComponentTypeId kKnock = TypeIdOf<KnockBackHitEffect>();
const ComponentTypeId kSlow = TypeIdOf<SlowHitEffect>();
const ComponentTypeId kBallistic = TypeIdOf<Ballistic>();
const ComponentTypeId kView = TypeIdOf<PrefabViewComponent>();
const ComponentTypeId kBulletView = TypeIdOf<BulletViewComponent>();
const ComponentTypeId kExplosion = TypeIdOf<BulletExplosionEffect>();

// Switches on the area, arc, stun, knock-back and slow, and names an explosion sound.
// ExplosionEffect stays unset because it is a plain pointer, and each test that needs one creates
// the object and keeps it alive itself.
BulletBlueprint::Fields Everything() {
  BulletBlueprint::Fields fields;
  fields.MoveComponent.Speed = 25.0f;
  fields.RadiusDamage = 3.0f;
  fields.BallisticMovement = true;
  fields.Stun = true;
  fields.StunDuration = 1.5f;
  fields.KnockBack = true;
  fields.KnockBackVelocity = 6.0f;
  fields.Slow = true;
  fields.SlowDuration = 2.0f;
  fields.SlowPercent = 40.0f;
  fields.ExplosionSound = "boom";
  fields.ExplosionVolume = 0.7f;
  return fields;
}

// A bullet with a speed and no effects unless a radius is passed. A radius above 0 gives it a
// RadiusDamage, while 0 or a negative one gives none.
BulletBlueprint::Fields Plain(float radius = 0.0f) {
  BulletBlueprint::Fields fields;
  fields.MoveComponent.Speed = 25.0f;
  fields.RadiusDamage = radius;
  return fields;
}

class BulletBuildTest : public BulletTest, public ::testing::WithParamInterface<BuildCase> {};

// Builds a bullet from the case's fields and compares the whole component list. It then checks the
// links: the bullet refers to its blueprint, the view refers to its entity, and the view hangs
// under the towers container.
TEST_P(BulletBuildTest, ComponentsComeInTheirOrder) {
  BulletBlueprint::Fields fields = GetParam().Fields;
  fields.Prefab = BulletTemplate(GetParam().WithBulletView);
  auto explosion = SceneObject::Create("explosion");
  // The sound decides here whether a case has an explosion. Only then is the object assigned, so
  // the cases without a sound expect no BulletExplosionEffect.
  if (!fields.ExplosionSound.empty()) fields.ExplosionEffect = explosion.get();
  const BulletBlueprint& blueprint = Blueprint(fields);

  const Entity bullet = blueprint.CreateEntity(_world, _sceneData);

  EXPECT_EQ(_world.ComponentOrder(bullet), GetParam().Expected);
  EXPECT_FLOAT_EQ(_world.Get<MovementComponent>(bullet).Speed, 25.0f);
  EXPECT_EQ(_world.Get<BlueprintRefComponent<BulletBlueprint>>(bullet).Blueprint, &blueprint);
  PrefabView* view = _world.Get<PrefabViewComponent>(bullet).ViewObject;
  EXPECT_EQ(view->GetEntity(), bullet);
  EXPECT_EQ(view->Object()->Parent(), _towers);
}

// The first case leaves the radius at 0 and the second sets it to -1. Neither may yield a
// RadiusDamage. The second also differs in having a BulletView, which adds one more component at
// the end of its list.
INSTANTIATE_TEST_SUITE_P(
    Blueprints, BulletBuildTest,
    ::testing::Values(
        BuildCase{"Plain", Plain(), false, {kBullet, kBattleOnly, kMovement, kRef, kView}},
        BuildCase{"NoAreaAtZeroRadius",
                  Plain(-1.0f),
                  true,
                  {kBullet, kBattleOnly, kMovement, kRef, kView, kBulletView}},
        BuildCase{"Everything",
                  Everything(),
                  true,
                  {kBullet, kBattleOnly, kMovement, kRef, kRadius, kStun, kKnock, kSlow, kBallistic,
                   kView, kBulletView, kExplosion}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(BulletTest, TheBlueprintsEffectsCarryItsNumbers) {
  auto explosion = SceneObject::Create("explosion");
  BulletBlueprint::Fields fields = Everything();
  fields.ExplosionEffect = explosion.get();
  const Entity bullet = Blueprint(fields).CreateEntity(_world, _sceneData);

  const RadiusDamage& radius = _world.Get<RadiusDamage>(bullet);
  EXPECT_FLOAT_EQ(radius.Radius, 3.0f);
  // The blueprint supplies only the radius. A bullet with an area of its own deals 100 percent and
  // is not centred on its main target.
  EXPECT_FLOAT_EQ(radius.DamagePercent, 100.0f);
  EXPECT_FALSE(radius.MainTargetHit);
  EXPECT_FLOAT_EQ(_world.Get<StunHitEffect>(bullet).Duration, 1.5f);
  EXPECT_FLOAT_EQ(_world.Get<KnockBackHitEffect>(bullet).Velocity, 6.0f);
  EXPECT_FLOAT_EQ(_world.Get<SlowHitEffect>(bullet).Duration, 2.0f);
  EXPECT_FLOAT_EQ(_world.Get<SlowHitEffect>(bullet).SlowPercent, 40.0f);
  const BulletExplosionEffect& effect = _world.Get<BulletExplosionEffect>(bullet);
  EXPECT_EQ(effect.Explosion, explosion.get());
  EXPECT_EQ(effect.AudioClip, "boom");
  EXPECT_FLOAT_EQ(effect.SoundVolume, 0.7f);
}

// A default SceneData has no pool. The blueprint does have a prefab, since the helper fills one
// in, yet the entity gets its battle components and neither of the view components.
TEST_F(BulletTest, WithoutAPoolABulletHasNoView) {
  const Entity bullet = Blueprint(Plain()).CreateEntity(_world, SceneData{});
  EXPECT_EQ(_world.ComponentOrder(bullet),
            (std::vector<ComponentTypeId>{kBullet, kBattleOnly, kMovement, kRef}));
}

// The radius can be changed through a const blueprint. This one starts at 0, which would give no
// area, so the 4 on the bullet can only come from SetRadius having been read when the entity was
// built.
TEST_F(BulletTest, SetRadiusChangesEveryLaterBullet) {
  const BulletBlueprint& blueprint = Blueprint(Plain());
  blueprint.SetRadius(4.0f);
  const Entity bullet = blueprint.CreateEntity(_world, _sceneData);
  EXPECT_FLOAT_EQ(_world.Get<RadiusDamage>(bullet).Radius, 4.0f);
}

// --- Firing

class WeaponShootTest : public BulletTest {
 protected:
  // The scene for each shot: hero at the origin, muzzle 2 above it, one mob 10 away along x and a
  // damage package of 9. Tests change only what they are about, and the expected positions follow
  // from these numbers.
  WeaponShootTest() {
    _hero = AddHero(glm::vec3(0.0f), 50.0f);
    _mob = AddMob({10, 0, 0});
    _weapon = &GiveWeapon(_hero, {0, 2, 0});
    Aim(_hero, _mob, 10.0f);
    _world.Get<ContainerDamageComponent>(_hero).DamageRequest = {9.0f, "hero"};
  }

  // Puts the firing request on the hero, runs the shoot system once and returns the bullet. The
  // request stays on the hero afterwards. After a second call in the same test the result could
  // still be the first bullet.
  Entity Fire(const BulletBlueprint& blueprint, bool bestRadiusTarget = false) {
    _world.Get<WeaponShoot>(_hero) = WeaponShoot{&blueprint, bestRadiusTarget};
    // Comes after the test has placed its units and before the system runs, so that searches
    // around an enemy work with the present positions.
    _physics.Invalidate();
    _shoot.Run();
    return FirstBullet();
  }

  WeaponShootSystem _shoot{_world, _targets, _physics, _sceneData};
  Entity _hero;
  Entity _mob;
  Weapon* _weapon = nullptr;
};

TEST_F(WeaponShootTest, TheBulletCarriesTheTargetTheAimPointAndThePackageFromTheMuzzle) {
  const Entity bullet = Fire(Blueprint(Plain()));

  ASSERT_FALSE(bullet.IsNull());
  EXPECT_EQ(_world.Get<BattleTarget>(bullet).TargetEntity, _mob);
  EXPECT_EQ(_world.Get<MovementTarget>(bullet).Position, glm::vec3(10, 0, 0));
  EXPECT_FLOAT_EQ(_world.Get<ContainerDamageComponent>(bullet).DamageRequest.Damage, 9.0f);
  EXPECT_EQ(_world.Get<ContainerDamageComponent>(bullet).DamageRequest.Source, "hero");
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(0, 2, 0));
  // Neither extra belongs to an ordinary shot: BallisticMovement comes with an arcing blueprint,
  // IgnoreRotation with a volley from above.
  EXPECT_FALSE(_world.Has<BallisticMovement>(bullet));
  EXPECT_FALSE(_world.Has<IgnoreRotation>(bullet));
}

struct EffectCase {
  std::string Name;
  // At 0 the bullet has no area of its own and the shooter's is expected on it.
  float BlueprintRadius;
  bool BlueprintSlows;
  RadiusDamage ExpectedRadius;
  float ExpectedSlowPercent;
};

class ShooterEffectTest : public WeaponShootTest,
                          public ::testing::WithParamInterface<EffectCase> {};

// The hero carries an area of 5 at 50 percent and a slow of 20 percent. A bullet without effects
// takes over both. One with its own radius of 2 and slow of 60 keeps them, so the shooter's values
// fill gaps and never overwrite.
TEST_P(ShooterEffectTest, TheShootersAreaAndSlowGoWithBulletsThatHaveNoneOfTheirOwn) {
  _world.Get<RadiusDamage>(_hero) = RadiusDamage{5.0f, 50.0f, true};  // an area-damage buff
  _world.Get<SlowHitEffect>(_hero) = SlowHitEffect{1.0f, 20.0f};
  BulletBlueprint::Fields fields = Plain(GetParam().BlueprintRadius);
  // The slow's numbers are filled in even when the flag is off. The first case still expects the
  // hero's 20 and not 60, so the flag alone decides whether the bullet has its own slow.
  fields.Slow = GetParam().BlueprintSlows;
  fields.SlowDuration = 3.0f;
  fields.SlowPercent = 60.0f;

  const Entity bullet = Fire(Blueprint(fields));

  const RadiusDamage& radius = _world.Get<RadiusDamage>(bullet);
  EXPECT_FLOAT_EQ(radius.Radius, GetParam().ExpectedRadius.Radius);
  EXPECT_FLOAT_EQ(radius.DamagePercent, GetParam().ExpectedRadius.DamagePercent);
  EXPECT_EQ(radius.MainTargetHit, GetParam().ExpectedRadius.MainTargetHit);
  EXPECT_FLOAT_EQ(_world.Get<SlowHitEffect>(bullet).SlowPercent, GetParam().ExpectedSlowPercent);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ShooterEffectTest,
    ::testing::Values(EffectCase{"BulletWithoutEffects", 0.0f, false, {5, 50, true}, 20.0f},
                      // Its own radius and its 100 %, whatever the hero's buff says.
                      EffectCase{"BulletWithItsOwn", 2.0f, true, {2, 100, false}, 60.0f}),
    [](const auto& info) { return info.param.Name; });

// With AlternativeFire running and FromAbove set, the muzzle is ignored and the bullet starts
// straight above the target.
TEST_F(WeaponShootTest, AVolleyFromAboveDropsFromThirtyUnitsOverTheTargetWithoutTurning) {
  _world.Replace(_hero, MakeTimer<AlternativeFire>(9999.0f));
  _world.Get<AlternativeFireStats>(_hero) = {0.5f, 170.0f, /*FromAbove=*/true};
  // The target is raised to y 1, so the expected height of 31 shows that the 30 units count from
  // the target and not from the ground.
  ViewOf(_mob)->SetWorldPosition({10, 1, 4});
  // Called for its side effect: Get adds a default RadiusDamage to the hero.
  _world.Get<RadiusDamage>(_hero);
  BulletBlueprint::Fields fields = Plain(3.0f);
  // A view that comes turned.
  auto turned = SceneObject::Create("turned bullet");
  turned->AddBehaviour<PrefabView>();
  // The template is turned a quarter about y, so the identity rotation expected below proves that
  // firing resets the view's rotation and does not inherit the prefab's.
  turned->Local.Rotation = EulerDegrees({0, 90, 0});
  fields.Prefab = turned.get();

  const Entity bullet = Fire(Blueprint(fields));

  ASSERT_TRUE(_world.Has<IgnoreRotation>(bullet));
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(10, 31, 4));
  EXPECT_EQ(ViewOf(bullet)->WorldRotation(), glm::quat(1, 0, 0, 0));
}

// The same volley with FromAbove off starts at the weapon's AbilityOrigin. The two origins differ,
// (0, 3, 1) against (0, 2, 0), so the result shows which one was used.
TEST_F(WeaponShootTest, AVolleyThatIsNotFromAboveLeavesTheAbilityOrigin) {
  auto abilityOrigin = ViewOf(_hero)->CreateChild("AbilityMuzzle");
  abilityOrigin->SetWorldPosition({0, 3, 1});
  _weapon->AbilityOrigin = abilityOrigin;
  _world.Replace(_hero, MakeTimer<AlternativeFire>(9999.0f));
  _world.Get<AlternativeFireStats>(_hero) = {0.5f, 170.0f, false};

  const Entity bullet = Fire(Blueprint(Plain(3.0f)));

  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(0, 3, 1));
}

TEST_F(WeaponShootTest, AnArcingBulletRemembersWhereItStartedAndHowFarItGoes) {
  BulletBlueprint::Fields fields = Plain();
  fields.BallisticMovement = true;

  const Entity bullet = Fire(Blueprint(fields));

  const BallisticMovement& flight = _world.Get<BallisticMovement>(bullet);
  EXPECT_FLOAT_EQ(flight.DistancePassed, 0.0f);
  EXPECT_EQ(flight.StartPosition, glm::vec3(0, 2, 0));
  // The distance is the full length from the muzzle to the aim point, height included: the root of
  // 104, about 10.2, and not the 10 along the ground.
  EXPECT_FLOAT_EQ(flight.TargetDistance, glm::length(glm::vec3(10, -2, 0)));
}

TEST_F(WeaponShootTest, TheVolleyAimsAtTheClusterRatherThanTheNearerLoneEnemy) {
  // The hero's own target is the lone mob at 10; the cluster stands further off.
  const Entity cluster = AddMob({30, 0, 0});
  AddMob({31, 0, 0});
  AddMob({30, 0, 1.5f});

  const Entity bullet = Fire(Blueprint(Plain(3.0f)), /*bestRadiusTarget=*/true);

  EXPECT_EQ(_world.Get<MovementTarget>(bullet).Position, ViewOf(cluster)->WorldPosition());
  // The bullet still belongs to the hero's target.
  EXPECT_EQ(_world.Get<BattleTarget>(bullet).TargetEntity, _mob);
}

// The same flag is set, but the blueprint's radius is 0. The pair at 30 and 31 is ignored and the
// bullet goes for the hero's own target at 10.
TEST_F(WeaponShootTest, ABestTargetOnlyCountsForAreaBullets) {
  AddMob({30, 0, 0});
  AddMob({31, 0, 0});
  const Entity bullet = Fire(Blueprint(Plain()), /*bestRadiusTarget=*/true);
  EXPECT_EQ(_world.Get<MovementTarget>(bullet).Position, glm::vec3(10, 0, 0));
}

TEST_F(WeaponShootTest, TheBestRadiusTargetKeepsTheEarlierEnemyOnATie) {
  AddMob({40, 0, 0});
  // This test calls the search directly and not through Fire, so it has to refresh the physics
  // itself.
  _physics.Invalidate();
  // Each enemy has only its own collider around it.
  EXPECT_EQ(_shoot.GetBestRadiusTarget(1.0f).get(), ViewOf(_mob));
}

// Losing its health component is enough to take the mob out of the search, although its entity and
// view are still there. The result is then null, which callers must expect.
TEST_F(WeaponShootTest, WithoutEnemiesThereIsNoBestRadiusTarget) {
  _world.Del<HealthCurrentComponent>(_mob);
  EXPECT_EQ(_shoot.GetBestRadiusTarget(3.0f), nullptr);
}

TEST_F(WeaponShootTest, AShotWithNothingToAimAtLeavesNoBullet) {
  // Only the view is destroyed. The hero still has its target entity, but there is no position
  // left to aim at, and no Bullet entity may remain after the run.
  ViewOf(_mob)->Destroy();
  EXPECT_TRUE(Fire(Blueprint(Plain())).IsNull());
}

TEST_F(WeaponShootTest, AShooterWithoutAWeaponFiresFromItsOwnPlace) {
  // The Weapon still hangs on the hero's view. Without the component that points to it, the shot
  // starts from the position of the view itself.
  _world.Del<WeaponViewComponent>(_hero);
  ViewOf(_hero)->SetWorldPosition({1, 0, 1});
  const Entity bullet = Fire(Blueprint(Plain()));
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(1, 0, 1));
}

// --- Arcing flight

class BallisticTest : public BulletTest {
 protected:
  // Sets up an arc by hand in the state the shoot system would leave: nothing flown yet, the
  // start, and the straight distance to the target. The bullet gets no BattleTarget and no damage,
  // because the flight needs neither.
  Entity AddArc(const glm::vec3& start, const glm::vec3& target, float speed) {
    BulletBlueprint::Fields fields = Plain();
    fields.MoveComponent.Speed = speed;
    fields.BallisticMovement = true;
    const Entity bullet = Blueprint(fields).CreateEntity(_world, _sceneData);
    ViewOf(bullet)->SetWorldPosition(start);
    _world.Get<MovementTarget>(bullet).Position = target;
    _world.Get<BallisticMovement>(bullet) =
        BallisticMovement{0.0f, start, glm::distance(start, target)};
    return bullet;
  }

  BallisticMoveSystem _ballistic{_world, _time};
};

// The height is distance / 40 * 20, without a limit at either of the tested ends: 10 flown gives 5
// and 0 gives 0.
TEST(BallisticHeightTest, TheArcsHeightGrowsByTwentyForEveryFortyFlown) {
  EXPECT_FLOAT_EQ(BallisticMoveSystem::GetMaxHeight(40.0f), 20.0f);
  EXPECT_FLOAT_EQ(BallisticMoveSystem::GetMaxHeight(10.0f), 5.0f);
  EXPECT_FLOAT_EQ(BallisticMoveSystem::GetMaxHeight(0.0f), 0.0f);
}

struct ArcCase {
  std::string Name;
  // Share of the whole distance the bullet has covered once the tested step is done, from 0 at the
  // start to 1 on the target.
  float Progress;
};

class ArcPositionTest : public BallisticTest, public ::testing::WithParamInterface<ArcCase> {};

// Checks one step against a quadratic curve worked out here. The distance is about 30.9, so the
// control point lies about 15.4 up at x 11 and z -1. Halfway, x is 0.25 * 3 + 0.5 * 11 + 0.25 * 30
// = 13.75, where a control point in the middle would give 16.5.
TEST_P(ArcPositionTest, TheBulletFollowsTheCurveWhoseControlPointIsAThirdOfTheSum) {
  const glm::vec3 start(3, 1, 6);
  const glm::vec3 target(30, 1, -9);
  const float speed = 60.0f;  // one unit per step
  const Entity bullet = AddArc(start, target, speed);
  BallisticMovement& flight = _world.Get<BallisticMovement>(bullet);
  const float distance = flight.TargetDistance;
  // The step itself adds one unit, so the bullet starts one unit short of the progress under test.
  flight.DistancePassed = GetParam().Progress * distance - 1.0f;

  _ballistic.Run();

  const float h = distance / 40.0f * 20.0f;
  // Not the midpoint: x and z of the control point are a third of the sum of the end points'.
  const glm::vec3 control((3.0f + 30.0f) / 3.0f, 1.0f + h, (6.0f - 9.0f) / 3.0f);
  const float t = GetParam().Progress;
  const glm::vec3 expected = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * control + t * t * target;
  const glm::vec3 actual = ViewOf(bullet)->WorldPosition();
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Progress, ArcPositionTest,
                         ::testing::Values(ArcCase{"Quarter", 0.25f}, ArcCase{"Half", 0.5f},
                                           ArcCase{"End", 1.0f}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(BallisticTest, AFortyUnitShotRisesOnAnArcWhoseControlPointIsTwentyUp) {
  const Entity bullet = AddArc({0, 0, 0}, {40, 0, 0}, 40.0f);
  float highest = 0.0f;
  int steps = 0;
  // The limit of 200 keeps the loop from running on if the hit never comes. The assertion after it
  // tells an arrival from giving up.
  while (!_world.Has<BulletHit>(bullet) && steps < 200) {
    _ballistic.Run();
    highest = std::max(highest, ViewOf(bullet)->WorldPosition().y);
    ++steps;
  }
  ASSERT_TRUE(_world.Has<BulletHit>(bullet));
  // 40 units at 40 per second: 60 steps to cover them, the 61st may pass the end, the hit follows.
  EXPECT_GE(steps, 61);
  EXPECT_LE(steps, 62);
  // A quadratic curve reaches half the height of its control point.
  EXPECT_NEAR(highest, 10.0f, 0.01f);
}

// The system compares the progress left by the step before, prior to moving, and asks for more
// than 1. Progress therefore runs 1, 2 and then the hit on the third step.
TEST_F(BallisticTest, TheHitComesTheStepAfterTheProgressPassesOne) {
  const Entity bullet = AddArc({0, 0, 0}, {1, 0, 0}, 60.0f);  // one unit per step
  _ballistic.Run();                                           // progress 1: on the target
  EXPECT_FALSE(_world.Has<BulletHit>(bullet));
  EXPECT_NEAR(ViewOf(bullet)->WorldPosition().x, 1.0f, 1e-5f);
  _ballistic.Run();  // exactly 1 is not past it: one more move, to progress 2
  EXPECT_FALSE(_world.Has<BulletHit>(bullet));
  _ballistic.Run();
  EXPECT_TRUE(_world.Has<BulletHit>(bullet));
}

// The distance is 0 here, so dividing by it would give no usable progress. The bullet must hit on
// its first step and stay exactly where it is.
TEST_F(BallisticTest, AShotFiredFromItsOwnAimPointHitsAtOnce) {
  const Entity bullet = AddArc({2, 0, 2}, {2, 0, 2}, 40.0f);
  _ballistic.Run();
  EXPECT_TRUE(_world.Has<BulletHit>(bullet));
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(2, 0, 2));
}

// --- Straight flight

class StraightFlightTest : public BulletTest {
 protected:
  // Leaves out the SpreadComponent, so the move system draws it on the first step. A test that
  // wants a known spread sets the component before running.
  Entity AddStraight(const glm::vec3& from, const glm::vec3& aim, float speed) {
    BulletBlueprint::Fields fields = Plain();
    fields.MoveComponent.Speed = speed;
    const Entity bullet = Blueprint(fields).CreateEntity(_world, _sceneData);
    ViewOf(bullet)->SetWorldPosition(from);
    _world.Get<MovementTarget>(bullet).Position = aim;
    return bullet;
  }

  BulletMoveSystem _move{_world, _time, _random};
};

TEST_F(StraightFlightTest, TheSpreadIsDrawnOnceAndTheJitterEveryStep) {
  const Entity bullet = AddStraight({0, 0, 0}, {100, 0, 0}, 6.0f);
  // Copied before the system runs, so both generators start in the same state. The draws below
  // must keep the system's order and ranges: spread x, y and z, then the jitter.
  Random predicted(_random);
  const float x = predicted.Range(-0.1f, 0.1f);
  const float y = predicted.Range(-1.0f, 1.0f);
  const float z = predicted.Range(-0.5f, 0.5f);
  const float jitter = predicted.Range(-1.0f, 1.0f);

  _move.Run();

  EXPECT_EQ(_world.Get<SpreadComponent>(bullet).Spread, glm::vec3(x, y, z));
  // One step of 6 units per second towards the aim point, 2 above the target plus spread and
  // jitter.
  const glm::vec3 aim(100 + x, 2 + y + jitter, z);
  // The bullet starts at the origin, so the aim point is also its direction. One step at speed 6
  // covers 6 / 60 = 0.1 units.
  const glm::vec3 expected = glm::normalize(aim) * (6.0f * Time::FixedStep);
  const glm::vec3 actual = ViewOf(bullet)->WorldPosition();
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
  // It faces where it flies.
  const glm::vec3 forward = ViewOf(bullet)->Forward();
  const glm::vec3 ahead = glm::normalize(aim - actual);
  EXPECT_NEAR(glm::dot(forward, ahead), 1.0f, 1e-4f);

  predicted.Range(-1.0f, 1.0f);  // the second step's jitter
  _move.Run();
  EXPECT_EQ(_world.Get<SpreadComponent>(bullet).Spread, glm::vec3(x, y, z));
  // Comparing the next raw number shows that both generators have used up equally many draws. A
  // spread drawn again in the second step would put them out of line.
  EXPECT_EQ(_random.NextUInt(), predicted.NextUInt()) << "one draw per step after the first";
}

// With speed 0 and no spread, the distance to the aim point is exactly the size of the jitter. The
// threshold is compared with the square of it.
TEST_F(StraightFlightTest, ABulletArrivesWithinTheSquaredThresholdOfTheJitteredAimPoint) {
  // Bullets that do not move, each sitting exactly 2 above its aim point, without spread: each
  // arrives when its own jitter this step is small enough.
  std::vector<Entity> bullets;
  for (int i = 0; i < 40; ++i) {
    const Entity bullet = AddStraight({0, 2, 0}, {0, 0, 0}, 0.0f);
    // A spread that is already there is not drawn again. Each bullet then uses up a single number,
    // its jitter, which keeps the prediction below in step.
    _world.Get<SpreadComponent>(bullet).Spread = glm::vec3(0.0f);
    bullets.push_back(bullet);
  }
  Random predicted(_random);
  std::vector<bool> expected;
  for (size_t i = 0; i < bullets.size(); ++i) {
    // One draw per bullet in the order of creation, which assumes the system visits them in that
    // order.
    const float jitter = predicted.Range(-1.0f, 1.0f);
    expected.push_back(jitter * jitter < BulletMoveSystem::Threshold);
  }

  _move.Run();

  std::vector<bool> arrived;
  for (Entity bullet : bullets)
    arrived.push_back(_world.Has<BulletHit>(bullet));
  EXPECT_EQ(arrived, expected);
  // Makes sure the sample holds both arrivals and misses. If all forty came out alike, the
  // comparison above would say little about the threshold.
  EXPECT_NE(std::count(expected.begin(), expected.end(), true), 0);
  EXPECT_NE(std::count(expected.begin(), expected.end(), false), 0);
}

TEST_F(StraightFlightTest, ABulletThatIgnoresRotationKeepsItsOwn) {
  const Entity bullet = AddStraight({0, 30, 0}, {0, 0, 0}, 6.0f);
  _world.Get<IgnoreRotation>(bullet);
  _move.Run();
  EXPECT_EQ(ViewOf(bullet)->WorldRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_LT(ViewOf(bullet)->WorldPosition().y, 30.0f);
}

// Having a BallisticMovement takes the bullet out of the straight flight altogether: it does not
// move, and no spread is drawn for it.
TEST_F(StraightFlightTest, ArcingBulletsAreLeftToTheirOwnFlight) {
  const Entity bullet = AddStraight({0, 0, 0}, {10, 0, 0}, 6.0f);
  _world.Get<BallisticMovement>(bullet);
  _move.Run();
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(0.0f));
  EXPECT_FALSE(_world.Has<SpreadComponent>(bullet));
}

// --- Hits

class BulletHitTest : public BulletTest {
 protected:
  // An animated mob with a navigation agent, as knock-backs need.
  NavMeshAgent* Pushable(Entity mob) {
    NavMeshAgent* agent = AddAgent(mob);
    // The agent alone is not enough for a push. The hit system also wants the
    // CharacterAnimationComponent, as the test of a unit without an animation shows.
    CharacterAnimation& animation = ViewOf(mob)->AddBehaviour<CharacterAnimation>();
    animation.Initialize(mob);
    _world.Get<CharacterAnimationComponent>(mob).Animation = &animation;
    CharacterAnimationBehaviour::Attach(animation, CharacterAnimationServices{});
    return agent;
  }

  // Runs one step of hits. The physics is refreshed first because tests place and move units right
  // up to this call, and area hits search by position.
  void Hit() {
    _physics.Invalidate();
    _hit.Run();
  }

  // Marks the bullet as arrived.
  Entity Arrived(Entity bullet) {
    // Get adds the component when it is missing, so the call itself sets the mark and its result
    // is not needed.
    _world.Get<BulletHit>(bullet);
    return bullet;
  }

  // Built without the optional BattleEffects, so hits made through this system draw no ring. The
  // ring test makes its own system for that.
  BulletHitSystem _hit{_world, _physics, _sceneData};
};

TEST_F(BulletHitTest, APlainBulletHitsItsTargetWhereverItWalked) {
  const Entity mob = AddMob({10, 0, 0});
  const Entity bullet = Arrived(AddBullet(Blueprint(Plain()), {10, 2, 0}, mob, 40.0f));
  // The mob leaves after the bullet has landed at its old place. A bullet without an area follows
  // the target entity and not the position, so the full 40 still arrives.
  ViewOf(mob)->SetWorldPosition({0, 0, 15});

  Hit();

  EXPECT_FLOAT_EQ(DamageOn(mob), 40.0f);
  EXPECT_EQ(_world.Get<MakeDamageRequest>(mob).Source, "hero");
  EXPECT_TRUE(_world.Has<TakeDamageAnimationEvent>(mob));
  // Both are removed by the hit. Without BattleTarget the bullet cannot hurt anyone again, and the
  // missing MovementTarget is what the destroy system takes as spent.
  EXPECT_FALSE(_world.Has<BattleTarget>(bullet));
  EXPECT_FALSE(_world.Has<MovementTarget>(bullet));
}

TEST_F(BulletHitTest, ATargetThatDiedInFlightTakesNothing) {
  BulletBlueprint::Fields fields = Plain();
  fields.Slow = true;
  fields.SlowPercent = 50.0f;
  fields.SlowDuration = 1.0f;
  const Entity mob = AddMob({10, 0, 0});
  const Entity bullet = Arrived(AddBullet(Blueprint(fields), {10, 2, 0}, mob));
  _world.Destroy(mob);

  Hit();

  EXPECT_FALSE(_world.Has<BattleTarget>(bullet));
  // The mob's entity is gone and cannot be asked, so the whole world is searched for damage or a
  // slow that might have landed anywhere.
  EXPECT_EQ(_world.GetFilter(Include<MakeDamageRequest>{}).Count(), 0u);
  EXPECT_EQ(_world.GetFilter(Include<Slowed>{}).Count(), 0u);
}

// An entity holds one MakeDamageRequest, and each hit overwrites it. The result is 15, not 40 + 15
// = 55, so two hits in one step do not add up.
TEST_F(BulletHitTest, OfTwoBulletsOnOneMobInAStepOnlyTheLastCounts) {
  const Entity mob = AddMob({10, 0, 0});
  Arrived(AddBullet(Blueprint(Plain()), {10, 2, 0}, mob, 40.0f));
  Arrived(AddBullet(Blueprint(Plain()), {10, 2, 0}, mob, 15.0f));
  Hit();
  EXPECT_FLOAT_EQ(DamageOn(mob), 15.0f);
}

// The later request wins even when it is smaller: 5 replaces 7, and the source changes with it.
TEST_F(BulletHitTest, ABulletReplacesTheMeleeBlowOfTheSameStep) {
  const Entity mob = AddMob({10, 0, 0});
  _world.Get<MakeDamageRequest>(mob) = MakeDamageRequest{7.0f, "sword"};
  Arrived(AddBullet(Blueprint(Plain()), {10, 2, 0}, mob, 5.0f));
  Hit();
  EXPECT_FLOAT_EQ(DamageOn(mob), 5.0f);
  EXPECT_EQ(_world.Get<MakeDamageRequest>(mob).Source, "hero");
}

TEST_F(BulletHitTest, ACriticalShotStaysCriticalOnEveryoneItHits) {
  const Entity target = AddMob({10, 0, 0});
  const Entity side = AddMob({12, 0, 0});
  const Entity bullet = AddBullet(Blueprint(Plain()), {7, 0, 0}, target, 40.0f);
  _world.Get<ContainerDamageComponent>(bullet).DamageRequest.Critical = true;
  // Set on the entity and not through the blueprint, because a blueprint's own area comes with 100
  // percent and no main-target hit.
  _world.Get<RadiusDamage>(bullet) = RadiusDamage{3.0f, 50.0f, true};
  Arrived(bullet);

  Hit();

  EXPECT_TRUE(_world.Get<MakeDamageRequest>(target).Critical);
  EXPECT_TRUE(_world.Get<MakeDamageRequest>(side).Critical);
  // The side mob stands 2 from the target, inside the radius of 3, and takes 50 percent of 40.
  EXPECT_FLOAT_EQ(DamageOn(side), 20.0f);
}

struct AreaCase {
  std::string Name;
  bool MainTargetHit;
  // Damage on the target, a mob 2 to its side, one 2.5 behind it, one 5 off and a summon.
  std::vector<float> Expected;
};

class AreaDamageTest : public BulletHitTest, public ::testing::WithParamInterface<AreaCase> {};

// MainTargetHit moves the centre of the blast. Around the target at x 10, the mobs 2 and 2.5 away
// are inside the radius of 3 and the one 5 away is not. Around the bullet at x 7, only the target
// itself is reached, and it gets the area's 50 percent. The summon, 1 from the target, is spared.
TEST_P(AreaDamageTest, TheTargetTakesAllOrHalfAndTheEnemiesAroundHalf) {
  const Entity target = AddMob({10, 0, 0});
  const Entity side = AddMob({12, 0, 0});
  const Entity behind = AddMob({10, 0, 2.5f});
  const Entity far = AddMob({15, 0, 0});
  const Entity summon = AddSummon({11, 0, 0});
  BulletBlueprint::Fields fields = Plain();
  const Entity bullet = AddBullet(Blueprint(fields), {7, 0, 0}, target, 40.0f);
  _world.Get<RadiusDamage>(bullet) = RadiusDamage{3.0f, 50.0f, GetParam().MainTargetHit};
  Arrived(bullet);

  Hit();

  std::vector<float> dealt;
  // The order must match that of the Expected lists.
  for (Entity e : {target, side, behind, far, summon})
    dealt.push_back(DamageOn(e));
  EXPECT_EQ(dealt, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, AreaDamageTest,
    ::testing::Values(
        // Around the target: it takes 100 %, the two within 3 of it 50 %.
        AreaCase{"MainTargetHit", true, {40, 20, 20, 0, 0}},
        // Around where the bullet landed, 3 short of the target: only the target, at 50 %.
        AreaCase{"AroundTheBullet", false, {20, 0, 0, 0, 0}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(BulletHitTest, AnAreaBulletWhoseTargetIsGoneStillHitsAroundItself) {
  const Entity target = AddMob({10, 0, 0});
  const Entity near = AddMob({7, 0, 1});
  const Entity bullet = AddBullet(Blueprint(Plain()), {7, 0, 0}, target, 40.0f);
  _world.Get<RadiusDamage>(bullet) = RadiusDamage{2.0f, 50.0f, true};
  Arrived(bullet);
  // Destroyed only now, because AddBullet reads the target's view. With no target to centre on,
  // the blast falls back to the bullet's own place, where the other mob stands 1 away.
  _world.Destroy(target);

  Hit();

  EXPECT_FLOAT_EQ(DamageOn(near), 20.0f);
}

struct SlowCase {
  std::string Name;
  bool Boss;
  float Percent;
  // Expected share of the speed that is left: 1 - percent / 100, so 40 percent leaves 0.6.
  float Multiplier;
};

class SlowHitTest : public BulletHitTest, public ::testing::WithParamInterface<SlowCase> {};

// A boss loses at most 10 percent: 40 is cut to 10 and leaves 0.9, while 5 is under the cap and
// leaves 0.95. For others the loss stops at the whole speed, so 150 leaves 0 and not -0.5. The
// duration is the same for bosses.
TEST_P(SlowHitTest, ASlowTakesItsShareOfTheSpeedAndBossesAtMostATenth) {
  const Entity mob = AddMob({10, 0, 0}, GetParam().Boss);
  BulletBlueprint::Fields fields = Plain();
  fields.Slow = true;
  fields.SlowDuration = 2.0f;
  fields.SlowPercent = GetParam().Percent;
  Arrived(AddBullet(Blueprint(fields), {10, 2, 0}, mob));

  Hit();

  ASSERT_TRUE(_world.Has<Slowed>(mob));
  EXPECT_FLOAT_EQ(_world.Get<Slowed>(mob).Multiplier, GetParam().Multiplier);
  EXPECT_FLOAT_EQ(_world.Get<Slowed>(mob).Timer.Duration(), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Slows, SlowHitTest,
                         ::testing::Values(SlowCase{"Mob", false, 40.0f, 0.6f},
                                           SlowCase{"Boss", true, 40.0f, 0.9f},
                                           SlowCase{"BossLightly", true, 5.0f, 0.95f},
                                           // More than the whole speed would walk it backwards.
                                           SlowCase{"MobPastStandstill", false, 150.0f, 0.0f}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(BulletHitTest, ASecondSlowRestartsTheCountdown) {
  const Entity mob = AddMob({10, 0, 0});
  BulletBlueprint::Fields fields = Plain();
  fields.Slow = true;
  fields.SlowDuration = 2.0f;
  fields.SlowPercent = 40.0f;
  const BulletBlueprint& blueprint = Blueprint(fields);
  Arrived(AddBullet(blueprint, {10, 2, 0}, mob));
  Hit();
  SimpleTimer first = _world.Get<Slowed>(mob).Timer;
  // Ticked to 0.5 seconds left. The second hit must install a timer with a countdown of its own at
  // the full 2 seconds, and not carry on with this one.
  first.Tick(1.5f);

  Arrived(AddBullet(blueprint, {10, 2, 0}, mob));
  Hit();

  const SimpleTimer& second = _world.Get<Slowed>(mob).Timer;
  EXPECT_FALSE(second.SharesCountdownWith(first));
  EXPECT_FLOAT_EQ(second.RemainSec(), 2.0f);
}

TEST_F(BulletHitTest, AStunningBulletStunsForItsDuration) {
  const Entity mob = AddMob({10, 0, 0});
  BulletBlueprint::Fields fields = Plain();
  fields.Stun = true;
  fields.StunDuration = 1.5f;
  Arrived(AddBullet(Blueprint(fields), {10, 2, 0}, mob));

  Hit();

  ASSERT_TRUE(_world.Has<Stunned>(mob));
  EXPECT_FLOAT_EQ(_world.Get<Stunned>(mob).Timer.RemainSec(), 1.5f);
}

// The battle runs along z: the wall stands across it at z 0 and the mobs come from beyond.
struct KnockCase {
  std::string Name;
  glm::vec3 BulletAt;  // the target stands at (10, 0, 0)
  // Expected push velocity. The test compares only x and z, and y is listed just to show the whole
  // vector.
  glm::vec3 Expected;
};

class KnockBackTest : public BulletHitTest, public ::testing::WithParamInterface<KnockCase> {};

// The push has the blueprint's velocity along the line from bullet to target, and a negative z has
// its sign turned. From (10, 4, 3) the line is (0, -4, -3), already 5 long, and becomes (0, -4,
// 3). With the bullet right on the target there is no direction, and the push goes along +z.
TEST_P(KnockBackTest, APushGoesFromTheBulletToTheTargetButNeverTowardsTheWall) {
  const Entity mob = AddMob({10, 0, 0});
  NavMeshAgent* agent = Pushable(mob);
  BulletBlueprint::Fields fields = Plain();
  fields.KnockBack = true;
  fields.KnockBackVelocity = 5.0f;
  Arrived(AddBullet(Blueprint(fields), GetParam().BulletAt, mob));

  Hit();

  const glm::vec3 push = agent->KnockBackVelocity();
  EXPECT_NEAR(push.x, GetParam().Expected.x, 1e-4f);
  EXPECT_NEAR(push.z, GetParam().Expected.z, 1e-4f);
  EXPECT_GE(push.z, 0.0f) << "never towards the wall";
  // The agent stops steering the unit's facing while it is being pushed.
  EXPECT_FALSE(agent->UpdateRotation);
}

INSTANTIATE_TEST_SUITE_P(Sides, KnockBackTest,
                         ::testing::Values(KnockCase{"FromTheWallSide", {10, 0, -3}, {0, 0, 5}},
                                           KnockCase{"FromBeyond", {10, 0, 2}, {0, 0, 5}},
                                           KnockCase{"FromAboveBeyond", {10, 4, 3}, {0, -4, 3}},
                                           KnockCase{"FromTheSide", {7, 0, 0}, {5, 0, 0}},
                                           KnockCase{"FromRightOnIt", {10, 0, 0}, {0, 0, 5}}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(BulletHitTest, AUnitWithoutAnAnimationIsNotPushed) {
  const Entity mob = AddMob({10, 0, 0});
  NavMeshAgent* agent = AddAgent(mob);
  BulletBlueprint::Fields fields = Plain();
  fields.KnockBack = true;
  fields.KnockBackVelocity = 5.0f;
  Arrived(AddBullet(Blueprint(fields), {7, 0, 0}, mob));

  Hit();

  // Only the push is dropped. The damage of the same hit still goes through.
  EXPECT_EQ(agent->KnockBackVelocity(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(DamageOn(mob), 40.0f);
}

TEST_F(BulletHitTest, AnAreaHitShowsARingOfItsRadiusWhereTheDamageWasDealt) {
  BattleEffects marks(_effects);
  // A separate system that is given the marks. It is run directly further down, since the Hit
  // helper would use the fixture's system, which has none.
  BulletHitSystem hit{_world, _physics, _sceneData, &marks};
  const Entity target = AddMob({10, 0, 0});
  const Entity bullet = AddBullet(Blueprint(Plain()), {7, 0, 0}, target, 40.0f);
  _world.Get<RadiusDamage>(bullet) = RadiusDamage{3.5f, 50.0f, true};
  Arrived(bullet);
  // The main target walked on; the blast centres on it, and so does the ring.
  ViewOf(target)->SetWorldPosition({11, 0, 2});
  // A second bullet without an area lands in the same step on a mob of its own, so a single ring
  // shows that only the area hit drew one.
  const Entity plain = Arrived(AddBullet(Blueprint(Plain()), {7, 0, 0}, AddMob({-10, 0, 0})));
  (void)plain;

  _physics.Invalidate();
  hit.Run();

  const std::vector<BattleEffects::Shown> shown = marks.ShownEffects();
  ASSERT_EQ(shown.size(), 1u) << "a bullet without an area shows no ring";
  EXPECT_EQ(shown[0].Type, BattleEffects::Kind::Blast);
  EXPECT_FLOAT_EQ(BattleEffects::RingRadius(*shown[0].Object), 3.5f);
  const glm::vec3 centre = shown[0].Object->WorldPosition();
  EXPECT_FLOAT_EQ(centre.x, 11.0f);
  EXPECT_FLOAT_EQ(centre.z, 2.0f);
  EXPECT_EQ(shown[0].Object->Parent(), _effects) << "among the battle's effects";
}

TEST_F(BulletHitTest, TheExplosionAppearsWhereTheBulletLandedWithItsSound) {
  auto explosion = SceneObject::Create("explosion");
  BulletBlueprint::Fields fields = Plain();
  fields.ExplosionEffect = explosion.get();
  fields.ExplosionSound = "boom";
  fields.ExplosionVolume = 0.7f;
  const Entity mob = AddMob({10, 0, 0});
  Arrived(AddBullet(Blueprint(fields), {9, 1, 0}, mob));

  Hit();

  ASSERT_EQ(_effects->ChildCount(), 1u);
  // The explosion takes the bullet's position, (9, 1, 0), and not that of the mob at (10, 0, 0).
  // It is the only child here because this system draws no rings.
  EXPECT_EQ(_effects->Child(0)->WorldPosition(), glm::vec3(9, 1, 0));
  EXPECT_EQ(_sound.EffectClips, (std::vector<RecordingSound::EffectClip>{{"boom", 0.7f}}));
}

// --- Spent bullets

class BulletDestroyTest : public BulletTest {
 protected:
  BulletDestroySystem _destroy{_world};
};

TEST_F(BulletDestroyTest, ASpentBulletLingersHiddenInPlaceForItsDeathTime) {
  BulletBlueprint::Fields fields = Plain();
  fields.DeathTime = 2.5f;
  const Entity mob = AddMob({10, 0, 0});
  const Entity bullet = AddBullet(Blueprint(fields), {9, 1, 0}, mob);
  // Fetched before the run, because the system removes the BulletViewComponent while the view
  // itself lives on.
  BulletView* view = _world.Get<BulletViewComponent>(bullet).ViewObject;
  // Taking away the MovementTarget is how a bullet becomes spent. The hit system does the same
  // when a bullet lands.
  _world.Del<MovementTarget>(bullet);

  _destroy.Run();

  ASSERT_TRUE(_world.Has<DeathTimer>(bullet));
  EXPECT_FLOAT_EQ(_world.Get<DeathTimer>(bullet).Timer.Duration(), 2.5f);
  EXPECT_FALSE(_world.Has<BulletViewComponent>(bullet));
  EXPECT_TRUE(view->IsSpent());
  EXPECT_FALSE(view->BulletObject.lock()->ActiveSelf());
  EXPECT_FALSE(view->Trail.lock()->ActiveSelf());
  // Only the body and the trail are switched off. The root stays active and in place until the
  // timer has run out.
  EXPECT_TRUE(ViewOf(bullet)->ActiveInHierarchy());
  EXPECT_EQ(ViewOf(bullet)->WorldPosition(), glm::vec3(9, 1, 0));

  // Lingering, it is not given a fresh timer.
  _world.Get<DeathTimer>(bullet).Timer.Tick(1.0f);
  _destroy.Run();
  EXPECT_FLOAT_EQ(_world.Get<DeathTimer>(bullet).Timer.RemainSec(), 1.5f);
}

// The orphan has neither a MovementTarget nor a blueprint to read a death time from, so it counts
// as spent and gets the default of 1 second. The other bullet still has its MovementTarget and is
// left alone.
TEST_F(BulletDestroyTest, ABulletWithoutABlueprintLingersOneSecondAndFlyingOnesNone) {
  const Entity orphan = _world.NewEntity();
  _world.Get<Bullet>(orphan);
  const Entity mob = AddMob({10, 0, 0});
  const Entity flying = AddBullet(Blueprint(Plain()), {0, 0, 0}, mob);

  _destroy.Run();

  EXPECT_FLOAT_EQ(_world.Get<DeathTimer>(orphan).Timer.Duration(), 1.0f);
  EXPECT_FALSE(_world.Has<DeathTimer>(flying));
}

TEST_F(BulletDestroyTest, APooledBulletViewShowsItsBodyAgainOnItsNextFlight) {
  const BulletBlueprint& blueprint = Blueprint(Plain());
  const Entity mob = AddMob({10, 0, 0});
  const Entity bullet = AddBullet(blueprint, {0, 0, 0}, mob);
  BulletView* view = _world.Get<BulletViewComponent>(bullet).ViewObject;
  _world.Del<MovementTarget>(bullet);
  _destroy.Run();
  // Nothing here runs the death timer down, so the view is returned to the pool by hand.
  _world.Get<PrefabViewComponent>(bullet).ViewObject->ReleaseTo(_pool);

  const Entity next = blueprint.CreateEntity(_world, _sceneData);

  // The checks that follow mean something only if the pool hands out the very view that was hidden
  // before, hence the assertion.
  ASSERT_EQ(_world.Get<BulletViewComponent>(next).ViewObject, view);
  EXPECT_FALSE(view->IsSpent());
  EXPECT_TRUE(view->BulletObject.lock()->ActiveSelf());
  EXPECT_TRUE(view->Trail.lock()->ActiveSelf());
}

// --- A whole shot

TEST_F(BulletTest, AShotFliesLandsOnceAndIsRetired) {
  const Entity hero = AddHero(glm::vec3(0.0f), 50.0f);
  const Entity mob = AddMob({12, 0, 0});
  GiveWeapon(hero, {0, 2, 0});
  Aim(hero, mob, 12.0f);
  _world.Get<ContainerDamageComponent>(hero).DamageRequest = {9.0f, "hero"};
  BulletBlueprint::Fields fields = Plain();
  fields.MoveComponent.Speed = 30.0f;
  const BulletBlueprint& blueprint = Blueprint(fields);
  WeaponShootSystem shoot(_world, _targets, _physics, _sceneData);
  BallisticMoveSystem ballistic(_world, _time);
  BulletMoveSystem move(_world, _time, _random);
  BulletHitSystem hit(_world, _physics, _sceneData);
  BulletDestroySystem destroy(_world);

  // One request for one shot. It is cleared at the end of the first step, as otherwise the hero
  // would fire again on each of the following ones.
  _world.Get<WeaponShoot>(hero).Bullet = &blueprint;
  std::vector<float> damage;
  int steps = 0;
  // At 30 per second the 12 units take about 24 steps. The rest of the 120 leave time for a second
  // hit to show up if there were one.
  for (; steps < 120; ++steps) {
    _physics.Invalidate();
    // The order matters: a bullet is fired, moved, made to hit and retired in turn. The hit system
    // reads the BulletHit left by the flight, and the destroy system acts on the MovementTarget
    // the hit removed, so a landing is finished within one step.
    shoot.Run();
    ballistic.Run();
    move.Run();
    hit.Run();
    destroy.Run();
    // Read before the requests are cleared below. If they were left in place, the same hit would
    // be recorded again on each later step.
    if (_world.Has<MakeDamageRequest>(mob)) damage.push_back(DamageOn(mob));
    _world.DelAll<WeaponShoot>();
    _world.DelAll<MakeDamageRequest>();
    _world.DelAll<TakeDamageAnimationEvent>();
  }

  EXPECT_EQ(damage, (std::vector<float>{9.0f}));
  // The bullet entity is still there at the end, because none of the systems run here counts its
  // death timer down.
  const Entity bullet = FirstBullet();
  ASSERT_FALSE(bullet.IsNull());
  EXPECT_TRUE(_world.Has<DeathTimer>(bullet));
  EXPECT_FALSE(_world.Has<MovementTarget>(bullet));
}

}  // namespace
}  // namespace bulwark
