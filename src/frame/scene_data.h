// The scene's references that the game reaches: the camera, the GUI root and
// (with the scene) the slot containers, spawn volumes and town objects.
#pragma once

#include "ui/ports/gui_port.h"

namespace bulwark {

struct SceneData {
  ICameraController* CameraController = nullptr;
  IGui* Gui = nullptr;
};

}  // namespace bulwark
