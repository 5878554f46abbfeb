// What a battle did, counted as it happens: the attacks each tower began and the bullets fired,
// by blueprint id. Kept for tests and scripts that check what the numbers on the screen promise.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace bulwark {

struct BattleTally {
  // Attacks begun, by tower blueprint id.
  std::map<std::string, int64_t> Attacks;
  // Bullets fired, by bullet blueprint id.
  std::map<std::string, int64_t> Shots;

  bool operator==(const BattleTally&) const = default;
};

}  // namespace bulwark
