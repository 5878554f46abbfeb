// Keeps a GUI element over a point of the game world: a transform's position (or a fixed point)
// plus a world offset, projected by the camera that shows the battle.
#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Camera;
class Canvas;
class ScreenProjection;
class SceneObject;
struct GuiFrame;

// Final: the HUD finds it among a widget's behaviours by its exact type, which is cheaper each
// frame than a cast.
class CanvasTarget final : public ClonableBehaviour<CanvasTarget> {
 public:
  // A following element is drawn a little larger than laid out.
  static constexpr float FollowerScale = 1.1f;

  // Follows `target` wherever it goes.
  void SetTarget(std::weak_ptr<SceneObject> target, glm::vec3 offset);
  // Stays over one world point.
  void SetTarget(glm::vec3 position, glm::vec3 offset);
  void ClearTarget();

  glm::vec3 Offset() const { return _offset; }
  // Gone, or put away: a view given back to the pool is inactive until its next use, and then
  // belongs to another unit.
  bool IsTargetLost() const;
  // The world point the element hangs over (offset included); none without a live target.
  std::optional<glm::vec3> WorldPoint() const;
  // Moves the element over its target. False, leaving it where it is, when the target is lost
  // or the point lies behind the camera.
  bool UpdatePosition(const Camera& camera, const Canvas& canvas);
  // The same with the frame of the element's parent given (Canvas::ParentFrameOf), for a caller
  // that moves many elements of one parent.
  bool UpdatePosition(const Camera& camera, const Canvas& canvas, const GuiFrame& parentFrame);
  // The same over a world point already looked up (WorldPoint) with the camera's projection
  // worked out once, for a caller that moves many elements each frame.
  bool MoveOver(const glm::vec3& point, const ScreenProjection& projection, const Canvas& canvas,
                const GuiFrame& parentFrame);

 private:
  void ApplyScale();
  // The followed object while it is there and active; null otherwise.
  std::shared_ptr<SceneObject> LiveTarget() const;

  std::weak_ptr<SceneObject> _target;
  std::optional<glm::vec3> _fixed;
  glm::vec3 _offset{0.0f};
  bool _followsObject = false;
};

}  // namespace bulwark
