// Which scene object a ray or a screen point hits, and the scene's share of
// pointer routing: press, move, release, click.
#pragma once

#include <limits>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/camera.h"
#include "platform/scene/scene.h"

namespace bulwark {

struct RaycastHit {
  SceneObject* Object = nullptr;
  float Distance = 0.0f;  // along the ray from its origin
  glm::vec3 Point{0.0f};
};

// Distance at which the ray enters the object's collider (enabled or not),
// or none when it misses, the object has no collider, or the ray starts
// inside it (a ray from inside a collider does not hit it).
std::optional<float> IntersectCollider(const SceneObject& object, const Ray& ray);

// The nearest enabled collider on an object active in the hierarchy, within
// `maxDistance`; of hits at the same distance the first in scene order wins.
std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray,
                                  float maxDistance = std::numeric_limits<float>::infinity());

struct PointerEventData {
  glm::vec2 Position{0.0f};        // screen pixels, bottom left origin
  glm::vec2 PressPosition{0.0f};   // where the press began
  bool Dragged = false;            // moved further than the drag threshold
  SceneObject* Pressed = nullptr;  // the object whose handlers took the press
  SceneObject* Hit = nullptr;      // what the pointer is over now (may be null)
};

// Implemented by behaviours that react to the pointer. The handler of a hit
// is found on the hit object or the nearest of its parents that has one;
// every handler behaviour of that object is called.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) { (void)data; }
  virtual void OnPointerUp(const PointerEventData& data) { (void)data; }
  virtual void OnClick(const PointerEventData& data) { (void)data; }
};

// One pointer over the scene. OnPointerUp always goes to the pressed object
// (if it is still alive and active); OnClick follows only when the release
// is over the same handler object and the pointer never moved further than
// `DragThreshold` pixels from where it was pressed. A layer in front (the
// GUI) gets first refusal: it asks WouldTake or simply hands the press over.
class PointerRouter {
 public:
  PointerRouter(Scene& scene, const Camera& camera);

  glm::vec2 ScreenSize{1280.0f, 720.0f};
  float DragThreshold = 10.0f;

  // The object whose handlers a press at this point would reach, or null.
  SceneObject* HandlerObjectAt(const glm::vec2& screen) const;
  bool WouldTake(const glm::vec2& screen) const { return HandlerObjectAt(screen) != nullptr; }

  // Starts a press; false (and nothing held) when no handler is under the
  // point. A press while another is held ends the held one first (Cancel).
  bool Press(const glm::vec2& screen);
  void Move(const glm::vec2& screen);
  // Ends the press; returns whether OnClick was sent.
  bool Release(const glm::vec2& screen);
  // Ends a held press with OnPointerUp and no click (a lost pointer).
  void Cancel();

  bool IsPressed() const { return _pressed; }
  // The object that took the held press; null when none or gone.
  SceneObject* PressedObject() const;

 private:
  void SendPointerUp(const PointerEventData& data);

  Scene& _scene;
  const Camera& _camera;
  bool _pressed = false;
  bool _dragged = false;
  glm::vec2 _pressPosition{0.0f};
  glm::vec2 _lastPosition{0.0f};
  std::weak_ptr<SceneObject> _pressedObject;
};

}  // namespace bulwark
