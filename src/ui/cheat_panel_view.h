// The screen of the debug cheat panel: grant buttons, the wave field with its jump button and
// toggle, the automatic upgrade button, and the main screen's button that opens it. What the
// buttons do comes from outside, so the screen knows nothing of the cheats themselves.
#pragma once

#include <functional>
#include <string>

#include "ui/message_base.h"

namespace bulwark {

class GameButton;
class GuiKit;
class InputField;
class SceneObject;
class Toggle;

// What the panel's buttons ask for; any may be empty (the button then does nothing).
struct CheatPanelActions {
  std::function<void()> AddSoft;
  std::function<void()> AddHard;
  std::function<void()> AddAll;
  // The wave field's text and whether to upgrade after the jump.
  std::function<void(const std::string& waveNumber, bool upgradeOnWave)> GoToWave;
  std::function<void()> AutoUpgrade;
};

class CheatPanelView : public MessageBase {
 public:
  GameButton* GoToWaveButton = nullptr;
  InputField* WaveNumber = nullptr;
  Toggle* UpgradeOnWave = nullptr;
  GameButton* AutoUpgradeButton = nullptr;
  GameButton* AddSoftButton = nullptr;
  GameButton* AddHardButton = nullptr;
  GameButton* AddAllButton = nullptr;
  GameButton* CloseButton = nullptr;

  // Replaces every button's listeners; the close button always hides the panel.
  void SetActions(CheatPanelActions actions);
  const CheatPanelActions& Actions() const { return _actions; }

 private:
  CheatPanelActions _actions;
};

// The panel, hidden, under `root` (it covers what is below it while shown), and the button that
// opens it under `buttonParent`.
struct CheatPanelParts {
  CheatPanelView* Panel = nullptr;
  GameButton* OpenButton = nullptr;
};
CheatPanelParts BuildCheatPanel(const GuiKit& kit, SceneObject& root, SceneObject& buttonParent);

}  // namespace bulwark
