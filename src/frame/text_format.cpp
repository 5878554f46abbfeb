// The one positional formatter the texts of every layer go through.
#include "frame/text_format.h"

#include <charconv>

namespace bulwark {

std::string FormatPositional(std::string_view text, std::span<const std::string> args) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    if (c == '{') {
      const size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const char* stop = inside.data() + inside.size();
        size_t index = 0;
        const auto [end, error] = std::from_chars(inside.data(), stop, index);
        const bool isIndex = error == std::errc() && (end == stop || *end == ',' || *end == ':');
        if (isIndex && index < args.size()) {
          out += args[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

std::string WithPlusSign(std::string_view amount) {
  // Built by appending: gcc 12 at -O3 takes a literal prefixed to a string for an overlapping
  // copy (-Wrestrict).
  std::string text;
  text.reserve(amount.size() + 1);
  text += '+';
  text += amount;
  return text;
}

}  // namespace bulwark
