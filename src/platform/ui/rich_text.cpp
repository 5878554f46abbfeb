// Rich-text tag parsing.
#include "platform/ui/rich_text.h"

#include <optional>

namespace bulwark {
namespace {

// Returns -1 for anything that is not a hex digit, which makes ParseHexColor reject the whole
// value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<glm::vec4> ParseHexColor(std::string_view value) {
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value[0] != '#') return std::nullopt;
  glm::vec4 color{1.0f};
  // Seven characters give three rounds and leave alpha at 1; nine give a fourth round that sets
  // it. "80" becomes 128 / 255, about 0.5.
  for (size_t c = 0; c * 2 + 1 < value.size(); ++c) {
    const int hi = HexDigit(value[1 + c * 2]);
    const int lo = HexDigit(value[2 + c * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    color[static_cast<int>(c)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return color;
}

enum class TagKind { None, OpenColor, CloseColor, OpenBold, CloseBold };

struct Tag {
  TagKind Kind = TagKind::None;
  // Bytes to skip, both angle brackets included.
  size_t Length = 0;
  glm::vec4 Color{1.0f};
};

// Expects text[at] to be '<'. Names are matched exactly, so "<B>" or a tag with extra spaces
// yields None and stays as text.
Tag ReadTag(std::string_view text, size_t at) {
  const size_t end = text.find('>', at);
  if (end == std::string_view::npos) return {};
  const std::string_view body = text.substr(at + 1, end - at - 1);
  const size_t length = end - at + 1;
  if (body == "b") return {TagKind::OpenBold, length};
  if (body == "/b") return {TagKind::CloseBold, length};
  if (body == "/color") return {TagKind::CloseColor, length};
  std::string_view value;
  if (body.rfind("color=", 0) == 0) {
    value = body.substr(6);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
  } else if (!body.empty() && body[0] == '#') {
    value = body;
  } else {
    return {};
  }
  if (std::optional<glm::vec4> color = ParseHexColor(value)) {
    return {TagKind::OpenColor, length, *color};
  }
  return {};
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  // A stack whose bottom entry is the base colour. It is never popped, so back() is always valid.
  std::vector<glm::vec4> colors{baseColor};
  // A depth rather than a flag: in "<b><b>x</b>y</b>" the y is still bold.
  int bold = 0;
  std::string pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{std::move(pending), colors.back(), baseBold || bold > 0};
    pending.clear();
    if (!runs.empty() && runs.back().Color == run.Color && runs.back().Bold == run.Bold) {
      runs.back().Text += run.Text;
    } else {
      runs.push_back(std::move(run));
    }
  };
  for (size_t i = 0; i < text.size();) {
    const Tag tag = text[i] == '<' ? ReadTag(text, i) : Tag{};
    if (tag.Kind == TagKind::None) {
      // Only one byte is taken as text before scanning resumes, so in "<<b>x" the first '<' is
      // kept and the "<b>" after it still works.
      pending += text[i++];
      continue;
    }
    // Must run before the style changes, because the pending text belongs to the style in force
    // until now.
    flush();
    switch (tag.Kind) {
      case TagKind::OpenColor:
        // Multiplies by the base alpha, not the enclosing tag's, so nested colours do not fade
        // each other.
        colors.push_back(glm::vec4(glm::vec3(tag.Color), tag.Color.a * baseColor.a));
        break;
      case TagKind::CloseColor:
        if (colors.size() > 1) colors.pop_back();
        break;
      case TagKind::OpenBold:
        ++bold;
        break;
      case TagKind::CloseBold:
        if (bold > 0) --bold;
        break;
      case TagKind::None:
        break;
    }
    i += tag.Length;
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& run : ParseRichText(text, glm::vec4(1.0f), false))
    out += run.Text;
  return out;
}

}  // namespace bulwark
