// How much experience each player level needs: a designer table, then a growth formula.
#include "frame/experience_balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bulwark {

int32_t ExperienceBalance::GetExperienceForLevel(int32_t level) const {
  level = std::max(level, 1);
  const auto count = static_cast<int64_t>(_experiencePerLevel.size());
  int32_t requirement = 0;
  if (level <= count) {
    requirement = _experiencePerLevel[static_cast<size_t>(level - 1)];
  } else {
    const int32_t last = count > 0 ? _experiencePerLevel.back() : 0;
    // Single precision throughout, the sum truncated once, so saved requirements stay identical
    // on every build.
    const float beyond = static_cast<float>(static_cast<int64_t>(level) - count);
    const float sum = static_cast<float>(last) + _experiencePerLevelAbove * std::pow(beyond, 1.3f);
    // A float at or above 2^31 does not convert to int32; a huge factor saturates instead.
    constexpr float kLimit = 2147483648.0f;
    if (!(sum < kLimit)) {
      requirement = std::numeric_limits<int32_t>::max();
    } else if (!(sum > -kLimit)) {
      requirement = std::numeric_limits<int32_t>::min();
    } else {
      requirement = static_cast<int32_t>(sum);
    }
  }
  return std::max(requirement, 1);
}

}  // namespace bulwark
