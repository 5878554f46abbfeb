// The BuffBuildingWindow: a restored building's level, the buff it gives, and the "Hard" price of
// its next level with the button that buys it.
#pragma once

#include <cstdint>

#include "platform/reactive/reactive.h"
#include "town/town_components.h"
#include "ui/game_window.h"

namespace bulwark {

class GameButton;
class Label;

class BuffBuildingWindow final : public KindWindow<WindowKind::BuffBuildingWindow> {
 public:
  static constexpr const char* UpgradeButtonName = "BuffBuildingUpgradeButton";
  // A second look after the next step, once the bought level shows everywhere.
  static constexpr float LateRefreshSeconds = 0.3f;

  Label* CurrentLevelText = nullptr;
  Label* UpgradeCost = nullptr;
  Label* Description = nullptr;
  Label* HeaderText = nullptr;
  GameButton* UpgradeButton = nullptr;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // Remembers the building, wires the upgrade button and fills the content.
  void Show(Entity entity);
  // Reads the building again: its level, its buff and the price of its next change.
  void UpdateContent();
  // The button: without the price in "Hard" the not-enough-coins message shows and the window
  // closes; otherwise the building purchase spends it and the new level shows at the next step
  // and again a moment later.
  void Upgrade();

  Entity Building() const { return _entity; }
  int64_t HardCost() const { return _hardCost; }

 protected:
  void OnOpen() override { Show(Subject); }

 private:
  Game* _game = nullptr;
  Entity _entity;
  RestoreBuildingComponent _restoreBuildingComponent;
  int64_t _hardCost = 0;
  DisposableGroup _refreshes;
};

}  // namespace bulwark
