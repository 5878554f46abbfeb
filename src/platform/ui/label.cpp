// Text runs, the default width estimate and line layout.
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/utf8.h"

namespace bulwark {
namespace {

// A piece of one run that lies on one line.
struct Piece {
  // Index into the run list the layout was given. Bold and colour are looked up there, so pieces
  // only make sense together with that same list.
  size_t Run;
  std::string Text;
};

// Splits text into words and single spaces, keeping track of runs; a word
// may span runs ("<b>ab</b>cd" is one word).
struct Token {
  std::vector<Piece> Pieces;
  bool IsSpace = false;
  bool IsBreak = false;  // a line break in the text
};

// Goes byte by byte, which works for UTF-8 because space, '\n' and '\r' never occur inside a
// multi-byte character.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> tokens;
  const auto append = [&](size_t run, char c, bool space) {
    // A space always gets its own token, so "a", two spaces, "b" makes four tokens. The IsBreak
    // test keeps a letter after a line break from joining the break's token, whose IsSpace is
    // false as well.
    if (tokens.empty() || tokens.back().IsSpace != space || tokens.back().IsBreak || space) {
      tokens.push_back(Token{{}, space, false});
    }
    Token& token = tokens.back();
    // A change of run inside a word starts a new piece, not a new token, so a style change is no
    // place to wrap.
    if (token.Pieces.empty() || token.Pieces.back().Run != run) token.Pieces.push_back({run, {}});
    token.Pieces.back().Text += c;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    for (char c : runs[r].Text) {
      if (c == '\n') {
        // Break tokens carry no pieces. Two in a row therefore leave an empty line between them.
        tokens.push_back(Token{{}, false, true});
      } else if (c == '\r') {
        // Dropped, so "\r\n" counts as one break.
        continue;
      } else {
        append(r, c, c == ' ');
      }
    }
  }
  return tokens;
}

// Measured piece by piece because bold and regular text can differ in width within one word.
float TokenWidth(const Token& token, const std::vector<TextRun>& runs, float fontSize,
                 const ITextMeasurer& measurer) {
  float width = 0.0f;
  for (const Piece& p : token.Pieces)
    width += measurer.Width(p.Text, fontSize, runs[p.Run].Bold);
  return width;
}

using Line = std::vector<Piece>;

// Greedy breaking: each word goes on the current line if it still fits, otherwise on a new one.
// The result has at least one line, even for no runs.
std::vector<Line> BreakLines(const std::vector<TextRun>& runs, float fontSize, bool wordWrap,
                             float maxWidth, const ITextMeasurer& measurer) {
  std::vector<Line> lines(1);
  float width = 0.0f;
  // Spaces wait until the next word shows they are inside a line.
  std::vector<const Token*> spaces;
  float spacesWidth = 0.0f;
  for (const Token& token : Tokenize(runs)) {
    if (token.IsBreak) {
      // Spaces still waiting here are discarded, so they do not widen the line that ends. A break
      // at the end of the text leaves an empty last line that counts towards the height.
      lines.emplace_back();
      width = 0.0f;
      spaces.clear();
      spacesWidth = 0.0f;
      continue;
    }
    const float w = TokenWidth(token, runs, fontSize, measurer);
    if (token.IsSpace) {
      spaces.push_back(&token);
      spacesWidth += w;
      continue;
    }
    // With maxWidth 100, width 60, a space of 10 and a word of 40, 110 is too wide: the word
    // starts a new line and the space is dropped. An empty line takes its word whatever the width,
    // so an overlong word overflows instead of leaving a blank line above it.
    if (wordWrap && !lines.back().empty() && width + spacesWidth + w > maxWidth) {
      lines.emplace_back();
      width = 0.0f;
    } else {
      for (const Token* s : spaces) {
        for (const Piece& p : s->Pieces)
          lines.back().push_back(p);
      }
      width += spacesWidth;
    }
    spaces.clear();
    spacesWidth = 0.0f;
    for (const Piece& p : token.Pieces)
      lines.back().push_back(p);
    width += w;
  }
  // Spaces at the very end are kept (a label may pad with them).
  for (const Token* s : spaces) {
    for (const Piece& p : s->Pieces)
      lines.back().push_back(p);
  }
  // Neighbouring pieces of one run become one segment.
  for (Line& line : lines) {
    // Merging lets callers measure a stretch of one style as a whole string and place it as one
    // rectangle.
    Line merged;
    for (Piece& p : line) {
      if (!merged.empty() && merged.back().Run == p.Run) {
        merged.back().Text += p.Text;
      } else {
        merged.push_back(std::move(p));
      }
    }
    line = std::move(merged);
  }
  return lines;
}

// Column and Row rely on TextAlignment listing three columns per row, top row first: MiddleRight
// is 5, giving column 2 and row 1. Reordering the enum would break both.
int Column(TextAlignment a) {
  return static_cast<int>(a) % 3;
}
int Row(TextAlignment a) {
  return static_cast<int>(a) / 3;
}

}  // namespace

// Ten code points at size 24 give 132 regular and 144 bold.
float EstimateTextMeasurer::Width(std::string_view text, float fontSize, bool bold) const {
  return static_cast<float>(Utf8Length(text)) * fontSize * (bold ? BoldAdvance : Advance);
}

