// Rich-text runs, width estimates and line layout.
#include "platform/ui/label.h"

#include "ui_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;

// Follows label text from markup to placed lines. Parsing turns tags into runs of text, colour and
// weight; layout then breaks those runs into lines and gives each piece a rectangle, using widths
// and heights from a measurer. The parsing tests compare whole runs, while the layout tests plug
// in a fixed-grid measurer so that positions can be worked out by counting characters. The last
// test goes through a Label, which combines parsing and measuring.
const glm::vec4 kWhite{1.0f};
// Each channel is a hex byte over 255, so 0x8A becomes about 0.541. Colours are compared with ==,
// without a tolerance, so these have to be computed rather than rounded by hand.
const glm::vec4 kGreen{0x8A / 255.0f, 0xCA / 255.0f, 0x4A / 255.0f, 1.0f};
const glm::vec4 kRed{0xED / 255.0f, 0x56 / 255.0f, 0x65 / 255.0f, 1.0f};

struct RichCase {
  const char* Name;
  std::string Text;
  // Empty for empty text. Neighbouring text of one style is a single run: "a</color>b" gives "ab",
  // not "a" and "b".
  std::vector<TextRun> Expected;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsIntoStyledRuns) {
  EXPECT_EQ(ParseRichText(GetParam().Text, kWhite, false), GetParam().Expected);
}

// In the nested case the closing tag ends only the innermost colour, so "c" returns to green and
// not to the label's white.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        RichCase{"Plain", "Level 3", {{"Level 3", kWhite, false}}}, RichCase{"Empty", "", {}},
        RichCase{"ColorTag",
                 "Damage <color=#8ACA4A>+5</color>!",
                 {{"Damage ", kWhite, false}, {"+5", kGreen, false}, {"!", kWhite, false}}},
        RichCase{
            "QuotedValueAndLowerCaseHex", "<color=\"#8aca4a\">ok</color>", {{"ok", kGreen, false}}},
        // The short form stays on until closed or the text ends.
        RichCase{"ShortFormNested",
                 "<#8ACA4A>a<#ED5665>b</color>c",
                 {{"a", kGreen, false}, {"b", kRed, false}, {"c", kGreen, false}}},
        RichCase{"AlphaFromTheTag", "<#FFFFFF80>half", {{"half", {1, 1, 1, 128 / 255.0f}, false}}},
        RichCase{"Bold",
                 "a<b>b</b>c",
                 {{"a", kWhite, false}, {"b", kWhite, true}, {"c", kWhite, false}}},
        // Unknown or broken tags are text; a stray closing tag vanishes.
        RichCase{"UnknownTagIsText", "<i>x</i>", {{"<i>x</i>", kWhite, false}}},
        RichCase{"BadColourIsText", "<color=#12345>x", {{"<color=#12345>x", kWhite, false}}},
        RichCase{"UnclosedAngle", "a < b", {{"a < b", kWhite, false}}},
        RichCase{"StrayClose", "a</color>b", {{"ab", kWhite, false}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The tag has six hex digits and so no alpha of its own; the run ends up with the label's 0.5.
// Stripping removes the tags but keeps the space between the two words.
TEST(RichTextTest, TagColoursFadeWithTheLabel) {
  const auto runs = ParseRichText("<#8ACA4A>x", {1, 1, 1, 0.5f}, false);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].Color.a, 0.5f);
  EXPECT_EQ(StripRichText("<b>Gold</b> <#FFFFFF>x</color>"), "Gold x");
}

TEST(TextMeasureTest, EstimateCountsCharactersNotBytes) {
  const EstimateTextMeasurer m;
  EXPECT_FLOAT_EQ(m.Width("abcd", 20, false), 4 * 20 * EstimateTextMeasurer::Advance);
  EXPECT_FLOAT_EQ(m.Width("\xc3\xa9t\xc3\xa9", 10, true),
                  3 * 10 * EstimateTextMeasurer::BoldAdvance);
  EXPECT_FLOAT_EQ(m.LineHeight(10), 12);
}

// A measurer that makes every character 10 wide and lines 20 high.
class GridMeasurer : public ITextMeasurer {
 public:
  // Ignores font size and weight, so the 16 passed to the layout has no bearing on the expected
  // rectangles. It counts bytes, which equals characters only while the test texts stay ASCII.
  float Width(std::string_view text, float, bool) const override {
    return 10.0f * static_cast<float>(text.size());
  }
  float LineHeight(float) const override { return 20.0f; }
};

