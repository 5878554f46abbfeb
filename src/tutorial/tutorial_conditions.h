// The conditions a tutorial step waits for: the mode, the wave, another step, an open window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame/game_active_mode.h"
#include "frame/game_context.h"
#include "tutorial/tutorial_actions.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class TutorialSystem;

class GameStateCondition final : public ICondition {
 public:
  GameStateCondition(const GameContext& context, GameActiveMode requiredMode)
      : RequiredMode(requiredMode), _context(context) {}
  bool IsCompleted() const override { return _context.ActiveMode() == RequiredMode; }

  GameActiveMode RequiredMode;

 private:
  const GameContext& _context;
};

// Reads the wave through a function: the singleton entity may be replaced by a load.
class WaveCondition final : public ICondition {
 public:
  WaveCondition(std::function<int32_t()> currentWave, int32_t requiredWave)
      : RequiredWave(requiredWave), _currentWave(std::move(currentWave)) {}
  bool IsCompleted() const override { return _currentWave && _currentWave() >= RequiredWave; }

  int32_t RequiredWave;

 private:
  std::function<int32_t()> _currentWave;
};

class TutorialCompleteCondition final : public ICondition {
 public:
  TutorialCompleteCondition(const TutorialSystem& tutorial, std::string requiredStep)
      : RequiredStep(std::move(requiredStep)), _tutorial(tutorial) {}
  bool IsCompleted() const override;

  std::string RequiredStep;

 private:
  const TutorialSystem& _tutorial;
};

// Never fulfilled without a GUI: no window can be open.
class WindowOpenedCondition final : public ICondition {
 public:
  WindowOpenedCondition(const IGui* gui, WindowKind requiredType)
      : RequiredType(requiredType), _gui(gui) {}
  bool IsCompleted() const override { return _gui != nullptr && _gui->IsWindowOpen(RequiredType); }

  WindowKind RequiredType;

 private:
  const IGui* _gui;
};

}  // namespace bulwark
