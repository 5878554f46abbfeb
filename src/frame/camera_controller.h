// Moves the player's camera between the battle framing and the town framing.
#pragma once

#include "frame/scene_data.h"
#include "platform/scene/camera.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class TweenManager;

class CameraController : public ICameraController {
 public:
  // Aspects (width / height, portrait) between which the town framing adapts.
  static constexpr float WideAspect = 0.5625f;
  static constexpr float NarrowAspect = 0.4622029960155487f;
  // How far the town framing moves left, and the field of view it reaches, on the
  // narrowest screens.
  static constexpr float NarrowTownShiftX = -11.8f;
  static constexpr float NarrowTownFov = 42.0f;
  // Real seconds a move between the framings takes (eased in-sine), whatever the time scale.
  static constexpr float MoveDuration = 0.5f;

  // With a tween manager the camera glides to a new framing; without one it jumps there. The
  // glides touch only the camera, which must outlive them.
  CameraController(Camera& camera, const CameraFraming& battle, const CameraFraming& town,
                   TweenManager* tweens = nullptr)
      : _camera(camera), _battle(battle), _town(town), _tweens(tweens) {}

  // Battle → the battle framing, Town → the town framing.
  void MoveTo(CameraView view) override;
  void MoveToBattle() { Move(_battle); }
  void MoveToTown() { Move(TownFramingFor(_camera.Aspect)); }
  // Puts the camera at a framing at once, as at the start of a session, stopping any move.
  void JumpTo(CameraView view);

  // The town framing for a screen of `aspect`: as designed on wide screens; shifted
  // and widened towards NarrowTownShiftX / NarrowTownFov as the screen narrows.
  CameraFraming TownFramingFor(float aspect) const;

  Camera& GetCamera() { return _camera; }

 private:
  CameraFraming FramingFor(CameraView view) const;
  void Move(const CameraFraming& framing);
  void Apply(const CameraFraming& framing);
  void StopMove();

  Camera& _camera;
  CameraFraming _battle;
  CameraFraming _town;
  TweenManager* _tweens;
};

}  // namespace bulwark
