// The game's front to its texts: term lookup with the key as fallback, positional and named
// parameters, and the colour tags used inside texts.
//
// Term keys written in code must take one of these forms, which the locale coverage test scans
// for, so that every key the game uses is known to have an English text:
//   Text{"key", ...}                         a message for the GUI (ui/ports/gui_port.h)
//   Strings::GetDefault("key"), Strings::Get("key", ...), Strings::GetSkill("key", ...),
//   Strings::BeginFormat("key")
//   Strings::GetTalent("key")                looks up "talents/key"
//   Strings::GetTutorial("key")              looks up "tutorial/key"
//   TermKey("key"), TutorialTermKey("key")   a key kept for later (ui/ports/term_key.h)
//   SomethingTerm = "key"                    a named constant whose name ends in "Term"
// Keys built at run time ("abilities/" + id, a hero's name, a building's id) come from content
// and are checked there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/ports/gui_port.h"
#include "ui/term_table.h"

namespace bulwark {

class Strings {
 public:
  // Rich-text colour tags: positive values, plain, missing amounts.
  static constexpr std::string_view GreenColor = "<#8ACA4A>";
  static constexpr std::string_view WhiteColor = "<#FFFFFF>";
  static constexpr std::string_view RedColor = "<#ED5665>";

  // A named parameter: its name (between braces in the text) and its value.
  using Param = std::pair<std::string_view, std::string_view>;

  // The texts of the current language. Until a table is set every lookup shows its key.
  static void SetTerms(TermTable terms);
  static const TermTable& Terms();

  // The text of the lower-cased key; the key itself, capitals kept, when there is none.
  static std::string GetDefault(std::string_view key);
  // The text of "talents/" + key, or of "tutorial/" + key (lower-cased); the key itself when
  // there is none.
  static std::string GetTalent(std::string_view key);
  static std::string GetTutorial(std::string_view key);
  // GetDefault(key) with "{0}" filled by value1 and "{1}" by value2.
  static std::string GetSkill(std::string_view key, std::string_view value1,
                              std::string_view value2);
  // GetDefault(key) with its positional placeholders filled by the text's arguments.
  static std::string Get(const Text& text);
  // GetDefault(key) with named placeholders filled, each pair in order.
  static std::string Get(std::string_view key, Param pair1);
  static std::string Get(std::string_view key, Param pair1, Param pair2);

  // The steps of the named formatter. They share one buffer: use them from one thread and never
  // start a format inside another.
  static void BeginFormat(std::string_view key);
  // Replaces the first "{name}" (the name matched ignoring letter case) with the value.
  static void ParamFormat(Param pair);
  static std::string EndFormat();

  // The text of the lower-cased key, or nothing; for callers that show something else then
  // (a spell's name is empty when it has no text).
  static const std::string* Find(std::string_view key);
  static std::optional<std::string> TryGet(std::string_view key);

  // Positional formatting: "{N}" (also "{N,width}" and "{N:format}", whose extras are dropped:
  // arguments arrive already formatted) becomes argument N, "{{" and "}}" become single braces.
  // A placeholder without an argument, a named one or a stray brace stays as written, so a text
  // that does not fit its arguments still reads instead of failing.
  static std::string Format(std::string_view text, std::span<const std::string> args);

  // ASCII lower case: term keys are ASCII.
  static std::string ToLower(std::string_view text);

  // An amount as the player reads it. Plain decimal by default; with short numbers on, an amount
  // past four digits is written with one decimal and a suffix ("12.3K", "1M", "3.4B", up to
  // "9.2Qi"). The decimal is cut, never rounded up, so a player is never shown more than there is
  // (999,999 reads "999.9K", not "1M").
  static std::string Amount(int64_t amount);
  static std::string ShortAmount(int64_t amount);
  // The "ShortNumbers" preference as the front end read it; off until set.
  static void SetShortNumbers(bool on);
  static bool ShortNumbers();

 private:
  static TermTable& Table();
  static std::string& Builder();
};

}  // namespace bulwark
