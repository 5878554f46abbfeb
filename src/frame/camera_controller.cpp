// The camera's two framings and the glide between them.
#include "frame/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_manager.h"

namespace bulwark {

void CameraController::MoveTo(CameraView view) {
  Move(FramingFor(view));
}

void CameraController::JumpTo(CameraView view) {
  StopMove();
  Apply(FramingFor(view));
}

CameraFraming CameraController::FramingFor(CameraView view) const {
  return view == CameraView::Town ? TownFramingFor(_camera.Aspect) : _battle;
}

CameraFraming CameraController::TownFramingFor(float aspect) const {
  // A screen of unknown shape is treated as a wide one.
  const float a = std::isfinite(aspect) ? std::clamp(aspect, NarrowAspect, WideAspect) : WideAspect;
  const float t = 1.0f - (a - NarrowAspect) / (WideAspect - NarrowAspect);
  CameraFraming framing = _town;
  framing.Position.x += NarrowTownShiftX * t;
  framing.FieldOfView = _town.FieldOfView + (NarrowTownFov - _town.FieldOfView) * t;
  return framing;
}

void CameraController::Move(const CameraFraming& framing) {
  if (_tweens == nullptr) {
    Apply(framing);
    return;
  }
  // A new mode's framing replaces the one still being reached: two glides on one camera would
  // pull it both ways until the older one ended. The glide runs in real time: the tutorial slows
  // the game to a crawl while it talks, and the view must not crawl with it.
  StopMove();
  Camera* camera = &_camera;
  _tweens
      ->To([camera] { return camera->Position; }, [camera](glm::vec3 v) { camera->Position = v; },
           framing.Position, MoveDuration)
      .SetEase(Ease::InSine)
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(camera);
  _tweens
      ->To([camera] { return camera->Rotation; }, [camera](glm::quat q) { camera->Rotation = q; },
           framing.Rotation, MoveDuration)
      .SetEase(Ease::InSine)
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(camera);
  _tweens
      ->To([camera] { return camera->FieldOfView; },
           [camera](float fov) { camera->FieldOfView = fov; }, framing.FieldOfView, MoveDuration)
      .SetEase(Ease::InSine)
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(camera);
}

void CameraController::StopMove() {
  if (_tweens != nullptr) _tweens->KillAll(&_camera);
}

void CameraController::Apply(const CameraFraming& framing) {
  _camera.Position = framing.Position;
  _camera.Rotation = framing.Rotation;
  _camera.FieldOfView = framing.FieldOfView;
}

}  // namespace bulwark
