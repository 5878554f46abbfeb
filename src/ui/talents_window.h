// The talents grid: each talent's level, what the next level of the chosen one adds, and the
// button that spends a talent point on it.
#pragma once

#include <optional>
#include <vector>

#include "frame/talents.h"
#include "platform/reactive/reactive.h"
#include "ui/game_window.h"

namespace bulwark {

class GameButton;
class Label;
class Scheduler;
class TalentButton;

class TalentsWindow final : public KindWindow<WindowKind::TalentsWindow> {
 public:
  // How long after the first opening the first talent is chosen on its own.
  static constexpr float FirstSelectionSeconds = 0.5f;
  // How long the hint to choose a talent first stays.
  static constexpr float SelectHintSeconds = 1.5f;

  SceneObject* SelectionFrame = nullptr;
  SceneObject* Grid = nullptr;
  Label* PointsAvailable = nullptr;
  Label* TalentDescription = nullptr;
  Label* TalentTitle = nullptr;
  Label* BoostAmount = nullptr;
  Label* LevelUpText = nullptr;
  GameButton* LevelUpButton = nullptr;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  void Bind(Game& game) override;
  void Unbind() override;

  // The grid's tiles in grid order.
  std::vector<TalentButton*> Buttons() const;
  std::optional<TalentType> SelectedTalent() const { return _selectedTalent; }

  // A press on the tile of `button`: frames it and shows its talent.
  void OnTalentClicked(GameButton& button);
  // The learn button: one talent point for a level of the chosen talent.
  void LevelUp();

 protected:
  void OnOpen() override;

 private:
  void UpdatePoints();
  void UpdateButtons();
  void ShowDescription(TalentType talent);
  Talents CurrentTalents() const;

  Game* _game = nullptr;
  Scheduler* _scheduler = nullptr;
  std::optional<TalentType> _selectedTalent;
  DisposableGroup _pending;
};

}  // namespace bulwark
