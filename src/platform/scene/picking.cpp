// Ray tests against box and sphere colliders, and pointer routing over them.
#include "platform/scene/picking.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bulwark {
namespace {

// Slab test: the ray is clipped against the two faces of each axis and hits when the last entry is
// no later than the first exit. For a box of size 2 at the origin and a ray from (0, 0, -5) along
// +z, x and y are parallel and inside, z gives 4 and 6, and the result is 4.
std::optional<float> IntersectBox(const SceneObject& object, const bulwark::Collider& box,
                                  const Ray& ray) {
  const glm::vec3 scale = object.LossyScale();
  // A zero scale flattens the object, and its matrix then has no inverse to bring the ray into
  // local space.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return std::nullopt;
  // In the object's own space the box is axis aligned; an affine map keeps
  // the ray parameter, so t found there is the world distance.
  const glm::mat4 toLocal = object.WorldToLocal();
  const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.Origin, 1.0f));
  // Must not be normalized, or t would come out in local units. With a scale of 2 the local
  // direction has length 0.5, which cancels the halved distances.
  const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.Direction, 0.0f));
  const glm::vec3 half = glm::abs(box.Size) * 0.5f;
  const glm::vec3 lo = box.Center - half;
  const glm::vec3 hi = box.Center + half;
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces either misses or is limited by the other axes alone;
    // dividing would give infinity or NaN.
    if (std::fabs(direction[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - origin[i]) / direction[i];
    float t2 = (hi[i] - origin[i]) / direction[i];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
  }
  // A negative entry means the ray starts inside or the box lies behind it. A zero direction
  // leaves enter infinite and is rejected too, while a start exactly on the entry face gives a hit
  // at 0.
  if (!std::isfinite(enter) || !(exit >= enter) || enter < 0.0f) return std::nullopt;
  return enter;
}

std::optional<float> IntersectSphere(const SceneObject& object, const bulwark::Collider& sphere,
                                     const Ray& ray) {
  const glm::vec3 scale = glm::abs(object.LossyScale());
  // The largest axis scale is used so the shape stays a sphere: radius 0.5 under scale (1, 3, 2)
  // becomes 1.5.
  const float radius = std::fabs(sphere.Radius) * std::max({scale.x, scale.y, scale.z});
  if (!(radius > 0.0f)) return std::nullopt;
  const glm::vec3 center = object.TransformPoint(sphere.Center);
  const glm::vec3 toOrigin = ray.Origin - center;
  const float b = glm::dot(toOrigin, ray.Direction);
  const float c = glm::dot(toOrigin, toOrigin) - radius * radius;
  if (c <= 0.0f) return std::nullopt;  // starts inside (or on the surface)
  // Solves t² + 2bt + c = 0, which relies on the direction having unit length. For radius 1 at the
  // origin and a ray from (0, 0, -5) along +z, b = -5, c = 24, the discriminant is 1 and t = 5 - 1
  // = 4.
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(discriminant);
  if (!(t >= 0.0f)) return std::nullopt;
  return t;
}

std::vector<std::weak_ptr<IPointerHandler>> HandlersOf(SceneObject* object) {
  std::vector<std::weak_ptr<IPointerHandler>> handlers;
  if (object == nullptr) return handlers;
  for (const auto& b : object->Behaviours()) {
    if (auto* handler = dynamic_cast<IPointerHandler*>(b.get())) {
      // Shares ownership with the behaviour while pointing at its interface, so the weak reference
      // expires together with the behaviour.
      handlers.push_back(std::shared_ptr<IPointerHandler>(b, handler));
    }
  }
  return handlers;
}

template <class Fn>
void CallHandlers(SceneObject* object, Fn&& fn) {
  // A handler may destroy or deactivate things; each call checks again.
  for (const auto& ref : HandlersOf(object)) {
    // The lock keeps the handler alive through its own call, even if that call destroys its
    // object.
    std::shared_ptr<IPointerHandler> handler = ref.lock();
    auto* behaviour = dynamic_cast<SceneBehaviour*>(handler.get());
    if (behaviour == nullptr || !behaviour->IsAlive()) continue;
    if (!behaviour->Object()->ActiveInHierarchy()) continue;
    fn(*handler);
  }
}

}  // namespace

std::optional<float> IntersectCollider(const SceneObject& object, const Ray& ray) {
  if (!object.Collider) return std::nullopt;
  const bulwark::Collider& collider = *object.Collider;
  if (collider.Type == bulwark::Collider::Shape::Sphere) {
    return IntersectSphere(object, collider, ray);
  }
  return IntersectBox(object, collider, ray);
}

