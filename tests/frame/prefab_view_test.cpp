// The view operations the battle uses: moving, arcs, turning, tinting, sinking, taps and
// giving the view back to the pool.
#include "frame/prefab_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/battle_tags.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {
namespace {

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
  // The distance between the two points is compared with the tolerance, not each axis alone. At
  // the default of 1e-4, an error of 0.00008 on all three axes adds up to about 0.00014 and fails.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: a quarter turn gives 0.7071, so 45 degrees, so 90. The absolute value is needed
// because q and -q are the same rotation, and the cap at 1 keeps a rounding error from turning
// acos into NaN. Both arguments must have unit length.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class PrefabViewTest : public ::testing::Test {
 protected:
  PrefabViewTest() {
    _object = _scene.CreateObject("Unit");
    _view = &_object->AddBehaviour<PrefabView>();
  }

  Scene _scene;
  std::shared_ptr<SceneObject> _object;
  // Points at the behaviour held by _object, so it is usable only while the object keeps it. No
  // entity is bound here; tests that need one call SetEntity themselves.
  PrefabView* _view = nullptr;
};

// MaxHigh lifts the control point above the start, not the curve itself, which stays lower. In
// "Forward" the control point is at height 2 + 6 = 8, while halfway along the arc the view is at
// 4.5.
struct ArcCase {
  std::string Name;
  glm::vec3 Start;
  glm::vec3 Target;
  float MaxHigh;
};

class BallisticTest : public PrefabViewTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(BallisticTest, StartsAtTheStartEndsOnTheTargetAndBendsTowardsTheControlPoint) {
  const ArcCase& c = GetParam();
  // The last argument is the progress along the arc, not a time step. The calls below go 0, 1,
  // 0.5, 0.25, so each position must follow from its own arguments and not from the previous call.
  _view->MoveBallisticTo(c.Start, c.Target, c.MaxHigh, 0.0f);
  EXPECT_TRUE(Near(_object->WorldPosition(), c.Start));
  _view->MoveBallisticTo(c.Start, c.Target, c.MaxHigh, 1.0f);
  EXPECT_TRUE(Near(_object->WorldPosition(), c.Target));

  // A third of the sum of x and z (not the midpoint), the start's height plus maxHigh.
  const glm::vec3 control((c.Start.x + c.Target.x) / 3.0f, c.Start.y + c.MaxHigh,
                          (c.Start.z + c.Target.z) / 3.0f);
  EXPECT_TRUE(Near(PrefabView::BallisticControlPoint(c.Start, c.Target, c.MaxHigh), control));
  _view->MoveBallisticTo(c.Start, c.Target, c.MaxHigh, 0.5f);
  // These are the quadratic Bezier weights (1-t)², 2t(1-t) and t². For "Forward" the control point
  // is (0, 8, 10), so t = 0.5 gives height 0.5 + 4 + 0 = 4.5 and z 0 + 5 + 7.5 = 12.5.
  EXPECT_TRUE(Near(_object->WorldPosition(), 0.25f * c.Start + 0.5f * control + 0.25f * c.Target));
  _view->MoveBallisticTo(c.Start, c.Target, c.MaxHigh, 0.25f);
  EXPECT_TRUE(
      Near(_object->WorldPosition(), 0.5625f * c.Start + 0.375f * control + 0.0625f * c.Target));
}

