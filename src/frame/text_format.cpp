// The one positional formatter the texts of every layer go through.
#include "frame/text_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace bulwark {

namespace {

PluralRule& Rule() {
  static PluralRule rule = PluralRule::English;
  return rule;
}

}  // namespace

void SetPluralRule(PluralRule rule) {
  Rule() = rule;
}

PluralRule CurrentPluralRule() {
  return Rule();
}

size_t PluralFormCount(PluralRule rule) {
  return rule == PluralRule::Russian ? 3 : 2;
}

size_t PluralForm(PluralRule rule, std::string_view number) {
  // The whole part's digits (a thousands space, a sign and a "k" are skipped) and whether a
  // fraction other than zero follows.
  uint64_t whole = 0;
  bool digits = false;
  bool fraction = false;
  bool inFraction = false;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (inFraction) {
        fraction = fraction || c != '0';
      } else if (whole < 1000000000000ull) {
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
      }
    } else if ((c == '.' || c == ',') && digits) {
      inFraction = true;
    }
  }
  const size_t last = PluralFormCount(rule) - 1;
  if (!digits) return last;
  switch (rule) {
    case PluralRule::English:
      return whole == 1 && !fraction ? 0 : 1;
    case PluralRule::Russian: {
      if (fraction) return 1;
      const uint64_t ten = whole % 10;
      const uint64_t hundred = whole % 100;
      if (ten == 1 && hundred != 11) return 0;
      if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14)) return 1;
      return 2;
    }
  }
  return last;
}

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
        const bool isPlural = error == std::errc() && end != stop && *end == '|';
        if (isPlural && index < args.size()) {
          // The forms after the index, one per '|'; fewer forms than the rule has: the last.
          std::vector<std::string_view> forms;
          std::string_view rest(end + 1, static_cast<size_t>(stop - end - 1));
          for (size_t bar; (bar = rest.find('|')) != std::string_view::npos;
               rest.remove_prefix(bar + 1)) {
            forms.push_back(rest.substr(0, bar));
          }
          forms.push_back(rest);
          const size_t form = PluralForm(Rule(), args[index]);
          out += forms[std::min(form, forms.size() - 1)];
          i = close + 1;
          continue;
        }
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
