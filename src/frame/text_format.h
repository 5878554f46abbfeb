// Positional placeholders in player-visible texts: "{0}", "{1:0.0}", "{2,5}" take argument N;
// "{0|coin|coins}" takes the plural form of the word that fits argument 0 under the language's
// plural rule ("{0|монета|монеты|монет}": 1 монета, 2 монеты, 5 монет); "{{" and "}}" are single
// braces; anything else stays as written, so a translator's slip shows instead of breaking the
// text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bulwark {

// How a language picks among the plural forms of a word.
enum class PluralRule {
  // One form for 1, another for every other number: "1 coin", "2 coins", "1.5 coins".
  English,
  // Three forms: 1, 21, 101 (not 11); 2-4, 22-24 (not 12-14); and the rest, fractions taking the
  // second: "1 монета", "2 монеты", "5 монет", "1,5 монеты".
  Russian,
};

// The index of the form (0-based) that `number` takes; a text that is no number takes the last.
size_t PluralForm(PluralRule rule, std::string_view number);
size_t PluralFormCount(PluralRule rule);

// The rule the formatter uses: the current language's, English until the game sets one.
void SetPluralRule(PluralRule rule);
PluralRule CurrentPluralRule();

std::string FormatPositional(std::string_view text, std::span<const std::string> args);

// A gain as the player reads it: "+" before `amount` ("+12", "+2.5").
std::string WithPlusSign(std::string_view amount);

}  // namespace bulwark
