// Tower entities are built with their components in order, and their views come from the pool
// under the towers container, linked to the entity with their animation and weapon.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frame/battle_tags.h"
#include "frame/blueprint.h"
#include "frame/buff_components.h"
#include "frame/character_animation.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "frame/weapon.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

using TypeList = std::vector<ComponentTypeId>;

// Checks what TowerBlueprint builds: first the entity alone, then the view tied to it. The
// parameterised cases create an entity and compare its component list, buff target and bullet with
// the expected ones. The view tests share a fixture that holds a template, a pool and the towers
// container, and go through CreateEntity before AddView, because AddView links its view to a
// living entity. ReleaseTo hands a view back to the pool, and the next AddView on the same
// template gets that same object, linked anew.
struct EntityCase {
  std::string Name;
  TowerType Type;
  // The cases with true expect BattleActorTag right after PlayerTag; those with false expect no
  // such tag.
  bool Fighter;
  // Whether the blueprint is given a bullet, which is what puts RangeWeaponComponent at the end of
  // the list, for a tower that is no fighter too.
  bool Bullet;
  // Compared as a whole vector, so an extra, missing or swapped component fails the case.
  TypeList Expected;
  // Follows from the type: Hero gives Heroes, Turret gives StaticTowers and BackgroundTurret gives
  // BackTurrets.
  BuffTarget Target;
};

class TowerEntityTest : public ::testing::TestWithParam<EntityCase> {};

TEST_P(TowerEntityTest, ComponentsComeInTheirOrder) {
  const EntityCase& c = GetParam();
  World world;
  // Declared before the blueprint, which keeps a plain pointer to it, so the bullet is destroyed
  // after the blueprint.
  BulletBlueprint bullet("bolt");
  TowerBlueprint blueprint("tower", c.Type, c.Fighter, c.Bullet ? &bullet : nullptr);
  Entity tower = blueprint.CreateEntity(world);
  // The order has to be checked before the calls to Get below, because Get adds a component the
  // entity lacks and would hide that it was missing.
  EXPECT_EQ(world.ComponentOrder(tower), c.Expected);
  EXPECT_EQ(world.Get<BlueprintRefComponent<TowerBlueprint>>(tower).Blueprint, &blueprint);
  EXPECT_EQ(world.Get<BuffTargetComponent>(tower).Target, c.Target);
  // Without this condition Get would add an empty RangeWeaponComponent to a tower that has no
  // bullet.
  if (c.Bullet) {
    EXPECT_EQ(world.Get<RangeWeaponComponent>(tower).MainBullet, &bullet);
  }
}

const ComponentTypeId kPlayer = TypeIdOf<PlayerTag>();
const ComponentTypeId kActor = TypeIdOf<BattleActorTag>();
const ComponentTypeId kRef = TypeIdOf<BlueprintRefComponent<TowerBlueprint>>();
const ComponentTypeId kBuff = TypeIdOf<BuffTargetComponent>();
const ComponentTypeId kRange = TypeIdOf<RangeWeaponComponent>();

// Five components is the full list. ShootingHero has them all, StrikingHero has no bullet and
// loses kRange, and Bystander loses kActor as well, which leaves three. The lambda turns Name into
// the test's name, so names must be unique here and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Towers, TowerEntityTest,
                         ::testing::Values(EntityCase{"ShootingHero",
                                                      TowerType::Hero,
                                                      true,
                                                      true,
                                                      {kPlayer, kActor, kRef, kBuff, kRange},
                                                      BuffTarget::Heroes},
                                           EntityCase{"StrikingHero",
                                                      TowerType::Hero,
                                                      true,
                                                      false,
                                                      {kPlayer, kActor, kRef, kBuff},
                                                      BuffTarget::Heroes},
                                           EntityCase{"Turret",
                                                      TowerType::Turret,
                                                      true,
                                                      true,
                                                      {kPlayer, kActor, kRef, kBuff, kRange},
                                                      BuffTarget::StaticTowers},
                                           EntityCase{"BackgroundTurret",
                                                      TowerType::BackgroundTurret,
                                                      true,
                                                      true,
                                                      {kPlayer, kActor, kRef, kBuff, kRange},
                                                      BuffTarget::BackTurrets},
                                           EntityCase{"Bystander",
                                                      TowerType::Hero,
                                                      false,
                                                      false,
                                                      {kPlayer, kRef, kBuff},
                                                      BuffTarget::Heroes},
                                           EntityCase{"ShootingBystander",
                                                      TowerType::Turret,
                                                      false,
                                                      true,
                                                      {kPlayer, kRef, kBuff, kRange},
                                                      BuffTarget::StaticTowers}),
                         [](const auto& info) { return info.param.Name; });

