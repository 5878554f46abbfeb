// Camera projection: conventions and world/viewport/screen round trips.
#include "platform/scene/camera.h"

#include <cmath>

#include "platform/scene/transform.h"
#include "scene_test_support.h"

namespace bulwark {
namespace {

using testing::Near;

// Takes the part of the offset that runs along the ray away and measures what is left, which is
// right only while Direction has unit length. The ray counts as an endless line here: a point
// straight behind Origin also gives zero, so the side needs its own check.
float DistanceToRay(const Ray& ray, const glm::vec3& point) {
  const glm::vec3 toPoint = point - ray.Origin;
  return glm::length(toPoint - ray.Direction * glm::dot(toPoint, ray.Direction));
}

TEST(CameraTest, FollowsTheEngineConventions) {
  Camera camera;
  camera.FieldOfView = 60.0f;
  camera.Aspect = 2.0f;
  // FieldOfView is the full vertical angle in degrees, so the view reaches 10 * tan(30°), about
  // 5.77, above and below its axis at depth 10.
  const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));

  EXPECT_TRUE(Near(camera.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10.0f}));
  // +x is right, +y is up, viewport (0,0) is the bottom left corner.
  EXPECT_TRUE(Near(camera.WorldToViewportPoint({0, halfHeight, 10}), {0.5f, 1.0f, 10.0f}));
  // Aspect 2 makes the half width twice the half height, so (-11.55, -5.77) at depth 10 is exactly
  // the bottom left corner.
  EXPECT_TRUE(
      Near(camera.WorldToViewportPoint({-2 * halfHeight, -halfHeight, 10}), {0.0f, 0.0f, 10.0f}));
  // Behind the camera the depth is negative.
  EXPECT_LT(camera.WorldToViewportPoint({0, 0, -5}).z, 0.0f);

  // Screen pixels scale the viewport; (0,0) is bottom left.
  const glm::vec2 screen(800, 400);
  // The viewport point (0.5, 1) times 800 by 400 gives (400, 400), while the depth passes through
  // unscaled.
  EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, halfHeight, 10}, screen), {400, 400, 10}));
  const Ray corner = camera.ScreenPointToRay({0, 0}, screen);
  EXPECT_LT(corner.Direction.x, 0.0f);
  EXPECT_LT(corner.Direction.y, 0.0f);
  EXPECT_GT(corner.Direction.z, 0.0f);
  // The ray starts on the near plane.
  EXPECT_NEAR(corner.Origin.z, camera.Near, 1e-5f);
}

TEST(CameraTest, TurnedCameraLooksAlongItsForward) {
  Camera camera;
  camera.Position = {1, 2, 3};
  camera.Rotation = EulerDegrees({0, 90, 0});
  EXPECT_TRUE(Near(camera.Forward(), {1, 0, 0}));
  // The point lies 5 units from the camera along +x, so it is centred and its z is that distance.
  EXPECT_TRUE(Near(camera.WorldToViewportPoint({6, 2, 3}), {0.5f, 0.5f, 5.0f}));
  // Looking along +x, +z is on the left.
  EXPECT_LT(camera.WorldToViewportPoint({6, 2, 4}).x, 0.5f);
}

TEST(CameraTest, DegenerateScreenSizeStaysFinite) {
  Camera camera;
  // A screen without width or height would put a zero divisor into the pixel to viewport step.
  const Ray ray = camera.ScreenPointToRay({10, 10}, {0, 0});
  EXPECT_TRUE(std::isfinite(ray.Direction.x) && std::isfinite(ray.Direction.y));
  // The camera's own position has depth zero, where a plain perspective divide would give infinity
  // or NaN.
  const glm::vec3 p = camera.WorldToViewportPoint(camera.Position);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// CameraEuler and FieldOfView are in degrees. Point must lie deeper than the near plane, but may
// be outside the view.
struct RoundTripCase {
  glm::vec3 CameraPosition;
  glm::vec3 CameraEuler;
  float FieldOfView;
  float Aspect;
  glm::vec3 Point;
};

class CameraRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CameraRoundTripTest, ProjectedPointLiesOnTheRayCastBack) {
  const RoundTripCase& c = GetParam();
  Camera camera;
  camera.Position = c.CameraPosition;
  camera.Rotation = EulerDegrees(c.CameraEuler);
  camera.FieldOfView = c.FieldOfView;
  camera.Aspect = c.Aspect;
  const glm::vec2 screen(1000.0f * c.Aspect, 1000.0f);

