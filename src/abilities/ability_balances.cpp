// The level values and the hero window's texts of the spells.
#include "abilities/ability_balances.h"

#include "frame/text_format.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

namespace bulwark {

namespace {

// Level 1 gives the bare base, because the step counts from the level below: base 10 with 2 per
// level is 16 at level 4. The result is not clamped, so a level of 0 yields base minus one step.
float AtLevel(float base, float perLevel, int32_t level) {
  return base + perLevel * (static_cast<float>(level) - 1.0f);
}

std::string LowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127 in a UTF-8 id.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Lookup(const std::string& key, const TermLookup& terms) {
  // Calling an empty std::function throws, so without a lookup every text is empty, the same
  // result as for a missing key.
  if (!terms) return {};
  return terms(LowerCase(key)).value_or(std::string());
}

}  // namespace

std::string FormatAbilityNumber(float value) {
  return fmt::format("{}", value);
}

std::string FormatPlaceholders(const std::string& format, const std::vector<std::string>& args) {
  return FormatPositional(format, args);
}

int32_t AbilityBalance::GetManaCost(int32_t level) const {
  // Summed in 64 bits so that a huge level or cost cannot overflow before the clamp. ManaCost 3 at
  // level 5 costs 7; at level -10 the sum is -8 and the cost becomes 0.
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

float CooldownAbilityBalance::GetTime(int32_t level) const {
  return AtLevel(TimeInSeconds, TimeInSecondsPerLevel, level);
}

std::string CooldownAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                   const TermLookup& terms) const {
  return FormatPlaceholders(GetRawDescription(id, terms),
                            {Tagged(FormatAbilityNumber(GetTime(level)))});
}

float BuffAbilityBalance::GetTime(int32_t level) const {
  return AtLevel(TimeInSeconds, TimeInSecondsPerLevel, level);
}

float BuffAbilityBalance::GetAbsoluteValue(int32_t level) const {
  return AtLevel(AbsoluteValue, AbsoluteValuePerLevel, level);
}

float BuffAbilityBalance::GetPercentValue(int32_t level) const {
  return AtLevel(PercentValue, PercentValuePerLevel, level);
}

std::string BuffAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                               const TermLookup& terms) const {
  // The "%" is added after the closing tag, so only the number is coloured. The absolute value has
  // no placeholder.
  return FormatPlaceholders(GetRawDescription(id, terms),
                            {Tagged(FormatAbilityNumber(GetPercentValue(level))) + "%",
                             Tagged(FormatAbilityNumber(GetTime(level)))});
}

float SummonAbilityBalance::GetDamagePercent(int32_t level) const {
  return AtLevel(DamagePercent, DamagePercentPerLevel, level);
}

float SummonAbilityBalance::GetHp(int32_t level) const {
  // The growth is a share of the base and does not compound: Hp 200 with 10 percent per level is
  // 200 × 1.5 = 300 at level 6.
  return Hp * (HpPercentPerLevel * (static_cast<float>(level) - 1.0f) / 100.0f + 1.0f);
}

std::string SummonAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                 const TermLookup& terms) const {
  return FormatPlaceholders(
      GetRawDescription(id, terms),
      {std::to_string(Count), Tagged(FormatAbilityNumber(GetDamagePercent(level))) + "%",
       FormatAbilityNumber(Duration)});
}

float AlternativeFireAbilityBalance::GetDamagePercent(int32_t level) const {
  return AtLevel(DamagePercent, DamagePercentPerLevel, level);
}

std::string AlternativeFireAbilityBalance::GetDamageText(int32_t level) const {
  const float percent = GetDamagePercent(level);
  // Exactly 300 still reads "300%"; 350 becomes "x3.5", with the colour on the "x" alone.
  if (percent > 300.0f) return Tagged("x") + FormatAbilityNumber(percent / 100.0f);
  return Tagged(FormatAbilityNumber(percent)) + "%";
}

std::string AlternativeFireAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                          const TermLookup& terms) const {
  std::vector<std::string> args = {std::to_string(Count), GetDamageText(level)};
  // The optional percent decides for both slow values, since the duration always holds some
  // number. When no slow is set, {2} and {3} get no argument and stay visible in a text that uses
  // them.
  if (BulletSlowPercent) {
    args.push_back(FormatAbilityNumber(*BulletSlowPercent));
    args.push_back(FormatAbilityNumber(BulletSlowDuration));
  }
  return FormatPlaceholders(GetRawDescription(id, terms), args);
}

}  // namespace bulwark