std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray, float maxDistance) {
  std::optional<RaycastHit> best;
  scene.ForEach([&](SceneObject& o) {
    // Returning true means "keep walking", not "hit". Enabled is tested here because
    // IntersectCollider ignores it.
    if (!o.Collider || !o.Collider->Enabled) return true;
    std::optional<float> t = IntersectCollider(o, ray);
    // Strictly nearer only: an equal distance keeps the earlier object.
    if (t && *t <= maxDistance && (!best || *t < best->Distance)) {
      best = RaycastHit{&o, *t, ray.At(*t)};
    }
    return true;
  });
  return best;
}

// --- PointerRouter

PointerRouter::PointerRouter(Scene& scene, const Camera& camera) : _scene(scene), _camera(camera) {}

SceneObject* PointerRouter::HandlerObjectAt(const glm::vec2& screen) const {
  const Ray ray = _camera.ScreenPointToRay(screen, ScreenSize);
  // The ray starts on the near plane, so its reach is Far - Near: 999.7 with the camera's
  // defaults.
  std::optional<RaycastHit> hit = Raycast(_scene, ray, _camera.Far - _camera.Near);
  if (!hit) return nullptr;
  // Just the nearest hit is followed upwards, so an object with no handler in its parent chain
  // blocks the ones behind it.
  for (SceneObject* o = hit->Object; o != nullptr; o = o->Parent()) {
    if (o->GetBehaviour<IPointerHandler>() != nullptr) return o;
  }
  return nullptr;
}

SceneObject* PointerRouter::PressedObject() const {
  if (!_pressed) return nullptr;
  std::shared_ptr<SceneObject> o = _pressedObject.lock();
  return o != nullptr && !o->IsDestroyed() ? o.get() : nullptr;
}

bool PointerRouter::Press(const glm::vec2& screen) {
  // Comes before the lookup, since the up handlers it calls may change what lies under the point.
  if (_pressed) Cancel();
  SceneObject* target = HandlerObjectAt(screen);
  if (target == nullptr) return false;
  _pressed = true;
  _dragged = false;
  _pressPosition = screen;
  _lastPosition = screen;
  // The press is fully recorded before any handler runs, so a down handler may already call Cancel
  // or Release.
  _pressedObject = target->weak_from_this();
  PointerEventData data{screen, screen, false, target, target};
  CallHandlers(target, [&](IPointerHandler& h) { h.OnPointerDown(data); });
  return true;
}

void PointerRouter::Move(const glm::vec2& screen) {
  if (!_pressed) return;
  _lastPosition = screen;
  // Stays set until the next press, so moving back does not restore the click. With a threshold of
  // 10, an offset of (6, 8) is exactly 10 and no drag; (6, 9) is one.
  if (glm::length(screen - _pressPosition) > DragThreshold) _dragged = true;
}

void PointerRouter::SendPointerUp(const PointerEventData& data) {
  CallHandlers(data.Pressed, [&](IPointerHandler& h) { h.OnPointerUp(data); });
}

bool PointerRouter::Release(const glm::vec2& screen) {
  if (!_pressed) return false;
  // Counts the release point as movement, so a far release is a drag even when no Move came before
  // it.
  Move(screen);
  std::shared_ptr<SceneObject> pressed = _pressedObject.lock();
  const bool dragged = _dragged;
  const glm::vec2 pressPosition = _pressPosition;
  // The state is copied and cleared before the handlers run, so one of them can start a new press
  // without losing it here.
  _pressed = false;
  _pressedObject.reset();
  if (pressed == nullptr || pressed->IsDestroyed()) return false;

  SceneObject* over = HandlerObjectAt(screen);
  // Held so the event data stays valid whatever the handlers do.
  std::shared_ptr<SceneObject> overRef = over != nullptr ? over->shared_from_this() : nullptr;
  PointerEventData data{screen, pressPosition, dragged, pressed.get(), over};
  SendPointerUp(data);
  // The up handlers may have destroyed or hidden the object.
  if (dragged || over != pressed.get() || pressed->IsDestroyed()) return false;
  bool clicked = false;
  CallHandlers(pressed.get(), [&](IPointerHandler& h) {
    // Set inside the call, so the result stays false when no handler is left alive and active.
    clicked = true;
    h.OnClick(data);
  });
  return clicked;
}

void PointerRouter::Cancel() {
  if (!_pressed) return;
  std::shared_ptr<SceneObject> pressed = _pressedObject.lock();
  _pressed = false;
  _pressedObject.reset();
  if (pressed == nullptr || pressed->IsDestroyed()) return;
  PointerEventData data{_lastPosition, _pressPosition, _dragged, pressed.get(), nullptr};
  SendPointerUp(data);
}

}  // namespace bulwark
