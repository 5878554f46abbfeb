// The pub's income and price formulas.
#include "frame/pub_upgrade_balance.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace bulwark {

namespace {

// The integer part, stopping at the limits of T instead of overflowing (NaN gives 0): the
// formulas grow without bound and a huge level must not wrap into a negative price or income.
template <class T>
T TruncateSaturating(float value) {
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(static_cast<double>(value));
  if (truncated >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  if (truncated <= static_cast<double>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  return static_cast<T>(truncated);
}

// Entry level − 1 when the list has it.
bool HasEntryForLevel(const std::vector<int32_t>& list, int32_t level) {
  return level >= 1 && static_cast<size_t>(level) <= list.size();
}

}  // namespace

int32_t PubUpgradeBalance::GetIncomePerMinuteForLevel(int32_t level) const {
  if (HasEntryForLevel(IncomePerMinute, level)) return IncomePerMinute[level - 1];
  // A negative base would make the power NaN.
  if (level < 1) return 0;
  return TruncateSaturating<int32_t>(std::pow(static_cast<float>(level), 1.925f) *
                                     IncomeMultiplierPerLevel);
}

int64_t PubUpgradeBalance::GetIncomeForLevel(int32_t level) const {
  const float perMinute = static_cast<float>(GetIncomePerMinuteForLevel(level));
  return TruncateSaturating<int64_t>(IncomePeriod * (perMinute / 60.0f));
}

float PubUpgradeBalance::GetIncomePeriod(int32_t) const {
  return IncomePeriod;
}

int64_t PubUpgradeBalance::GetUpgradeSoftCostForLevel(int32_t level) const {
  // Only the building site asks for level 0; a stored level below that is treated alike.
  if (level <= 0) return TruncateSaturating<int64_t>(UnlockCost);
  if (HasEntryForLevel(UpgradeSoftCost, level)) return UpgradeSoftCost[level - 1];
  return CalculateUpgradeCost(level);
}

int64_t PubUpgradeBalance::GetUpgradeBoltsCostForLevel(int32_t level) const {
  const int32_t index = level - 1 > 0 ? level - 1 : 0;
  if (static_cast<size_t>(index) < UpgradeBoltsCost.size()) return UpgradeBoltsCost[index];
  return 2;
}

int64_t PubUpgradeBalance::CalculateUpgradeCost(int32_t level) {
  if (level < 1) return 0;
  return TruncateSaturating<int64_t>(std::pow(static_cast<float>(level), 1.75f) * 1000.0f);
}

}  // namespace bulwark
