// The hero trait texts.
#include "frame/buff_balances.h"

#include <cmath>

#include <fmt/format.h>

namespace bulwark {

std::string BuffBaseBalance::GetTextValue1(int32_t) const {
  return " ";
}
std::string BuffBaseBalance::GetTextValue2(int32_t) const {
  return " ";
}

std::string BuffSlowEffect::GetTextValue1(int32_t) const {
  return FormatWhole(PercentSlow) + "%";
}
std::string BuffSlowEffect::GetTextValue2(int32_t) const {
  return FormatOneDecimal(Duration);
}

namespace {

// Inserts "," between groups of three digits of a run of digits.
std::string Grouped(const std::string& digits) {
  std::string out;
  const size_t size = digits.size();
  for (size_t i = 0; i < size; ++i) {
    if (i > 0 && (size - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatWhole(float value) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  // std::round rounds halves away from zero; the double keeps every float exactly.
  const double rounded = std::round(static_cast<double>(value));
  return fmt::format("{:.0f}", rounded == 0.0 ? 0.0 : rounded);
}

std::string FormatOneDecimal(float value) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  const double tenths = std::round(static_cast<double>(value) * 10.0);
  if (tenths == 0.0) return "0.0";
  const double magnitude = std::fabs(tenths);
  const std::string digits = fmt::format("{:.0f}", std::floor(magnitude / 10.0));
  const int lastDigit = static_cast<int>(std::fmod(magnitude, 10.0));
  return fmt::format("{}{}.{}", tenths < 0.0 ? "-" : "", Grouped(digits), lastDigit);
}

}  // namespace bulwark
