// The spells' costs and the hero window's texts.
#include "abilities/ability_balance.h"

#include "frame/text_format.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

namespace bulwark {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// the bytes of non-ASCII text can be where char is signed.
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Calling an empty std::function throws, so a missing lookup is answered with empty text, as a
// missing term is.
std::string Lookup(const std::string& key, const TermLookup& terms) {
  if (!terms) return {};
  return terms(LowerCase(key)).value_or(std::string());
}

}  // namespace

// Base 10 with 2.5 per level gives 10 at level 1 and 15 at level 3. Levels below 1 are not
// clamped: level 0 gives 7.5.
float LevelValue(float base, float perLevel, int32_t level) {
  return base + perLevel * (static_cast<float>(level) - 1.0f);
}

std::string FormatAbilityNumber(float value) {
  return fmt::format("{}", value);
}

std::string FormatPlaceholders(const std::string& format, const std::vector<std::string>& args) {
  return FormatPositional(format, args);
}

int32_t AbilityBalance::GetManaCost(int32_t level) const {
  // Summed in 64 bits so that a huge level cannot overflow before the clamp. A ManaCost of 5 at
  // level 3 costs 7.
  const int64_t cost = static_cast<int64_t>(level) + ManaCost - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, std::numeric_limits<int32_t>::max()));
}

std::string AbilityBalance::GetName(const std::string& id, const TermLookup& terms) {
  return Lookup("abilities/" + id, terms);
}

std::string AbilityBalance::GetRawDescription(const std::string& id, const TermLookup& terms) {
  return Lookup("abilities/" + id + "_description", terms);
}

std::string AbilityBalance::Tagged(const std::string& text) {
  return OpenColorTag() + text + CloseColorTag();
}

}  // namespace bulwark
