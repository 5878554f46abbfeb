// Conversions of the battle's float arithmetic to whole numbers, defined for every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace bulwark {

// Truncation toward zero, held inside the int32 range (NaN gives 0): a cast of a float out of
// range is undefined, and formulas fed by large wave numbers can get there.
inline int32_t TruncateToInt32(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  if (value <= -kMax) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace bulwark
