// The PubWindow: the pub's level, income and the price of its next level, with the button that
// builds or upgrades it.
#pragma once

#include "platform/reactive/reactive.h"
#include "ui/game_window.h"

namespace bulwark {

class GameButton;
class Label;

class PubWindow final : public KindWindow<WindowKind::PubWindow> {
 public:
  // The upgrade button's object name, which the tutorial points at.
  static constexpr const char* UpgradeButtonName = "PubUpgradeButton";
  // A second look after the next step, once the bought level shows everywhere.
  static constexpr float LateRefreshSeconds = 0.5f;

  Label* IncomeValue = nullptr;
  Label* CurrentLevelText = nullptr;
  Label* BoltsRequired = nullptr;
  Label* UpgradeCost = nullptr;
  Label* Description = nullptr;
  Label* UpgradeCaption = nullptr;
  GameButton* UpgradeButton = nullptr;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // Wires the upgrade button and fills the content.
  void Show();
  // Reads the pub's numbers again.
  void UpdateContent();
  // The button: the town's pub purchase (it shows its own refusals); a bought level shows at the
  // next step and again a moment later.
  void Upgrade();

 protected:
  void OnOpen() override { Show(); }

 private:
  Game* _game = nullptr;
  DisposableGroup _refreshes;
};

}  // namespace bulwark
