// Prices, stats, looks and extra damage of the castle and the background turrets.
#include "frame/castle_balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bulwark {

namespace {

// Truncates toward zero; values past the int64 range stop at its limits.
int64_t TruncateSaturating(float value) {
  // 2^63 is exactly representable as a float; anything at or past it does not fit.
  constexpr float kLimit = 9223372036854775808.0f;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int64_t CalculateCost(int32_t level) {
  const float l = static_cast<float>(level);
  return TruncateSaturating(l * l * 10.0f);
}

int64_t CostFromList(const std::vector<int32_t>& list, int32_t level) {
  const int64_t i = std::max<int64_t>(static_cast<int64_t>(level) - 1, 0);
  if (static_cast<int64_t>(list.size()) > i) return list[static_cast<size_t>(i)];
  return CalculateCost(level);
}

// Levels above the first, as a float; in 64 bits so that the lowest int32 cannot overflow.
float LevelsAboveFirst(int32_t level) {
  return static_cast<float>(static_cast<int64_t>(level) - 1);
}

}  // namespace

float CastleUpgradeBalance::GetHpForLevel(int32_t level) const {
  return StartHp + HpPerLevel * LevelsAboveFirst(level);
}

float CastleUpgradeBalance::GetEnergyForLevel(int32_t level) const {
  return StartEnergy + EnergyPerLevel * LevelsAboveFirst(level);
}

int64_t CastleUpgradeBalance::GetUpgradeCostForLevel(int32_t level) const {
  return CostFromList(UpgradeCost, level);
}

int64_t CastleUpgradeBalance::CalculateUpgradeCost(int32_t level) {
  return CalculateCost(level);
}

int64_t BackgroundTurretUpgradeBalance::GetUpgradeCostForLevel(int32_t level) const {
  return CostFromList(UpgradeCost, level);
}

int64_t BackgroundTurretUpgradeBalance::CalculateUpgradeCost(int32_t level) {
  return CalculateCost(level);
}

std::string BackgroundTurretUpgradeBalance::GetPrefab(int32_t index) const {
  if (PrefabLevels.empty()) return {};
  const size_t last = PrefabLevels.size() - 1;
  if (index <= 0) return PrefabLevels.front();
  return PrefabLevels[std::min(static_cast<size_t>(index), last)];
}

float BackgroundTurretUpgradeBalance::GetAdditionalDamage(int32_t index) const {
  if (AdditionalDamage.empty() || index <= 0) return 0.0f;
  const size_t count = static_cast<size_t>(index);
  float sum = 0.0f;
  size_t i = 0;
  for (; i < count && i < AdditionalDamage.size(); ++i)
    sum += AdditionalDamage[i];
  // Past the list the last entry repeats. Added one by one for every level a player can reach,
  // so the sum is the same float as the plain loop gives; a level from a damaged save can be in
  // the billions, and there one multiplication stands in for a loop that would stall the game.
  constexpr size_t kAddedOneByOne = 4096;
  const float last = AdditionalDamage.back();
  const size_t remaining = count - i;
  if (remaining <= kAddedOneByOne) {
    for (size_t k = 0; k < remaining; ++k)
      sum += last;
  } else {
    sum += last * static_cast<float>(remaining);
  }
  return sum;
}

int64_t RoundHalfToEven(float value) {
  if (std::isnan(value)) return 0;
  const float lower = std::floor(value);
  const float fraction = value - lower;
  float rounded = lower;
  if (fraction > 0.5f) {
    rounded = lower + 1.0f;
  } else if (fraction == 0.5f) {
    // Halves go to the even neighbour; an odd lower neighbour leaves a remainder of 1 or -1.
    const float remainder = std::fmod(lower, 2.0f);
    if (remainder != 0.0f) rounded = lower + 1.0f;
  }
  return TruncateSaturating(rounded);
}

}  // namespace bulwark
