// Perspective projection between world, viewport and screen points.
#include "platform/scene/camera.h"

#include <cmath>

namespace bulwark {
namespace {

// A zero or negative screen size would turn every point into NaN.
glm::vec2 SafeSize(const glm::vec2& size) {
  return glm::vec2(size.x > 0.0f ? size.x : 1.0f, size.y > 0.0f ? size.y : 1.0f);
}

}  // namespace

// The vertical field of view fixes the half height, and the aspect ratio stretches it sideways: 60
// degrees at 16:9 gives tan(30°) ≈ 0.577 high and about 1.026 wide.
glm::vec2 Camera::HalfExtentsAtUnitDepth() const {
  const float halfHeight = std::tan(glm::radians(FieldOfView) * 0.5f);
  return glm::vec2(halfHeight * Aspect, halfHeight);
}

namespace {

glm::vec3 ToViewport(const glm::quat& inverseRotation, const glm::vec3& position,
                     const glm::vec2& half, const glm::vec3& world) {
  // Undoing the position first and the rotation second puts the point on the camera's own axes, so
  // z is its depth along the view.
  const glm::vec3 local = inverseRotation * (world - position);
  float depth = local.z;
  // A point in the camera's own plane has no image; keep the result finite.
  if (std::fabs(depth) < 1e-6f) depth = depth < 0.0f ? -1e-6f : 1e-6f;
  // Dividing by depth shrinks what is far away: with half.x = 1, a point 2 to the right at depth 4
  // lands at 0.5 + 0.5 * 2 / 4 = 0.75. The returned z is the true depth, not the nudged one.
  // Behind the camera the negative depth mirrors x and y, so callers must check the sign of z
  // before using them.
  return glm::vec3(0.5f + 0.5f * local.x / (depth * half.x),
                   0.5f + 0.5f * local.y / (depth * half.y), local.z);
}

glm::vec3 ToScreen(const glm::vec3& viewport, const glm::vec2& size) {
  return glm::vec3(viewport.x * size.x, viewport.y * size.y, viewport.z);
}

}  // namespace

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  return ToViewport(glm::inverse(Rotation), Position, HalfExtentsAtUnitDepth(), world);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 half = HalfExtentsAtUnitDepth();
  // Inverts ToViewport: 0..1 becomes -1..1, then grows with depth. At z = 0 every viewport point
  // collapses onto the camera's position.
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * half.x * viewport.z,
                        (viewport.y * 2.0f - 1.0f) * half.y * viewport.z, viewport.z);
  return Position + Rotation * local;
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec2 half = HalfExtentsAtUnitDepth();
  const glm::vec3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y,
                        1.0f);
  Ray ray;
  // The unnormalized offset has z = 1, so scaling it by Near lands exactly on the near plane, even
  // towards the corners. Normalizing first would put the origin on a sphere instead.
  ray.Origin = Position + Rotation * (local * Near);
  ray.Direction = glm::normalize(Rotation * local);
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
  return ToScreen(WorldToViewportPoint(world), SafeSize(screenSize));
}

ScreenProjection::ScreenProjection(const Camera& camera, const glm::vec2& screenSize)
    : _inverseRotation(glm::inverse(camera.Rotation)),
      _position(camera.Position),
      _half(camera.HalfExtentsAtUnitDepth()),
      _screenSize(SafeSize(screenSize)) {}

glm::vec3 ScreenProjection::ViewportPoint(const glm::vec3& world) const {
  return ToViewport(_inverseRotation, _position, _half, world);
}

glm::vec3 ScreenProjection::ScreenPoint(const glm::vec3& world) const {
  return ToScreen(ViewportPoint(world), _screenSize);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& screenSize) const {
  const glm::vec2 size = SafeSize(screenSize);
  return ViewportToWorldPoint(glm::vec3(screen.x / size.x, screen.y / size.y, screen.z));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const {
  const glm::vec2 size = SafeSize(screenSize);
  return ViewportPointToRay(screen / size);
}

glm::mat4 Camera::ViewMatrix() const {
  glm::mat4 cameraToWorld = glm::mat4_cast(Rotation);
  cameraToWorld[3] = glm::vec4(Position, 1.0f);
  glm::mat4 flipZ(1.0f);
  flipZ[2][2] = -1.0f;
  // The inverse brings world points into the camera's left-handed axes; only then is z negated, so
  // that what lies ahead has negative z, as ProjectionMatrix expects.
  return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float halfHeight = std::tan(glm::radians(FieldOfView) * 0.5f);
  // Written out rather than taken from a helper so the conventions are plain:
  // right-handed view space, clip z from -1 (near) to 1 (far).
  glm::mat4 p(0.0f);
  p[0][0] = 1.0f / (Aspect * halfHeight);
  p[1][1] = 1.0f / halfHeight;
  // Together with p[3][2] this maps depth after the divide by w: z = -Near gives -1 and z = -Far
  // gives 1. Far and Near must differ.
  p[2][2] = -(Far + Near) / (Far - Near);
  // Copies -z into clip w, making w the positive depth of points ahead.
  p[2][3] = -1.0f;
  p[3][2] = -(2.0f * Far * Near) / (Far - Near);
  return p;
}

}  // namespace bulwark
