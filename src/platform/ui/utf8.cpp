// UTF-8 decoding just strict enough to keep player text well formed.
#include "platform/ui/utf8.h"

#include <cstdint>

namespace bulwark {
namespace {

// Length of the valid sequence at `i` and its code point, or 0 when invalid.
size_t SequenceAt(std::string_view text, size_t i, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  // The caller must keep `i` below text.size(), as the lead byte is read before any bounds check.
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; testing here keeps the loop below from
  // reading past the view.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last plane are not text.
  static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum is indexed by length, so C0 80, which decodes to 0, fails against 0x80.
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  codePoint = cp;
  return length;
}

}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    uint32_t cp = 0;
    const size_t length = SequenceAt(text, i, cp);
    // An invalid byte still advances by one, otherwise the loop would never end.
    i += length == 0 ? 1 : length;
  }
  return count;
}

std::string SanitizeUtf8Line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t length = SequenceAt(text, i, cp);
    if (length == 0) {
      ++i;
      continue;
    }
    const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
    // The original bytes are copied whole, so a kept character never changes its encoding.
    if (!control) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string Utf8Prefix(std::string_view text, size_t codePoints) {
  size_t i = 0;
  for (size_t n = 0; n < codePoints && i < text.size(); ++n) {
    uint32_t cp = 0;
    const size_t length = SequenceAt(text, i, cp);
    i += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, i));
}

// Steps back over continuation bytes to the lead byte and cuts there, so a three-byte character
// goes in one call. Stopping at index 0 means text made only of continuation bytes is emptied.
bool Utf8PopBack(std::string& text) {
  if (text.empty()) return false;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80)
    --i;
  text.erase(i);
  return true;
}

}  // namespace bulwark