// The bullet is looked up when an entity is created and not when the blueprint is constructed, so
// the same blueprint first gives a tower without a weapon and then one with it.
TEST(TowerBulletTest, TheBulletIsTheOneBoundAfterLoading) {
  World world;
  BulletBlueprint bullet("bolt");
  TowerBlueprint blueprint("tower", TowerType::Turret, true);
  // Has is asked here, since Get would add the very component that should be absent.
  EXPECT_FALSE(world.Has<RangeWeaponComponent>(blueprint.CreateEntity(world)));
  blueprint.SetMainBullet(&bullet);
  EXPECT_EQ(world.Get<RangeWeaponComponent>(blueprint.CreateEntity(world)).MainBullet, &bullet);
}

class TowerViewTest : public ::testing::Test {
 protected:
  TowerViewTest() {
    _container = _scene.CreateObject("PlayerTowersContainer");
    _data.Pool = &_pool;
    // SceneData borrows the pool and the container by raw pointer; the fixture's own members keep
    // both alive.
    _data.PlayerTowersContainer = _container.get();
    _template = SceneObject::Create("hero_view");
    // The template is switched off, so an active view proves that AddView turned the instance on.
    _template->SetActive(false);
    // A position other than zero shows whether the view keeps the template's local offset under
    // its new parent.
    _template->Local.Position = {0, 0.5f, 0};
    // AddView gives null for a template without this behaviour, as the last test shows with a bare
    // object.
    _template->AddBehaviour<PrefabView>();
  }
  // Captured messages are counted in the refusal test. The capture belongs to the static Log and
  // not to the fixture, so TearDown has to end it before the next test.
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // An animated view with a gun whose muzzle sits on a child.
  void MakeShooter() {
    // This changes the template and not a view already made from it, so call it before the AddView
    // that should see the animation and the gun.
    _template->AddBehaviour<CharacterAnimation>().Description.Attack = {0.6f, {0.3f}};
    std::shared_ptr<SceneObject> gun = _template->CreateChild("Gun");
    std::shared_ptr<SceneObject> muzzle = gun->CreateChild("Muzzle");
    // Origin is a weak reference; the muzzle outlives the local pointer because it is a child of
    // the gun.
    gun->AddBehaviour<Weapon>().Origin = muzzle;
  }

  World _world;
  Scene _scene;
  // Built from _scene, so it must stay declared after it.
  ObjectPool _pool{_scene};
  SceneData _data;
  std::shared_ptr<SceneObject> _container;
  std::shared_ptr<SceneObject> _template;
  // Has no bullet, so its entities carry no RangeWeaponComponent; a WeaponViewComponent in these
  // tests comes from the gun in the view.
  TowerBlueprint _blueprint{"hero", TowerType::Hero, true};
};

TEST_F(TowerViewTest, ThePlainViewStandsUnderTheTowersContainerLinkedToItsEntity) {
  Entity tower = _blueprint.CreateEntity(_world);
  const size_t before = _world.ComponentOrder(tower).size();
  PrefabView* view = _blueprint.AddView(tower, *_template, _data);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Object()->Parent(), _container.get());
  EXPECT_TRUE(view->Object()->ActiveInHierarchy());
  EXPECT_EQ(view->Object()->Local.Position, glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(view->GetEntity(), tower);
  EXPECT_EQ(_world.Get<PrefabViewComponent>(tower).ViewObject, view);
  // A plain view adds exactly one component, the link to the view itself.
  EXPECT_EQ(_world.ComponentOrder(tower).size(), before + 1);
  EXPECT_FALSE(_world.Has<CharacterAnimationComponent>(tower));
  EXPECT_FALSE(_world.Has<WeaponViewComponent>(tower));
}