struct AlignCase {
  const char* Name;
  TextAlignment Alignment;
  // Y grows upwards, so the upper line spans 80 to 100. "abcd" is 40 by 20; centred it leaves (100
  // - 40) / 2 = 30 on each side and (100 - 20) / 2 = 40 above and below.
  GuiRect Expected;  // of "abcd" inside (0,0)-(100,100)
};

class TextAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignmentTest, PlacesTheLineInTheBox) {
  const auto placed = LayoutText({{"abcd", kWhite, false}}, 16, GetParam().Alignment, true,
                                 {{0, 0}, {100, 100}}, GridMeasurer());
  // Stops here on a wrong count, since the next line indexes the first element.
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(testing::Near(placed[0].Rect, GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, TextAlignmentTest,
    ::testing::Values(AlignCase{"UpperLeft", TextAlignment::UpperLeft, {{0, 80}, {40, 100}}},
                      AlignCase{"MiddleCenter", TextAlignment::MiddleCenter, {{30, 40}, {70, 60}}},
                      AlignCase{"LowerRight", TextAlignment::LowerRight, {{60, 0}, {100, 20}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextLayoutTest, WrapsAtSpacesAndKeepsRunsApart) {
  // 12 characters fit a line of 120.
  const std::vector<TextRun> runs = {
      {"Deal ", kWhite, false}, {"+15", kGreen, false}, {" damage to every zombie", kWhite, false}};
  // "Deal +15" takes 8 of the 12 characters, and " damage" would make it 15, so the line breaks
  // inside the third run. "damage to" is 9 and " every" would again make 15. The third run
  // therefore yields two pieces, while the first two share a line and stay separate because their
  // colours differ.
  const auto placed =
      LayoutText(runs, 16, TextAlignment::UpperLeft, true, {{0, 0}, {120, 200}}, GridMeasurer());
  std::vector<std::string> texts;
  for (const auto& p : placed)
    texts.push_back(p.Text);
  // The space before a break is dropped; "every zombie" fits exactly.
  EXPECT_THAT(texts, ElementsAre("Deal ", "+15", "damage to", "every zombie"));
  EXPECT_EQ(placed[1].Color, kGreen);
  // Starts at 50 because "Deal " keeps its trailing space: five characters of 10 each, then three
  // more up to 80.
  EXPECT_TRUE(testing::Near(placed[1].Rect, {{50, 180}, {80, 200}}));
  EXPECT_TRUE(testing::Near(placed[2].Rect, {{0, 160}, {90, 180}}));
  EXPECT_TRUE(testing::Near(placed[3].Rect, {{0, 140}, {120, 160}}));
}

TEST(TextLayoutTest, LineBreaksAndLongWords) {
  auto texts = [](const std::vector<PlacedTextRun>& placed) {
    std::vector<std::string> out;
    for (const auto& p : placed)
      out.push_back(p.Text);
    return out;
  };
  EXPECT_THAT(texts(LayoutText({{"one\ntwo", kWhite, false}}, 16, TextAlignment::UpperLeft, true,
                               {{0, 0}, {500, 100}}, GridMeasurer())),
              ElementsAre("one", "two"));
  // A word wider than the box overflows on its own line rather than vanishing.
  EXPECT_THAT(
      texts(LayoutText({{"a extraordinarily b", kWhite, false}}, 16, TextAlignment::UpperLeft, true,
                       {{0, 0}, {50, 100}}, GridMeasurer())),
      ElementsAre("a", "extraordinarily", "b"));
  // Without wrapping the line stays whole.
  EXPECT_THAT(texts(LayoutText({{"a b c d e f", kWhite, false}}, 16, TextAlignment::UpperLeft,
                               false, {{0, 0}, {20, 100}}, GridMeasurer())),
              ElementsAre("a b c d e f"));
}

TEST(LabelTest, PreferredSizeFollowsTheTextAndTheStyle) {
  Label label;
  label.FontSize = 10;
  label.Value = "<b>ab</b>\nabc";
  // The tags take no room: the lines are "ab" and "abc", so the wider one gives 3 * 10 and the two
  // lines give 2 * 20.
  const glm::vec2 size = label.PreferredSize(GridMeasurer());
  EXPECT_FLOAT_EQ(size.x, 30);
  EXPECT_FLOAT_EQ(size.y, 40);
  label.RichText = false;
  // With rich text off the tags count as text, and the first line "<b>ab</b>" is the wider one
  // with 9 characters.
  EXPECT_FLOAT_EQ(label.PreferredSize(GridMeasurer()).x, 90);
  label.Value.clear();
  // Empty text has no height either, not the height of one line.
  EXPECT_EQ(label.PreferredSize(GridMeasurer()), glm::vec2(0.0f));
}

}  // namespace
}  // namespace bulwark
