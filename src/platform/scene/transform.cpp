// Transform matrices and rotation helpers.
#include "platform/scene/transform.h"

#include <cmath>

namespace bulwark {

// Scales the three columns of the rotation matrix and writes the position into the fourth, which
// equals translation * rotation * scale without the full products; the helpers below build
// rotations to feed it.
glm::mat4 Transform::Matrix() const {
  glm::mat4 m = glm::mat4_cast(Rotation);
  m[0] *= Scale.x;
  m[1] *= Scale.y;
  m[2] *= Scale.z;
  m[3] = glm::vec4(Position, 1.0f);
  return m;
}

glm::quat EulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first: (90, 90, 0) takes +z to -y about x, and the turn about y
  // leaves it there.
  return qy * qx * qz;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float length = glm::length(forward);
  // Negated so that a NaN length gives the identity too.
  if (!(length > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = forward / length;
  glm::vec3 right = glm::cross(up, f);
  if (glm::length(right) < 1e-6f) {
    // Looking along `up`: any right vector is as good; pick one that is stable.
    right = glm::cross(std::fabs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
  }
  right = glm::normalize(right);
  // Already of unit length, since f and right are perpendicular unit vectors.
  const glm::vec3 trueUp = glm::cross(f, right);
  glm::mat3 basis;
  basis[0] = right;
  basis[1] = trueUp;
  basis[2] = f;
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace bulwark