  const glm::vec3 viewport = camera.WorldToViewportPoint(c.Point);
  // Rays start on the near plane, so a point closer than that would lie behind the origin and fail
  // the direction check below.
  ASSERT_GT(viewport.z, camera.Near);
  const Ray ray = camera.ViewportPointToRay(glm::vec2(viewport));
  EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
  EXPECT_LT(DistanceToRay(ray, c.Point), 1e-3f);
  EXPECT_GT(glm::dot(c.Point - ray.Origin, ray.Direction), 0.0f);
  // The ray needs only x and y; getting the point itself back also takes the depth kept in z.
  EXPECT_TRUE(Near(camera.ViewportToWorldPoint(viewport), c.Point, 1e-3f));

  const glm::vec3 screenPoint = camera.WorldToScreenPoint(c.Point, screen);
  const Ray screenRay = camera.ScreenPointToRay(glm::vec2(screenPoint), screen);
  EXPECT_LT(DistanceToRay(screenRay, c.Point), 1e-3f);
  EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screenPoint, screen), c.Point, 1e-3f));

  // Worked out once for many points, the projection gives the very same numbers.
  const ScreenProjection projection(camera, screen);
  EXPECT_EQ(projection.ViewportPoint(c.Point), viewport);
  EXPECT_EQ(projection.ScreenPoint(c.Point), screenPoint);
}

TEST(CameraTest, AProjectionWorkedOutOnceMatchesTheCameraAtTheEdges) {
  Camera camera;
  camera.Rotation = EulerDegrees({10, 20, 30});
  camera.Position = {1, 2, 3};
  for (const glm::vec2 screen : {glm::vec2(0, 0), glm::vec2(-5, 7), glm::vec2(540, 960)}) {
    const ScreenProjection projection(camera, screen);
    // In the camera's own plane, behind it and far away.
    for (const glm::vec3 point : {camera.Position, camera.Position - camera.Forward() * 3.0f,
                                  glm::vec3(1e6f, -1e6f, 1e6f)}) {
      // The comparison is exact, and NaN never equals itself, so a NaN from either side fails here
      // too.
      EXPECT_EQ(projection.ScreenPoint(point), camera.WorldToScreenPoint(point, screen));
      EXPECT_EQ(projection.ViewportPoint(point), camera.WorldToViewportPoint(point));
    }
  }
}

// In the last case the half height at depth 10 is about 2.68, so x = 50 lands near viewport x
// 9.83, far beyond 1.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRoundTripTest,
    ::testing::Values(RoundTripCase{{0, 0, 0}, {0, 0, 0}, 60, 16.0f / 9.0f, {1, 2, 10}},
                      RoundTripCase{{0, 10, -10}, {45, 0, 0}, 40, 16.0f / 9.0f, {3, 0, 4}},
                      RoundTripCase{{5, 3, 2}, {20, -130, 0}, 75, 0.5f, {-2, 1, -4}},
                      RoundTripCase{{0, 0, 0}, {0, 0, 30}, 60, 1.0f, {-4, 3, 20}},
                      // Outside the view the same algebra holds.
                      RoundTripCase{{0, 0, 0}, {0, 0, 0}, 30, 1.0f, {50, -40, 10}}));

TEST(CameraTest, MatricesAgreeWithTheViewport) {
  Camera camera;
  camera.Position = {2, 5, -7};
  camera.Rotation = EulerDegrees({25, 15, 0});
  const glm::vec3 world(1, 1, 4);
  const glm::vec4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec3 viewport = camera.WorldToViewportPoint(world);
  // Maps -1..1 to 0..1; y takes the same form without a flip, since both count upwards.
  EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
  // The clip w is the distance along the view axis in world units, not a depth squeezed into a
  // fixed range.
  EXPECT_NEAR(clip.w, viewport.z, 1e-3f);
}

}  // namespace
}  // namespace bulwark
