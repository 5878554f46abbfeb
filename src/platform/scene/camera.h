// A perspective camera with the engine's conventions: left-handed, +z
// forward, +y up; viewport (0,0) and screen pixel (0,0) at the bottom left.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bulwark {

struct Ray {
  glm::vec3 Origin{0.0f};
  glm::vec3 Direction{0.0f, 0.0f, 1.0f};  // unit length

  glm::vec3 At(float distance) const { return Origin + Direction * distance; }
};

class Camera {
 public:
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float FieldOfView = 60.0f;  // vertical, degrees
  // Width / height; the front end keeps it equal to the screen's.
  float Aspect = 16.0f / 9.0f;
  float Near = 0.3f;
  float Far = 1000.0f;

  glm::vec3 Forward() const { return Rotation * glm::vec3(0, 0, 1); }

  // x, y in 0..1 across the view from the bottom left; z = depth along the
  // camera's forward axis in world units (negative behind the camera).
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at viewport (x, y) and depth z.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // Starts on the near plane and points away from the camera.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  // Screen points are pixels from the bottom left of a screen of `screenSize`.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& screenSize) const;
  Ray ScreenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const;

  // Right-handed view matrix and OpenGL-style projection, for a renderer.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;

 private:
  friend class ScreenProjection;
  // Half extents of the view at depth 1.
  glm::vec2 HalfExtentsAtUnitDepth() const;
};

// A camera's projection onto a screen worked out once, for a caller that projects many points
// (the HUD's followers each frame): bit for bit what WorldToViewportPoint and WorldToScreenPoint
// give while the camera stands as it stood when this was made.
class ScreenProjection {
 public:
  ScreenProjection(const Camera& camera, const glm::vec2& screenSize);

  glm::vec3 ViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenPoint(const glm::vec3& world) const;

 private:
  glm::quat _inverseRotation;
  glm::vec3 _position;
  glm::vec2 _half;
  glm::vec2 _screenSize;
};

}  // namespace bulwark