TEST_F(TowerViewTest, AnAnimatedShooterAlsoLinksItsAnimationThenItsWeapon) {
  MakeShooter();
  Entity tower = _blueprint.CreateEntity(_world);
  // Copied before AddView, so the three view components are expected behind those the entity
  // already had.
  TypeList expected = _world.ComponentOrder(tower);
  expected.insert(expected.end(),
                  {TypeIdOf<PrefabViewComponent>(), TypeIdOf<CharacterAnimationComponent>(),
                   TypeIdOf<WeaponViewComponent>()});
  PrefabView* view = _blueprint.AddView(tower, *_template, _data);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(_world.ComponentOrder(tower), expected);

  CharacterAnimation* animation = _world.Get<CharacterAnimationComponent>(tower).Animation;
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->Object(), view->Object());
  EXPECT_EQ(animation->GetEntity(), tower);
  Weapon* weapon = _world.Get<WeaponViewComponent>(tower).Weapon;
  ASSERT_NE(weapon, nullptr);
  // The instance's own muzzle, not the template's.
  SceneObject* muzzle = view->Object()->FindInChildren("Muzzle");
  // Origin was set to the template's child, so making the view has to redirect it to the matching
  // child of the copy.
  EXPECT_EQ(weapon->Origin.lock().get(), muzzle);
  EXPECT_NE(muzzle, _template->FindInChildren("Muzzle", true));
}

// Records the views it is asked to make play, with the entity each was initialised with then.
struct RecordingAttacher : ICharacterAnimationAttacher {
  std::vector<std::pair<CharacterAnimation*, Entity>> Attached;
  void Attach(CharacterAnimation& animation) override {
    // The entity is copied at the time of the call, because a recycled animation is the same
    // object and later answers with another tower. It also shows that the view was linked before
    // Attach ran.
    Attached.emplace_back(&animation, animation.GetEntity());
  }
};

TEST_F(TowerViewTest, AnAnimatedViewIsMadeToPlayOnceForEachTowerBuiltOnIt) {
  RecordingAttacher attacher;
  _data.Animations = &attacher;
  Entity plain = _blueprint.CreateEntity(_world);
  ASSERT_NE(_blueprint.AddView(plain, *_template, _data), nullptr);
  EXPECT_TRUE(attacher.Attached.empty()) << "a view without animation has nothing to play";

  // The plain view is still in use, so the pool cannot hand it out and has to make a new instance,
  // this time with the animation.
  MakeShooter();
  Entity tower = _blueprint.CreateEntity(_world);
  PrefabView* view = _blueprint.AddView(tower, *_template, _data);
  ASSERT_NE(view, nullptr);
  CharacterAnimation* animation = _world.Get<CharacterAnimationComponent>(tower).Animation;
  ASSERT_EQ(attacher.Attached.size(), 1u);
  EXPECT_EQ(attacher.Attached[0], std::make_pair(animation, tower));

  // The recycled view is made to play again, for the tower built on it now.
  view->ReleaseTo(_pool);
  Entity rebuilt = _blueprint.CreateEntity(_world);
  // The same view means the same animation object, which is why the pointer taken earlier can be
  // compared again below.
  ASSERT_EQ(_blueprint.AddView(rebuilt, *_template, _data), view);
  ASSERT_EQ(attacher.Attached.size(), 2u);
  EXPECT_EQ(attacher.Attached[1], std::make_pair(animation, rebuilt));
}

TEST_F(TowerViewTest, ARebuiltTowerGetsTheRecycledView) {
  Entity first = _blueprint.CreateEntity(_world);
  PrefabView* view = _blueprint.AddView(first, *_template, _data);
  ASSERT_NE(view, nullptr);
  // Releasing the view is enough for reuse; the first entity is not destroyed.
  view->ReleaseTo(_pool);
  Entity second = _blueprint.CreateEntity(_world);
  EXPECT_EQ(_blueprint.AddView(second, *_template, _data), view);
  EXPECT_EQ(view->GetEntity(), second);
}

TEST_F(TowerViewTest, WithoutAPoolOrAViewNothingIsAdded) {
  Entity tower = _blueprint.CreateEntity(_world);
  const TypeList before = _world.ComponentOrder(tower);

  // A copy, so that _data still has its pool for the two refusals that follow.
  SceneData noPool = _data;
  noPool.Pool = nullptr;
  EXPECT_EQ(_blueprint.AddView(tower, *_template, noPool), nullptr);

  std::shared_ptr<SceneObject> bare = SceneObject::Create("bare");
  EXPECT_EQ(_blueprint.AddView(tower, *bare, _data), nullptr);

  Entity dead = _blueprint.CreateEntity(_world);
  _world.Destroy(dead);
  EXPECT_EQ(_blueprint.AddView(dead, *_template, _data), nullptr);

  EXPECT_EQ(_world.ComponentOrder(tower), before);
  EXPECT_TRUE(_container->Children().empty());
  // One message for each refusal: no pool, no PrefabView on the template, and a destroyed entity.
  EXPECT_EQ(Log::Captured().size(), 3u);
}

}  // namespace
}  // namespace bulwark
