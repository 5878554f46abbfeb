// The game-wide saved state carried by the singleton entity.
#pragma once

#include <cstdint>

namespace bulwark {

// The wave the player fights next, from 1.
struct Wave {
  int32_t Value = 0;
  int32_t Index() const { return Value - 1; }
};

// The player level on the singleton entity; the pub carries its own.
struct Level {
  int32_t Value = 0;
  int32_t Index() const { return Value - 1; }
};

// Readable from old saves; the game keeps the player level in Level.
struct PlayerLevel {
  int32_t Value = 0;
  int32_t Index() const { return Value - 1; }
};

// The castle level, never below 1. Value is the stored number (the save reads and writes it);
// the game goes through GetValue and SetValue, which keep the level at 1 or more.
struct CastleLevel {
  int32_t Value = 0;

  // A stored value below 1 (a fresh component, a damaged save) is repaired to 1 on reading.
  int32_t GetValue() {
    if (Value <= 0) Value = 1;
    return Value;
  }
  // Values below 1 are ignored.
  void SetValue(int32_t value) {
    if (value > 0) Value = value;
  }
  int32_t Index() { return GetValue() - 1; }
};

// The largest amount of Soft earned in one battle so far.
struct MaxWaveSoftEarned {
  int64_t Value = 0;
};

// Seconds of play while the application has focus.
struct Profile {
  float PlayTime = 0.0f;
  int32_t PlayTimeMinutes() const { return static_cast<int32_t>(PlayTime / 60.0f); }
};

}  // namespace bulwark
