// Projecting world points onto the GUI.
#include "ui/canvas_target.h"

#include "platform/scene/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace bulwark {

// Turns a followed object or a fixed world point into a place on the canvas. Each SetTarget
// overload chooses one of the two modes, recorded in _followsObject, and clears the other mode's
// source. WorldPoint adds the offset to whichever source is in use, and both UpdatePosition
// overloads end in MoveOver, which projects the point and moves the element. The object is held
// weakly, so following it never keeps it alive.
void CanvasTarget::SetTarget(std::weak_ptr<SceneObject> target, glm::vec3 offset) {
  _target = std::move(target);
  _fixed.reset();
  _offset = offset;
  _followsObject = true;
  ApplyScale();
}

void CanvasTarget::SetTarget(glm::vec3 position, glm::vec3 offset) {
  _target.reset();
  _fixed = position;
  _offset = offset;
  _followsObject = false;
  ApplyScale();
}

void CanvasTarget::ApplyScale() {
  if (SceneObject* element = Object()) element->Local.Scale = glm::vec3(FollowerScale);
}

void CanvasTarget::ClearTarget() {
  _target.reset();
  _fixed.reset();
  _followsObject = false;
}

bool CanvasTarget::IsTargetLost() const {
  // In fixed mode only a missing point counts as lost, which is the state before the first
  // SetTarget and after ClearTarget.
  if (!_followsObject) return !_fixed.has_value();
  return LiveTarget() == nullptr;
}

std::shared_ptr<SceneObject> CanvasTarget::LiveTarget() const {
  // The locked pointer keeps the object alive through the checks and for the caller that receives
  // it.
  std::shared_ptr<SceneObject> target = _target.lock();
  if (target == nullptr || target->IsDestroyed() || !target->ActiveInHierarchy()) return nullptr;
  return target;
}

std::optional<glm::vec3> CanvasTarget::WorldPoint() const {
  if (!_followsObject) {
    if (!_fixed) return std::nullopt;
    return *_fixed + _offset;
  }
  // One look at the target, not one to ask whether it is lost and another to read it.
  const std::shared_ptr<SceneObject> target = LiveTarget();
  if (target == nullptr) return std::nullopt;
  return target->WorldPosition() + _offset;
}

bool CanvasTarget::UpdatePosition(const Camera& camera, const Canvas& canvas) {
  SceneObject* element = Object();
  if (element == nullptr) return false;
  return UpdatePosition(camera, canvas, canvas.ParentFrameOf(*element));
}

bool CanvasTarget::UpdatePosition(const Camera& camera, const Canvas& canvas,
                                  const GuiFrame& parentFrame) {
  SceneObject* element = Object();
  if (element == nullptr) return false;
  const std::optional<glm::vec3> point = WorldPoint();
  if (!point) return false;
  return MoveOver(*point, ScreenProjection(camera, canvas.ScreenSize()), canvas, parentFrame);
}

bool CanvasTarget::MoveOver(const glm::vec3& point, const ScreenProjection& projection,
                            const Canvas& canvas, const GuiFrame& parentFrame) {
  SceneObject* element = Object();
  if (element == nullptr) return false;
  const glm::vec3 screen = projection.ScreenPoint(point);
  // Written as a negated comparison so that a NaN depth is refused together with zero and negative
  // ones.
  if (!(screen.z > 0.0f)) return false;
  element->Local.Scale = glm::vec3(FollowerScale);
  return canvas.SetScreenPosition(*element, glm::vec2(screen), parentFrame);
}

}  // namespace bulwark
