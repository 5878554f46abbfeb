// The battle's pause: while it is open the game stands still. It leads back into the battle, to
// the settings, or out of the battle as the end-battle button does. Closing it in any way
// (its buttons, its cross, its backdrop) resumes the battle unless it is being left.
#pragma once

#include <functional>

#include "ui/game_window.h"

namespace bulwark {

class GameButton;

class PausePanel final : public KindWindow<WindowKind::PausePanel> {
 public:
  GameButton* ResumeButton = nullptr;
  GameButton* SettingsButton = nullptr;
  GameButton* EndBattleButton = nullptr;

  // What the buttons do; set by whoever keeps the pause. Any may be empty.
  std::function<void()> Resume;
  std::function<void()> OpenSettings;
  std::function<void()> EndBattle;

  void Build(const GuiKit& kit, SceneObject& frame) override;

 protected:
  void OnClosing() override;

 private:
  // The end-battle button closes the panel without resuming first: it ends the battle itself.
  bool _leaving = false;
};

}  // namespace bulwark
