// Small UTF-8 helpers for text that comes from the player or from content.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bulwark {

// Code points in `text`; a byte that does not start a valid sequence counts as one.
size_t Utf8Length(std::string_view text);
// The text with invalid sequences and control characters (line breaks and
// tabs included) removed: what a one-line field may hold.
std::string SanitizeUtf8Line(std::string_view text);
// At most `codePoints` code points from the start of valid UTF-8.
std::string Utf8Prefix(std::string_view text, size_t codePoints);
// Removes the last code point of valid UTF-8; false when empty.
bool Utf8PopBack(std::string& text);

}  // namespace bulwark
