// The three modes of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bulwark {

// Names the game's modes and turns them into text and back; both functions spell each mode alike,
// so a name written by one is read by the other.
enum class GameActiveMode : int32_t {
  Battle = 0,
  PrepareBattle = 1,
  Town = 2,
};

constexpr std::string_view ToString(GameActiveMode mode) {
  switch (mode) {
    case GameActiveMode::Battle:
      return "Battle";
    case GameActiveMode::PrepareBattle:
      return "PrepareBattle";
    case GameActiveMode::Town:
      return "Town";
  }
  return "Unknown";
}

// The match is exact: "battle" or "Unknown" gives an empty optional, not a default mode.
constexpr std::optional<GameActiveMode> ParseGameActiveMode(std::string_view name) {
  if (name == "Battle") return GameActiveMode::Battle;
  if (name == "PrepareBattle") return GameActiveMode::PrepareBattle;
  if (name == "Town") return GameActiveMode::Town;
  return std::nullopt;
}

}  // namespace bulwark
