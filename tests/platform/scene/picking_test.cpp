// Ray picking against box and sphere colliders.
#include "platform/scene/picking.h"

#include "scene_test_support.h"

namespace bulwark {
namespace {

// The direction has length 1 and the start is at z = -10, so a hit at depth z is reported at
// distance z + 10. A box one unit deep at z = 2 has its near face at 1.5, which gives 11.5.
Ray AlongZ(float x, float y = 0.0f) {
  return Ray{{x, y, -10.0f}, {0.0f, 0.0f, 1.0f}};
}

std::shared_ptr<SceneObject> AddBox(Scene& scene, const std::string& name, glm::vec3 position,
                                    SceneObject* parent = nullptr) {
  auto o = scene.CreateObject(name, parent);
  o->Local.Position = position;
  o->Collider = bulwark::Collider{};
  return o;
}

// The nearest box is added between the other two, so neither the first nor the last one scanned
// can pass for the right answer.
TEST(RaycastTest, NearestHitWins) {
  Scene scene;
  AddBox(scene, "far", {0, 0, 6});
  auto nearest = AddBox(scene, "near", {0, 0, 2});
  AddBox(scene, "middle", {0, 0, 4});
  const auto hit = Raycast(scene, AlongZ(0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object, nearest.get());
  EXPECT_NEAR(hit->Distance, 11.5f, 1e-4f);
  EXPECT_TRUE(testing::Near(hit->Point, {0, 0, 1.5f}));

  // A limit of 11 ends just short of the face at 11.5.
  EXPECT_FALSE(Raycast(scene, AlongZ(0), 11.0f));
  EXPECT_FALSE(Raycast(scene, AlongZ(3)));
}

// Each object to be skipped stands in front of the wanted one, so a filter that let it through
// would change the result. hidden is switched off through its parent, while its own flag stays
// set.
TEST(RaycastTest, DisabledInactiveAndMissingCollidersAreIgnored) {
  Scene scene;
  auto disabled = AddBox(scene, "disabled", {0, 0, 1});
  disabled->Collider->Enabled = false;
  auto parent = scene.CreateObject("parent");
  auto hidden = AddBox(scene, "hidden", {0, 0, 2}, parent.get());
  parent->SetActive(false);
  auto plain = scene.CreateObject("plain");
  plain->Local.Position = {0, 0, 3};
  auto wanted = AddBox(scene, "wanted", {0, 0, 4});

  const auto hit = Raycast(scene, AlongZ(0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object, wanted.get());
  // The single-object test ignores the enabled flag: filtering is the scan's job.
  EXPECT_TRUE(IntersectCollider(*disabled, AlongZ(0)));
}

// Both boxes fill the same space, so their distances tie. Scene order is depth first: first sits
// under the earlier root group and therefore comes before the root second.
TEST(RaycastTest, EqualDistancesGoToTheFirstInSceneOrder) {
  Scene scene;
  auto group = scene.CreateObject("group");
  auto first = AddBox(scene, "first", {0, 0, 0}, group.get());
  auto second = AddBox(scene, "second", {0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    const auto hit = Raycast(scene, AlongZ(0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object, first.get());
  }
  first->SetSiblingIndex(0);
  group->SetSiblingIndex(1);
  EXPECT_EQ(Raycast(scene, AlongZ(0))->Object, second.get());
}

// Scaled by 30, the box spans z from -15 to 15 and encloses the start at -10. Its far face at 15
// must not count as a hit, which leaves the box ahead.
TEST(RaycastTest, RayStartingInsideAColliderDoesNotHitIt) {
  Scene scene;
  auto around = AddBox(scene, "around", {0, 0, 0});
  around->Local.Scale = {30, 30, 30};
  auto ahead = AddBox(scene, "ahead", {0, 0, 5});
  EXPECT_EQ(Raycast(scene, AlongZ(0))->Object, ahead.get());
}

struct BoxCase {
  const char* Name;
  glm::vec3 ParentScale;
  glm::vec3 Euler;
  glm::vec3 Scale;
  glm::vec3 Center;
  glm::vec3 Size;
  float RayX;
  float Distance;  // negative: a miss
};

class BoxPickTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxPickTest, BoxTurnsAndStretchesWithItsObject) {
  const BoxCase& c = GetParam();
  Scene scene;
  auto parent = scene.CreateObject("parent");
  parent->Local.Scale = c.ParentScale;
  auto box = scene.CreateObject("box", parent.get());
  box->Local.Rotation = EulerDegrees(c.Euler);
  box->Local.Scale = c.Scale;
  box->Collider = bulwark::Collider{bulwark::Collider::Shape::Box, c.Center, c.Size, 0.5f, true};

  const auto hit = Raycast(scene, AlongZ(c.RayX));
  if (c.Distance < 0.0f) {
    EXPECT_FALSE(hit);
  } else {
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, c.Distance, 1e-4f);
  }
}

// StretchedThenTurned swings the four unit length onto z: the half width along x is back to 0.5,
// so x = 1.9 misses, while x = 0.4 meets the face at z = -2 after 8 units. OffsetCentreScaled puts
// the centre at z = 1 * 2 = 2 with half depth 1, so the face is at z = 1 and the distance 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxPickTest,
    ::testing::Values(
        BoxCase{"UnitInside", {1, 1, 1}, {}, {1, 1, 1}, {}, {1, 1, 1}, 0.4f, 9.5f},
        BoxCase{"UnitOutside", {1, 1, 1}, {}, {1, 1, 1}, {}, {1, 1, 1}, 0.6f, -1.0f},
        BoxCase{"StretchedAlongX", {1, 1, 1}, {}, {4, 1, 1}, {}, {1, 1, 1}, 1.9f, 9.5f},
        BoxCase{
            "StretchedThenTurned", {1, 1, 1}, {0, 90, 0}, {4, 1, 1}, {}, {1, 1, 1}, 1.9f, -1.0f},
        BoxCase{
            "StretchedTurnedCentre", {1, 1, 1}, {0, 90, 0}, {4, 1, 1}, {}, {1, 1, 1}, 0.4f, 8.0f},
        // A diamond: the corner points at the ray.
        BoxCase{
            "Turned45", {1, 1, 1}, {0, 45, 0}, {1, 1, 1}, {}, {1, 1, 1}, 0.0f, 10.0f - 0.70710678f},
        BoxCase{"Turned45Edge",
                {1, 1, 1},
                {0, 45, 0},
                {1, 1, 1},
                {},
                {1, 1, 1},
                0.69f,
                10.0f - 0.70710678f + 0.69f},
        BoxCase{"OffsetCentreScaled", {1, 1, 1}, {}, {2, 2, 2}, {0, 0, 1}, {1, 1, 1}, 0.0f, 11.0f},
        BoxCase{"ColliderSize", {1, 1, 1}, {}, {1, 1, 1}, {}, {3, 1, 1}, 1.4f, 9.5f},
        BoxCase{"ParentScale", {3, 1, 1}, {}, {1, 1, 1}, {}, {1, 1, 1}, 1.4f, 9.5f},
        BoxCase{"ZeroScaleNeverHits", {1, 1, 1}, {}, {0, 1, 1}, {}, {1, 1, 1}, 0.0f, -1.0f}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.Name); });

TEST(RaycastTest, SphereRadiusGrowsWithTheLargestScaleAxis) {
  Scene scene;
  auto ball = scene.CreateObject("ball");
  ball->Local.Position = {0, 0, 5};
  ball->Local.Scale = {1, 3, 1};
  ball->Collider =
      bulwark::Collider{bulwark::Collider::Shape::Sphere, {0, 0, 0}, {1, 1, 1}, 0.5f, true};
  const auto hit = Raycast(scene, AlongZ(0));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Distance, 13.5f, 1e-4f);
  EXPECT_TRUE(Raycast(scene, AlongZ(1.4f)));
  EXPECT_FALSE(Raycast(scene, AlongZ(1.6f)));

  // The centre is in local space, so it moves with scale.
  ball->Collider->Center = {0, 0, 1};
  EXPECT_NEAR(Raycast(scene, AlongZ(0))->Distance, 14.5f, 1e-4f);
}

}  // namespace
}  // namespace bulwark