// "FarFromTheOrigin" tells a third of the sum from the midpoint most clearly: control x is (30 +
// 36) / 3 = 22, so halfway the view is at x = 27.5, outside the range of both ends. A midpoint
// would give 33.
INSTANTIATE_TEST_SUITE_P(Arcs, BallisticTest,
                         ::testing::Values(ArcCase{"Forward", {0, 2, 0}, {0, 0, 30}, 6},
                                           ArcCase{"Sideways", {-6, 2.2f, -1}, {9, 0, 24}, 4},
                                           ArcCase{
                                               "FarFromTheOrigin", {30, 1, 40}, {36, 0, 70}, 10},
                                           ArcCase{"Flat", {1, 0, 1}, {2, 0, 2}, 0}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(PrefabViewTest, TheArcIsPlacedInWorldSpaceUnderAMovedParent) {
  std::shared_ptr<SceneObject> parent = _scene.CreateObject("Container");
  parent->Local.Position = {5, 1, -3};
  _object->SetParent(parent.get());
  // If the arc wrote its result as a local position, the parent's offset would be added and the
  // view would end at (8, 1, 6).
  _view->MoveBallisticTo({0, 0, 0}, {3, 0, 9}, 2, 1.0f);
  EXPECT_TRUE(Near(_object->WorldPosition(), {3, 0, 9}));
}

struct MoveCase {
  std::string Name;
  glm::vec3 From;
  glm::vec3 Target;
  float Speed;
  glm::vec3 Expected;
};

class MoveToTest : public PrefabViewTest, public ::testing::WithParamInterface<MoveCase> {};

// With a delta of 0.5 the step is half the speed. "Diagonal" steps 1 unit along (3, 0, 4) / 5,
// giving (0.6, 0, 0.8); "Overshoot" could step 5 but has 1 to go. "AlreadyThere" has no direction
// to normalise, and a NaN there would fail Near.
TEST_P(MoveToTest, MovesAtMostSpeedTimesDeltaAndStopsOnTheTarget) {
  const MoveCase& c = GetParam();
  _object->SetWorldPosition(c.From);
  _view->MoveTo(c.Target, c.Speed, 0.5f);
  EXPECT_TRUE(Near(_object->WorldPosition(), c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveToTest,
    ::testing::Values(MoveCase{"PartWay", {0, 0, 0}, {0, 0, 10}, 4, {0, 0, 2}},
                      MoveCase{"Diagonal", {0, 0, 0}, {3, 0, 4}, 2, {0.6f, 0, 0.8f}},
                      MoveCase{"Overshoot", {0, 0, 0}, {0, 1, 0}, 10, {0, 1, 0}},
                      MoveCase{"AlreadyThere", {2, 2, 2}, {2, 2, 2}, 5, {2, 2, 2}},
                      MoveCase{"Standing", {0, 0, 0}, {0, 0, 5}, 0, {0, 0, 0}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(PrefabViewTest, RotateToTurnsAtMostTheAllowedAngleAndLandsOnTheTarget) {
  const glm::quat target = EulerDegrees({0, 90, 0});
  _view->RotateTo(target, 40, 0.5f);  // 20 degrees
  EXPECT_NEAR(AngleBetween(_object->WorldRotation(), glm::quat(1, 0, 0, 0)), 20.0f, 0.05f);
  EXPECT_NEAR(AngleBetween(_object->WorldRotation(), target), 70.0f, 0.05f);
  // One call has turned 20 of the 90 degrees. Three more reach 80, and the fourth may turn 20 but
  // must stop after the remaining 10.
  for (int i = 0; i < 4; ++i)
    _view->RotateTo(target, 40, 0.5f);
  EXPECT_NEAR(AngleBetween(_object->WorldRotation(), target), 0.0f, 0.05f);
}

TEST_F(PrefabViewTest, TheSameColourTwiceTouchesTheShapesOnce) {
  _object->Shapes.resize(2);
  std::shared_ptr<SceneObject> arm = _object->CreateChild("Arm");
  arm->Shapes.resize(1);
  const glm::vec4 blue(0.3f, 0.5f, 1.0f, 1.0f);
  _view->SetColor(blue);
  _view->SetColor(blue);
  // ColorChanges counts the colours applied, not the calls, so the repeated blue leaves it at 1.
  // The tint has to reach both the view's own shapes and those of child objects.
  EXPECT_EQ(_view->ColorChanges(), 1);
  EXPECT_EQ(_object->Shapes[1].Tint, blue);
  EXPECT_EQ(arm->Shapes[0].Tint, blue);
  _view->SetColor(glm::vec4(1.0f));
  EXPECT_EQ(_view->ColorChanges(), 2);
  EXPECT_EQ(arm->Shapes[0].Tint, glm::vec4(1.0f));
}

TEST_F(PrefabViewTest, WhiteAtTheStartIsNoChange) {
  _object->Shapes.resize(1);
  // The tint is changed behind the view's back so that a write would show. The view compares with
  // the colour it remembers, white at first, and not with what the shapes hold.
  _object->Shapes[0].Tint = glm::vec4(0.5f);
  _view->SetColor(glm::vec4(1.0f));
  EXPECT_EQ(_view->ColorChanges(), 0);
  EXPECT_EQ(_object->Shapes[0].Tint, glm::vec4(0.5f));
}

TEST_F(PrefabViewTest, EnableColliderSwitchesTheViewsOwnCollider) {
  _view->EnableCollider(false);  // none: nothing to do
  EXPECT_FALSE(_object->Collider.has_value());
  _object->Collider = Collider{};
  _view->EnableCollider(false);
  EXPECT_FALSE(_object->Collider->Enabled);
  _view->EnableCollider(true);
  EXPECT_TRUE(_object->Collider->Enabled);
}

TEST(PrefabViewPoolTest, RecyclingAViewTwicePushesItOnce) {
  Scene scene;
  ObjectPool pool(scene);
  std::shared_ptr<SceneObject> templateObject = SceneObject::Create("bullet");
  templateObject->SetActive(false);
  templateObject->AddBehaviour<PrefabView>();
  std::shared_ptr<SceneObject> instance = pool.GetInstance(*templateObject, nullptr);
  ASSERT_NE(instance, nullptr);
  PrefabView* view = instance->GetBehaviour<PrefabView>();
  ASSERT_NE(view, nullptr);

  view->ReleaseTo(pool);
  // A second push would let the pool hand the same object to two callers. The waiting count is
  // kept per template, which is why the template is passed to the queries below.
  view->ReleaseTo(pool);
  EXPECT_EQ(pool.WaitingCount(*templateObject), 1u);
  EXPECT_FALSE(instance->ActiveSelf());
  EXPECT_EQ(pool.GetInstance(*templateObject, nullptr), instance);
  EXPECT_EQ(pool.WaitingCount(*templateObject), 0u);
}

TEST(PrefabViewPoolTest, AViewThatNeverCameFromThePoolIsDestroyed) {
  Scene scene;
  ObjectPool pool(scene);
  std::shared_ptr<SceneObject> object = scene.CreateObject("Loose");
  // The local shared_ptr keeps the object's memory valid after the release, so its destroyed state
  // can still be asked for.
  object->AddBehaviour<PrefabView>().ReleaseTo(pool);
  EXPECT_TRUE(object->IsDestroyed());
}

class SinkTest : public PrefabViewTest {
 protected:
  void Advance(float seconds) {
    // Adding 0.5 rounds to the nearest whole number of 60 Hz updates, so a product just below 30
    // still gives 30. Only scaled time is advanced, so the sinking tween has to run on that time
    // base.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      _tweens.Update(TimeBase::Scaled, 1.0f / 60.0f);
  }

  World _world;
  TweenManager _tweens;
};

TEST_F(SinkTest, TheBodySinksTwoUnitsInASecondThenTheEntityIsTold) {
  Entity unit = _world.NewEntity();
  _world.Get<BattleOnly>(unit);
  _view->SetEntity(unit);
  _object->SetWorldPosition({1, 0.5f, 7});
  _view->DisappearBody(_tweens);
  Advance(0.5f);
  // Sine in: slow at first, so less than half the way after half the time.
  EXPECT_GT(_object->WorldPosition().y, 0.5f - 1.0f);
  // Sine in has covered 1 - cos(45°), about 0.29, of the two units by now, so the height is near
  // -0.09.
  EXPECT_LT(_object->WorldPosition().y, 0.5f);
  EXPECT_FALSE(_world.Has<IsDeadAnimationComplete>(unit));
  Advance(0.5f);
  EXPECT_TRUE(Near(_object->WorldPosition(), {1, -1.5f, 7}));
  EXPECT_TRUE(_world.Has<IsDeadAnimationComplete>(unit));
}

TEST_F(SinkTest, ADeadEntityIsNotTold) {
  Entity unit = _world.NewEntity();
  _world.Get<BattleOnly>(unit);
  _view->SetEntity(unit);
  _view->DisappearBody(_tweens);
  // The entity dies while the tween is still running. The tween's end must therefore check that it
  // is alive before adding the component; the count of 0 below shows that nothing was brought
  // back.
  _world.Destroy(unit);
  Advance(1.0f);
  EXPECT_FALSE(_world.IsAlive(unit));
  EXPECT_EQ(_world.EntityCount(), 0u);
}

TEST_F(SinkTest, SinkingStopsTheViewsOtherTweens) {
  float wobble = 0.0f;
  // The target ties this tween to the view's object, which is how DisappearBody can find it. It is
  // stopped before its first update and must not jump to its end value, so wobble stays 0 instead
  // of reaching 10.
  _tweens.To([&] { return wobble; }, [&](float v) { wobble = v; }, 10.0f, 2.0f)
      .SetTarget(_object.get());
  _view->DisappearBody(_tweens);
  Advance(1.0f);
  EXPECT_EQ(wobble, 0.0f);
  EXPECT_TRUE(Near(_object->WorldPosition(), {0, -2, 0}));
}

class ViewTapTest : public PrefabViewTest {
 protected:
  PointerEventData Release(bool dragged) {
    PointerEventData data;
    data.Dragged = dragged;
    return data;
  }

  World _world;
  TowerBlueprint _hero{"hero", TowerType::Hero, true};
};

TEST_F(ViewTapTest, ATapOnATowerRaisesAHeroClick) {
  Entity tower = _hero.CreateEntity(_world);
  _view->SetEntity(tower);
  _view->OnPointerUp(Release(false));
  EXPECT_TRUE(_world.Has<HeroClickEvent>(tower));
}

TEST_F(ViewTapTest, ADragOrAViewOfAnotherKindRaisesNothing) {
  Entity tower = _hero.CreateEntity(_world);
  _view->SetEntity(tower);
  // The same tower would raise the click on a plain tap, so the drag flag alone makes the
  // difference here.
  _view->OnPointerUp(Release(true));
  EXPECT_FALSE(_world.Has<HeroClickEvent>(tower));

  Entity mob = _world.NewEntity();
  _world.Get<BattleOnly>(mob);
  _view->SetEntity(mob);
  // This is a real tap, so what holds the event back is that the entity was not made as a tower.
  _view->OnPointerUp(Release(false));
  EXPECT_FALSE(_world.Has<HeroClickEvent>(mob));
}

}  // namespace
}  // namespace bulwark
