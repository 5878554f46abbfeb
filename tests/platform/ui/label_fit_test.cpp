// Shrink to fit: a label whose text would run past its rectangle is drawn smaller, down to its
// minimum size, and never larger than asked.
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/draw_list.h"
#include "platform/ui/label.h"
#include "ui_test_support.h"

namespace bulwark {
namespace {

// Every code point is 0.5 em wide and a line is 1 em tall, so the expected sizes are easy to
// work out: "abcd" at 20 px is 40 px wide.
class HalfEmMeasurer : public ITextMeasurer {
 public:
  float Width(std::string_view text, float fontSize, bool) const override {
    return static_cast<float>(text.size()) * fontSize * 0.5f;
  }
  float LineHeight(float fontSize) const override { return fontSize; }
};

struct FitCase {
  std::string Name;
  std::string Text;
  float FontSize;
  float MinFontSize;
  bool WordWrap;
  glm::vec2 Box;
  float Expected;  // the size chosen, within the search's step and the fit's half-pixel slack
  friend std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.Name; }
};

class FitFontSizeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFontSizeTest, PicksTheLargestSizeThatFits) {
  const FitCase& c = GetParam();
  const HalfEmMeasurer measurer;
  const std::vector<TextRun> runs{TextRun{c.Text, glm::vec4(1.0f), false}};
  const float size =
      FitFontSize(runs, c.FontSize, c.MinFontSize, c.WordWrap, GuiRect{{0, 0}, c.Box}, measurer);
  EXPECT_LE(size, c.FontSize);
  EXPECT_NEAR(size, c.Expected, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitFontSizeTest,
    ::testing::Values(
        // 10 letters at 24 px are 120 px: they fit 200 px as asked.
        FitCase{"FitsAlready", "abcdefghij", 24, 12, false, {200, 40}, 24},
        // 10 letters in 100 px need 20 px at most.
        FitCase{"OneLineShrinksToTheWidth", "abcdefghij", 24, 12, false, {100, 40}, 20},
        // A box 18 px tall holds one line of 18 px.
        FitCase{"ShortBoxShrinksToTheHeight", "ab", 24, 12, false, {200, 18}, 18},
        // Two words of 5 letters in a 60 px box: at 24 px each word is 60 px, one per line,
        // 48 px tall in a 40 px box; at 20 px they are 50 px wide, two lines 40 px tall.
        FitCase{"WrappedTextShrinksUntilTheLinesFit", "abcde fghij", 24, 12, true, {60, 40}, 20},
        // 40 letters can never fit 50 px above 2.5 px: the floor is kept.
        FitCase{"NeverFitsStopsAtTheMinimum", std::string(40, 'x'), 24, 14, false, {50, 40}, 14},
        // A minimum of 0 turns shrinking off; so does one at or above the size.
        FitCase{"ZeroMinimumNeverShrinks", "abcdefghij", 24, 0, false, {100, 40}, 24},
        FitCase{"MinimumAboveTheSizeNeverShrinks", "abcdefghij", 24, 30, false, {100, 40}, 24}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.Name; });

TEST(LabelFitTest, AnOverlongCaptionIsDrawnInsideItsButton) {
  Scene gui;
  Canvas canvas(gui);
  canvas.SetScreenSize(canvas.ReferenceSize());
  auto button = testing::AddBox(gui, "Button", {100, 100}, {120, 50});
  Label& caption = button->AddBehaviour<Label>();
  caption.Value = "Upgrade defenders";
  caption.FontSize = 26.0f;
  caption.MinFontSize = 12.0f;
  const HalfEmMeasurer measurer;
  const std::vector<DrawCommand> commands = BuildDrawList(canvas, measurer);
  ASSERT_FALSE(commands.empty());
  const GuiRect box = canvas.ScreenRectOf(*button);
  for (const DrawCommand& c : commands) {
    ASSERT_EQ(c.Kind, DrawKind::Text);
    EXPECT_LT(c.FontSize, 26.0f);
    EXPECT_GE(c.Rect.Min.x, box.Min.x - 0.5f) << c.Text;
    EXPECT_LE(c.Rect.Max.x, box.Max.x + 0.5f) << c.Text;
    EXPECT_GE(c.Rect.Min.y, box.Min.y - 0.5f) << c.Text;
    EXPECT_LE(c.Rect.Max.y, box.Max.y + 0.5f) << c.Text;
  }
}

}  // namespace
}  // namespace bulwark
