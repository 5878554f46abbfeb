// Projecting world points onto the GUI.
#include "ui/canvas_target.h"

#include "platform/scene/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace bulwark {

void CanvasTarget::SetTarget(std::weak_ptr<SceneObject> target, glm::vec3 offset) {
  _target = std::move(target);
  _fixed.reset();
  _offset = offset;
  _followsObject = true;
}

void CanvasTarget::SetTarget(glm::vec3 position, glm::vec3 offset) {
  _target.reset();
  _fixed = position;
  _offset = offset;
  _followsObject = false;
}

void CanvasTarget::ClearTarget() {
  _target.reset();
  _fixed.reset();
  _followsObject = false;
}

bool CanvasTarget::IsTargetLost() const {
  if (!_followsObject) return !_fixed.has_value();
  std::shared_ptr<SceneObject> target = _target.lock();
  return target == nullptr || target->IsDestroyed() || !target->ActiveInHierarchy();
}

std::optional<glm::vec3> CanvasTarget::WorldPoint() const {
  if (IsTargetLost()) return std::nullopt;
  if (!_followsObject) return *_fixed + _offset;
  return _target.lock()->WorldPosition() + _offset;
}

bool CanvasTarget::UpdatePosition(const Camera& camera, const Canvas& canvas) {
  SceneObject* element = Object();
  const std::optional<glm::vec3> point = WorldPoint();
  if (element == nullptr || !point) return false;
  const glm::vec3 screen = camera.WorldToScreenPoint(*point, canvas.ScreenSize());
  if (!(screen.z > 0.0f)) return false;
  return canvas.SetScreenPosition(*element, glm::vec2(screen));
}

}  // namespace bulwark
