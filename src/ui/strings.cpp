// Term lookup and the positional and named formatters.
#include "ui/strings.h"

#include "frame/text_format.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <iterator>

namespace bulwark {

// Turns term keys into display text, fills placeholders and writes amounts. Lookups go through
// Find, which lower-cases the key and reads one shared table; the getters built on it fall back to
// the key as it was given. A named format runs BeginFormat, then ParamFormat for each pair, then
// EndFormat, while positional ones go straight to FormatPositional. The table, the buffer and the
// short-number switch are function-local statics, so they exist from their first use on.
TermTable& Strings::Table() {
  static TermTable table;
  return table;
}

std::string& Strings::Builder() {
  static std::string builder;
  return builder;
}

// Replaces the whole table, so pointers that Find returned earlier no longer hold. Code that keeps
// a text across a language change needs a copy, as TryGet gives.
void Strings::SetTerms(TermTable terms) {
  Table() = std::move(terms);
}

const TermTable& Strings::Terms() {
  return Table();
}

std::string Strings::ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // A plain range test does not depend on the C locale and leaves the bytes of multi-byte
    // characters alone.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

const std::string* Strings::Find(std::string_view key) {
  return Table().Find(ToLower(key));
}

std::optional<std::string> Strings::TryGet(std::string_view key) {
  const std::string* text = Find(key);
  return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::string Strings::GetDefault(std::string_view key) {
  const std::string* text = Find(key);
  return text != nullptr ? *text : std::string(key);
}

std::string Strings::GetTalent(std::string_view key) {
  const std::string* text = Find(std::string("talents/") + ToLower(key));
  // The prefix serves the lookup only; on a miss the player sees the key without "talents/".
  return text != nullptr ? *text : std::string(key);
}

std::string Strings::GetTutorial(std::string_view key) {
  const std::string* text = Find(std::string("tutorial/") + ToLower(key));
  return text != nullptr ? *text : std::string(key);
}

std::string Strings::GetSkill(std::string_view key, std::string_view value1,
                              std::string_view value2) {
  const std::string args[] = {std::string(value1), std::string(value2)};
  return Format(GetDefault(key), args);
}

std::string Strings::Get(const Text& text) {
  return Format(GetDefault(text.Key), text.Args);
}

std::string Strings::Get(std::string_view key, Param pair1) {
  BeginFormat(key);
  ParamFormat(pair1);
  return EndFormat();
}

std::string Strings::Get(std::string_view key, Param pair1, Param pair2) {
  BeginFormat(key);
  ParamFormat(pair1);
  ParamFormat(pair2);
  return EndFormat();
}

void Strings::BeginFormat(std::string_view key) {
  std::string& builder = Builder();
  builder.clear();
  builder += GetDefault(key);
}

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char may hold, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

void Strings::ParamFormat(Param pair) {
  std::string& builder = Builder();
  const auto [name, value] = pair;
  // A placeholder is the name plus its two braces; it can start no later than that from the end.
  const size_t length = name.size() + 2;
  if (builder.size() < length) return;
  for (size_t p = 0; p + length <= builder.size(); ++p) {
    // Both braces must sit exactly the name's length apart, so the name "value" does not match
    // "{value1}".
    if (builder[p] != '{' || builder[p + length - 1] != '}') continue;
    if (!EqualsIgnoringCase(std::string_view(builder).substr(p + 1, name.size()), name)) continue;
    builder.replace(p, length, value);
    // A second "{name}" needs another call with the same pair. A later pair also searches the
    // value just inserted.
    return;
  }
}

std::string Strings::EndFormat() {
  return Builder();
}

std::string Strings::Format(std::string_view text, std::span<const std::string> args) {
  return FormatPositional(text, args);
}

namespace {

bool& ShortNumbersSetting() {
  static bool on = false;
  return on;
}

}  // namespace

void Strings::SetShortNumbers(bool on) {
  ShortNumbersSetting() = on;
}

bool Strings::ShortNumbers() {
  return ShortNumbersSetting();
}

std::string Strings::Amount(int64_t amount) {
  return ShortNumbers() ? ShortAmount(amount) : std::to_string(amount);
}

std::string Strings::ShortAmount(int64_t amount) {
  // The magnitude in unsigned arithmetic, so the most negative amount has one too.
  const bool negative = amount < 0;
  // Negating the lowest int64_t would overflow, so 1 is added before negating and again
  // afterwards: -5 gives -(-4) + 1 = 5.
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(-(amount + 1)) + 1u : static_cast<uint64_t>(amount);
  if (magnitude < 10'000u) return std::to_string(amount);
  static constexpr const char* Suffixes[] = {"K", "M", "B", "T", "Qa", "Qi"};
  uint64_t unit = 1'000u;
  size_t suffix = 0;
  // Moves up until the whole part has at most three digits: 12,345,678 / 1,000 is 12,345, so the
  // unit becomes 1,000,000. The last unit is 10^18, which leaves at most 9 for any int64_t.
  while (suffix + 1 < std::size(Suffixes) && magnitude / unit >= 1'000u) {
    unit *= 1'000u;
    ++suffix;
  }
  const uint64_t whole = magnitude / unit;
  // The first digit after the point: for 12,345,678 the remainder 345,678 / 100,000 is 3, giving
  // "12.3M".
  const uint64_t tenth = magnitude % unit / (unit / 10u);
  std::string text = negative ? "-" : "";
  text += std::to_string(whole);
  if (tenth != 0) text.append(".").append(std::to_string(tenth));
  return text + Suffixes[suffix];
}

}  // namespace bulwark
