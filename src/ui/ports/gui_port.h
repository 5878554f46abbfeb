// What the game asks of the GUI root, the main screen and the camera. The
// real screens implement these; until then, and in tests, the recording
// implementations below keep every call so it can be checked.
#pragma once

#include <string>
#include <vector>

#include "frame/game_active_mode.h"

namespace bulwark {

enum class CameraView { Battle, Town };

class ICameraController {
 public:
  virtual ~ICameraController() = default;
  virtual void MoveTo(CameraView view) = 0;
};

class IGui {
 public:
  virtual ~IGui() = default;
  // The main screen shows the buttons and panels of the mode.
  virtual void RefreshMainScreen(GameActiveMode mode) = 0;
  virtual void ShowLevelUpPanel(float seconds) = 0;
};

class RecordingCamera : public ICameraController {
 public:
  void MoveTo(CameraView view) override { Moves.push_back(view); }
  std::vector<CameraView> Moves;
};

class RecordingGui : public IGui {
 public:
  void RefreshMainScreen(GameActiveMode mode) override { MainScreenRefreshes.push_back(mode); }
  void ShowLevelUpPanel(float seconds) override { LevelUpPanels.push_back(seconds); }

  std::vector<GameActiveMode> MainScreenRefreshes;
  std::vector<float> LevelUpPanels;
};

}  // namespace bulwark
