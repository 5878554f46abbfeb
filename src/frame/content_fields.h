// The field reads the content loaders share, each refusing a bad value with the same words
// everywhere: a name from an enum's table of (name, value), a number with a lower bound, a
// non-empty text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "frame/content_reader.h"

namespace bulwark {

template <class T, std::size_t N>
using ContentNames = std::array<std::pair<std::string_view, T>, N>;

template <class T, std::size_t N>
constexpr std::optional<T> FindNamed(const ContentNames<T, N>& names, std::string_view name) {
  for (const auto& [candidate, value] : names) {
    if (candidate == name) return value;
  }
  return std::nullopt;
}

// "A, B, C": the names a content error lists as expected.
template <class T, std::size_t N>
std::string JoinNames(const ContentNames<T, N>& names) {
  std::string joined;
  for (const auto& [name, value] : names) {
    (void)value;
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

// How many entries of `names` have a value that passes `keep`.
template <class T, std::size_t N, class Keep>
constexpr std::size_t CountNames(const ContentNames<T, N>& names, Keep keep) {
  std::size_t count = 0;
  for (const auto& entry : names) {
    if (keep(entry.second)) ++count;
  }
  return count;
}

// The entries of `names` whose value passes `keep`, in table order: a part of a table for a
// field that takes only some of the enum's values. `Count` is CountNames of the same.
template <std::size_t Count, class T, std::size_t N, class Keep>
constexpr ContentNames<T, Count> SelectNames(const ContentNames<T, N>& names, Keep keep) {
  ContentNames<T, Count> selected{};
  std::size_t at = 0;
  for (const auto& entry : names) {
    if (keep(entry.second)) selected[at++] = entry;
  }
  return selected;
}

// Reads a name of the table into `out`; any other text is refused with "WHAT (one of A, B, C)".
// False, with `out` untouched, when nothing was read.
template <class T, std::size_t N>
bool ReadNamed(const ContentValue& value, const ContentNames<T, N>& names, std::string_view what,
               T& out) {
  std::string name;
  if (!value.Read(name)) return false;
  if (const std::optional<T> found = FindNamed(names, name)) {
    out = *found;
    return true;
  }
  value.Fail(fmt::format("{} (one of {})", what, JoinNames(names)));
  return false;
}

// The same for the field `key` of the object, which must be there.
template <class T, std::size_t N>
bool ReadNamed(ContentObject& object, std::string_view key, const ContentNames<T, N>& names,
               std::string_view what, T& out) {
  return ReadNamed(object.Field(key), names, what, out);
}

// Whether a missing field is a fault, or keeps the default its target holds.
enum class Presence { Required, Optional };

// A number of at least `minimum`; anything lower is refused with "an integer of at least N" (or
// "a number of at least N" for a float).
template <class T>
void ReadAtLeast(ContentObject& object, std::string_view key, Presence presence, T minimum,
                 T& out) {
  ContentValue value = object.Field(key);
  if (presence == Presence::Optional && !value.IsPresent()) return;
  if (value.Read(out) && out < minimum) {
    value.Fail(fmt::format("{} of at least {}", std::is_integral_v<T> ? "an integer" : "a number",
                           minimum));
  }
}

// A number above `minimum`; anything else is refused with "a number above N".
inline void ReadAbove(ContentObject& object, std::string_view key, Presence presence, float minimum,
                      float& out) {
  ContentValue value = object.Field(key);
  if (presence == Presence::Optional && !value.IsPresent()) return;
  if (value.Read(out) && !(out > minimum)) value.Fail(fmt::format("a number above {}", minimum));
}

// A text that is not empty; an empty one is refused with "a non-empty WHAT".
inline void ReadNonEmpty(ContentObject& object, std::string_view key, Presence presence,
                         std::string& out, std::string_view what) {
  ContentValue value = object.Field(key);
  if (presence == Presence::Optional && !value.IsPresent()) return;
  if (value.Read(out) && out.empty()) value.Fail(fmt::format("a non-empty {}", what));
}

}  // namespace bulwark