const ITextMeasurer& DefaultTextMeasurer() {
  static const EstimateTextMeasurer measurer;
  return measurer;
}

std::vector<TextRun> Label::Runs() const {
  if (RichText) return ParseRichText(Value, Color, Bold);
  if (Value.empty()) return {};
  return {TextRun{Value, Color, Bold}};
}

glm::vec2 Label::PreferredSize(const ITextMeasurer& measurer, float maxWidth) const {
  const std::vector<TextRun> runs = Runs();
  // Without this, the single empty line from BreakLines would give an empty label the height of
  // one line.
  if (runs.empty()) return glm::vec2(0.0f);
  const std::vector<Line> lines = BreakLines(runs, FontSize, WordWrap, maxWidth, measurer);
  float width = 0.0f;
  for (const Line& line : lines) {
    float w = 0.0f;
    for (const Piece& p : line)
      w += measurer.Width(p.Text, FontSize, runs[p.Run].Bold);
    width = std::max(width, w);
  }
  return {width, measurer.LineHeight(FontSize) * static_cast<float>(lines.size())};
}

namespace {

// Checks the total height first, then each line, since a long word or unwrapped text can be wider
// than the box however the lines are broken.
bool Fits(const std::vector<TextRun>& runs, float fontSize, bool wordWrap, const GuiRect& box,
          const ITextMeasurer& measurer) {
  // Half a pixel of slack: measured widths are rounded by the fonts.
  constexpr float kSlack = 0.5f;
  const std::vector<Line> lines = BreakLines(runs, fontSize, wordWrap, box.Width(), measurer);
  if (measurer.LineHeight(fontSize) * static_cast<float>(lines.size()) > box.Height() + kSlack)
    return false;
  for (const Line& line : lines) {
    float width = 0.0f;
    for (const Piece& p : line)
      width += measurer.Width(p.Text, fontSize, runs[p.Run].Bold);
    if (width > box.Width() + kSlack) return false;
  }
  return true;
}

}  // namespace

float FitFontSize(const std::vector<TextRun>& runs, float fontSize, float minFontSize,
                  bool wordWrap, const GuiRect& box, const ITextMeasurer& measurer) {
  // The negated comparisons also catch not-a-number, which returns fontSize unchanged.
  if (runs.empty() || !(minFontSize > 0.0f) || !(minFontSize < fontSize) ||
      !std::isfinite(fontSize) || box.IsEmpty()) {
    return fontSize;
  }
  if (Fits(runs, fontSize, wordWrap, box, measurer)) return fontSize;
  // Past this point minFontSize is known to fit and fontSize to overflow, which the bisection
  // needs as its starting pair.
  if (!Fits(runs, minFontSize, wordWrap, box, measurer)) return minFontSize;
  // Fitting is not monotonic in general (a smaller size may break lines differently), but it is
  // close enough that a bisection between a fitting and an overflowing size finds a good one.
  float fits = minFontSize;
  float overflows = fontSize;
  // Each round halves the gap: from 14 and 24 it takes six rounds to get from 10 to about 0.16.
  // The result is a size that was itself tested, never the untested middle.
  while (overflows - fits > 0.25f) {
    const float middle = 0.5f * (fits + overflows);
    if (Fits(runs, middle, wordWrap, box, measurer)) {
      fits = middle;
    } else {
      overflows = middle;
    }
  }
  return fits;
}

std::vector<PlacedTextRun> LayoutText(const std::vector<TextRun>& runs, float fontSize,
                                      TextAlignment alignment, bool wordWrap, const GuiRect& box,
                                      const ITextMeasurer& measurer) {
  std::vector<PlacedTextRun> placed;
  if (runs.empty() || !(fontSize > 0.0f)) return placed;
  const std::vector<Line> lines = BreakLines(runs, fontSize, wordWrap, box.Width(), measurer);
  const float lineHeight = measurer.LineHeight(fontSize);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // y grows upwards, so Max.y is the top edge. For a block 60 high in a box from 0 to 100, top is
  // 100, 80 or 60 for the upper, middle and lower rows.
  float top = box.Max.y;
  if (Row(alignment) == 1) top = box.Center().y + blockHeight * 0.5f;
  if (Row(alignment) == 2) top = box.Min.y + blockHeight;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    std::vector<float> widths;
    float lineWidth = 0.0f;
    for (const Piece& p : line) {
      // All widths are needed before the first piece is placed, because centre and right alignment
      // depend on the whole line.
      widths.push_back(measurer.Width(p.Text, fontSize, runs[p.Run].Bold));
      lineWidth += widths.back();
    }
    float x = box.Min.x;
    if (Column(alignment) == 1) x = box.Center().x - lineWidth * 0.5f;
    if (Column(alignment) == 2) x = box.Max.x - lineWidth;
    // Computed from the line index, so empty lines place nothing but still take up their height.
    const float lineTop = top - lineHeight * static_cast<float>(l);
    for (size_t i = 0; i < line.size(); ++i) {
      const TextRun& run = runs[line[i].Run];
      placed.push_back({line[i].Text, run.Color, run.Bold, fontSize,
                        GuiRect{{x, lineTop - lineHeight}, {x + widths[i], lineTop}}});
      x += widths[i];
    }
  }
  return placed;
}

}  // namespace bulwark
