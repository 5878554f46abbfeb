// Moves the player's camera between the battle framing and the town framing.
#pragma once

#include "frame/scene_data.h"
#include "platform/scene/camera.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class CameraController : public ICameraController {
 public:
  // Aspects (width / height, portrait) between which the town framing adapts.
  static constexpr float WideAspect = 0.5625f;
  static constexpr float NarrowAspect = 0.4622029960155487f;
  // How far the town framing moves left, and the field of view it reaches, on the
  // narrowest screens.
  static constexpr float NarrowTownShiftX = -11.8f;
  static constexpr float NarrowTownFov = 42.0f;

  CameraController(Camera& camera, const CameraFraming& battle, const CameraFraming& town)
      : _camera(camera), _battle(battle), _town(town) {}

  // Battle → the battle framing, Town → the town framing. The move is instant.
  void MoveTo(CameraView view) override;
  void MoveToBattle() { Apply(_battle); }
  void MoveToTown() { Apply(TownFramingFor(_camera.Aspect)); }

  // The town framing for a screen of `aspect`: as designed on wide screens; shifted
  // and widened towards NarrowTownShiftX / NarrowTownFov as the screen narrows.
  CameraFraming TownFramingFor(float aspect) const;

  Camera& GetCamera() { return _camera; }

 private:
  void Apply(const CameraFraming& framing);

  Camera& _camera;
  CameraFraming _battle;
  CameraFraming _town;
};

}  // namespace bulwark
