// The active mode and the replay flag, shared by systems and windows.
#pragma once

#include <functional>

#include "frame/game_active_mode.h"

namespace bulwark {

class GameContext {
 public:
  explicit GameContext(std::function<void()> onModeChanged = {})
      : _onModeChanged(std::move(onModeChanged)) {}

  GameActiveMode ActiveMode() const { return _activeMode; }
  // Stores the mode and then runs the mode callback, also when the mode does not change.
  void SetActiveMode(GameActiveMode mode) {
    _activeMode = mode;
    if (_onModeChanged) _onModeChanged();
  }
  void SetModeCallback(std::function<void()> onModeChanged) {
    _onModeChanged = std::move(onModeChanged);
  }

  // True when the latest battle was started with the replay button.
  bool IsReplay = false;

 private:
  std::function<void()> _onModeChanged;
  GameActiveMode _activeMode = GameActiveMode::PrepareBattle;
};

}  // namespace bulwark
