// Local placement of a scene object and the rotation helpers that follow the
// engine's conventions: left-handed, +x right, +y up, +z forward.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bulwark {

// Position, rotation and scale relative to the parent (or to the world for a
// root). Setting these directly is fine: world values are computed on demand.
struct Transform {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 Scale{1.0f};

  // Translation * rotation * scale.
  glm::mat4 Matrix() const;
};

// Rotation from Euler angles in degrees, applied about z, then x, then y
// (the order designers' tools use, so content angles mean what they say).
glm::quat EulerDegrees(const glm::vec3& degrees);

// Rotation that turns +z towards `forward` and keeps +y as close to `up` as
// possible. A zero `forward` gives the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace bulwark
