// What a battle came to, shown once its own panels are done: the wave and the outcome, how long
// it took, what it paid, whether it set a new best, each fighter's share of the damage and the
// kills, with a way on (continue) and a way back in (replay).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/battle_statistics.h"
#include "ui/game_window.h"

namespace bulwark {

class GameButton;
class Image;
class Label;

class ResultWindow final : public KindWindow<WindowKind::ResultWindow> {
 public:
  // The fighters listed, from the most damage down; the rest are left out.
  static constexpr size_t MaxDamageRows = 6;
  // Letters of a fighter's name shown.
  static constexpr size_t NameLetters = 10;

  Label* Title = nullptr;
  Label* Duration = nullptr;
  Label* Kills = nullptr;
  SceneObject* BestEarnings = nullptr;
  GameButton* ContinueButton = nullptr;
  GameButton* ReplayButton = nullptr;
  // What the replay button does: the main screen's replay. Empty: the button is hidden.
  std::function<void()> Replay;

  void Build(const GuiKit& kit, SceneObject& frame) override;
  // Fills the window with `result`; opening it is the caller's.
  void Fill(const BattleResult& result);
  const BattleResult& Shown() const { return _result; }

  // "1:13" for 73.5 seconds.
  static std::string FormatDuration(float seconds);
  // The first `NameLetters` letters of a fighter's name (never cutting a letter in two).
  static std::string ShortName(const std::string& name);

 private:
  struct PaidChip {
    SceneObject* Object = nullptr;
    Label* Amount = nullptr;
  };
  struct DamageRow {
    SceneObject* Object = nullptr;
    Label* Name = nullptr;
    Image* Bar = nullptr;
    Label* Value = nullptr;
  };

  std::vector<PaidChip> _paid;
  std::vector<DamageRow> _rows;
  BattleResult _result;
};

}  // namespace bulwark
