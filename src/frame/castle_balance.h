// The castle and background turret balances and the requests that upgrade them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/buff_components.h"  // CastleStatsUpdateEvent

namespace bulwark {

// A request, on an entity of its own, to carry out one background turret upgrade. However many
// arrive in one step, one upgrade is made.
struct BackgroundTowerLevelUpEvent {};

// How the castle's health and mana grow with its level, and what its upgrades cost.
struct CastleUpgradeBalance {
  float StartHp = 100;
  float StartEnergy = 50;
  float HpPerLevel = 50;
  float EnergyPerLevel = 10;
  // Entry i is the price of going from level i + 1 to level i + 2.
  std::vector<int32_t> UpgradeCost;

  float GetHpForLevel(int32_t level) const;
  float GetEnergyForLevel(int32_t level) const;
  // The price of going from `level` to `level` + 1: the list entry, or the formula past its end.
  int64_t GetUpgradeCostForLevel(int32_t level) const;
  // level × level × 10, in single precision.
  static int64_t CalculateUpgradeCost(int32_t level);
};

// The background turrets: their looks, prices and extra damage by level.
struct BackgroundTurretUpgradeBalance {
  // View templates of a background turret, from the first look.
  std::vector<std::string> PrefabLevels;
  // Entry i is the price of going from level i + 1 to level i + 2.
  std::vector<int32_t> UpgradeCost;
  // Entry i is the damage level i + 2 adds; the last entry repeats for every later level.
  std::vector<float> AdditionalDamage;
  // The highest level that can be bought; the main screen enforces it.
  int32_t MaxLevel = 41;

  int64_t GetUpgradeCostForLevel(int32_t level) const;
  static int64_t CalculateUpgradeCost(int32_t level);
  // Empty (no look) when there are no looks; indices are clamped to the list.
  std::string GetPrefab(int32_t index) const;
  // The sum of the first `index` entries, the last one standing in past the end.
  float GetAdditionalDamage(int32_t index) const;
};

// The nearest integer, halves going to the even neighbour (2.5 → 2, 3.5 → 4). Values beyond the
// int64 range stop at its limits; NaN gives 0.
int64_t RoundHalfToEven(float value);

}  // namespace bulwark
