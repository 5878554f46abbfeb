// The camera's two framings.
#include "frame/camera_controller.h"

#include <algorithm>
#include <cmath>

namespace bulwark {

void CameraController::MoveTo(CameraView view) {
  if (view == CameraView::Town) {
    MoveToTown();
  } else {
    MoveToBattle();
  }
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

void CameraController::Apply(const CameraFraming& framing) {
  _camera.Position = framing.Position;
  _camera.Rotation = framing.Rotation;
  _camera.FieldOfView = framing.FieldOfView;
}

}  // namespace bulwark
