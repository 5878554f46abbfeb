// The pub's income and prices by level: the designer's lists first, formulas past their end.
#pragma once

#include <cstdint>
#include <vector>

namespace bulwark {

struct PubUpgradeBalance {
  static constexpr float IncomeMultiplierPerLevel = 45.0f;

  // Seconds per income period.
  float IncomePeriod = 8;
  // "Soft" price of building the pub.
  float UnlockCost = 300;
  // Entry i belongs to level i + 1.
  std::vector<int32_t> IncomePerMinute;
  // Entry i is the price of going from level i + 1 to level i + 2.
  std::vector<int32_t> UpgradeSoftCost;
  std::vector<int32_t> UpgradeBoltsCost;

  // The list entry, or the integer part of level^1.925 × 45 in single precision. Levels below 1
  // earn nothing.
  int32_t GetIncomePerMinuteForLevel(int32_t level) const;
  // The "Soft" paid at the start of each period: the integer part of
  // IncomePeriod × (income per minute / 60).
  int64_t GetIncomeForLevel(int32_t level) const;
  // The same period at every level.
  float GetIncomePeriod(int32_t level) const;
  // Level 0 (the building site) costs UnlockCost; otherwise the list entry or the formula.
  int64_t GetUpgradeSoftCostForLevel(int32_t level) const;
  // The list entry, else 2.
  int64_t GetUpgradeBoltsCostForLevel(int32_t level) const;
  // The integer part of level^1.75 × 1000 in single precision.
  static int64_t CalculateUpgradeCost(int32_t level);
};

}  // namespace bulwark
