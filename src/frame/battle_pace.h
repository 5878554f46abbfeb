// How fast a battle runs: the player's chosen speed (x1, x2, x3, kept in the preferences for the
// next battles too) and the pause. It decides the game's time scale; the tutorial's slow motion
// wins over the speed, and a pause wins over both.
#pragma once

#include <optional>

namespace bulwark {

class Preferences;

class BattlePace {
 public:
  static constexpr const char* SpeedPreference = "BattleSpeed";
  static constexpr int MinSpeed = 1;
  static constexpr int MaxSpeed = 3;

  // Reads the kept speed; a stored value out of range counts as x1 (and stays stored until the
  // player chooses again). Null: a pace that keeps nothing (tools, tests).
  explicit BattlePace(Preferences* prefs);

  int Speed() const { return _speed; }
  // Chooses and keeps a speed; false, with nothing changed, for one out of range.
  bool SetSpeed(int speed);
  // The speed button: x1 -> x2 -> x3 -> x1.
  int CycleSpeed();

  bool IsPaused() const { return _paused; }
  void SetPaused(bool paused) { _paused = paused; }

  // The game's time scale: 0 while paused; the tutorial's while it has slowed the game; the
  // chosen speed in a battle; 1 otherwise.
  float TimeScale(bool inBattle, std::optional<float> tutorialScale) const;

 private:
  Preferences* _prefs;
  int _speed = MinSpeed;
  bool _paused = false;
};

}  // namespace bulwark
