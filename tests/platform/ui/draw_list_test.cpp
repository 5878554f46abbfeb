// Flattening the visible GUI into draw commands.
#include "platform/ui/draw_list.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/scroll_view.h"
#include "ui_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using testing::Near;

// The screen is twice the 540 by 960 reference, so there are no bars and every length in a draw
// command is double its canvas value.
class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() : canvas(gui) { canvas.SetScreenSize({1080, 1920}); }

  // Names the object behind each command, which lets one comparison check order, omissions and
  // duplicates together.
  std::vector<std::string> Sources(const std::vector<DrawCommand>& list) const {
    std::vector<std::string> names;
    for (const auto& c : list)
      names.push_back(c.Source->Name());
    return names;
  }

  Scene gui;
  Canvas canvas;
};

// A parent is drawn before its children and a whole subtree before the next sibling, so later
// commands cover earlier ones. Inactive objects give no command.
TEST_F(DrawListTest, BackToFrontInHierarchyOrderInScreenPixels) {
  auto panel = testing::AddBox(gui, "panel", {10, 10}, {100, 100});
  panel->AddBehaviour<Image>().Shape = ImageShape::RoundedRect;
  auto icon = testing::AddBox(gui, "icon", {0, 0}, {20, 20}, panel.get());
  icon->AddBehaviour<Image>().Shape = ImageShape::Circle;
  // The pointer from AddBox is dropped at once; the reference stays usable because the scene keeps
  // the object alive.
  auto& sprite = testing::AddBox(gui, "top", {0, 0}, {5, 5})->AddBehaviour<Image>();
  sprite.Shape = ImageShape::Sprite;
  sprite.SpriteId = "coin";
  auto hidden = testing::AddBox(gui, "hidden", {0, 0}, {5, 5});
  hidden->AddBehaviour<Image>();
  hidden->SetActive(false);

  const auto list = BuildDrawList(canvas);
  EXPECT_THAT(Sources(list), ElementsAre("panel", "icon", "top"));
  EXPECT_EQ(list[0].Kind, DrawKind::RoundedRect);
  EXPECT_FLOAT_EQ(list[0].CornerRadius, 24.0f);  // 12 units at scale 2
  EXPECT_TRUE(Near(list[0].Rect, {{20, 20}, {220, 220}}));
  EXPECT_EQ(list[1].Kind, DrawKind::Circle);
  // The icon sits at its parent's corner, (10, 10) on the canvas, so its 20 units cover 20 to 60
  // pixels.
  EXPECT_TRUE(Near(list[1].Rect, {{20, 20}, {60, 60}}));
  EXPECT_EQ(list[2].Kind, DrawKind::Sprite);
  EXPECT_EQ(list[2].SpriteId, "coin");
}

TEST_F(DrawListTest, AlphaMultipliesThroughGroupsAndTints) {
  auto window = testing::AddBox(gui, "window", {0, 0}, {100, 100});
  window->AddBehaviour<OpacityGroup>().Alpha = 0.5f;
  auto back = testing::AddBox(gui, "back", {0, 0}, {100, 100}, window.get());
  back->AddBehaviour<Image>().Color = {1, 0, 0, 0.8f};
  auto buy = testing::AddBox(gui, "buy", {0, 0}, {50, 50}, window.get());
  buy->AddBehaviour<Image>();
  auto& button = buy->AddBehaviour<Button>();
  button.Interactable = false;
  auto faded = testing::AddBox(gui, "faded", {0, 0}, {50, 50}, window.get());
  // Everything below a group with zero alpha is invisible and left out of the list, rather than
  // drawn with alpha zero.
  faded->AddBehaviour<OpacityGroup>().Alpha = 0.0f;
  testing::AddBox(gui, "inside", {0, 0}, {10, 10}, faded.get())->AddBehaviour<Image>();

  const auto list = BuildDrawList(canvas);
  ASSERT_THAT(Sources(list), ElementsAre("back", "buy"));
  EXPECT_FLOAT_EQ(list[0].Color.a, 0.4f);
  // Colours are not premultiplied: the group's fade touches alpha only and red stays at 1.
  EXPECT_EQ(glm::vec3(list[0].Color), glm::vec3(1, 0, 0));
  // A disabled button's image takes the disabled tint.
  EXPECT_FLOAT_EQ(list[1].Color.a, 0.5f * button.DisabledTint.a);
  // The image keeps its default colour, whose red has to be 1 for the product to equal the tint.
  EXPECT_FLOAT_EQ(list[1].Color.r, button.DisabledTint.r);
}

// One row of the fill table: the settings of a partly filled image and the part that should remain
// visible.
struct FillCase {
  const char* Name;
  FillDirection Direction;
  bool Reversed;
  float Amount;
  GuiRect Expected;  // of a bar at (0,0)-(200,40) on screen
};

class FillTest : public DrawListTest, public ::testing::WithParamInterface<FillCase> {};

// Rect stays the full element whatever the amount, and FillRect holds the visible part, so a
// renderer can cut the image instead of squeezing it.
TEST_P(FillTest, FillRectCoversTheFilledPart) {
  auto& bar = testing::AddBox(gui, "bar", {0, 0}, {100, 20})->AddBehaviour<Image>();
  bar.Fill = GetParam().Direction;
  bar.FillReversed = GetParam().Reversed;
  bar.FillAmount = GetParam().Amount;
  const auto list = BuildDrawList(canvas);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(Near(list[0].Rect, {{0, 0}, {200, 40}}));
  EXPECT_TRUE(Near(list[0].FillRect, GetParam().Expected));
}

// Worked for QuarterFromRight: 0.25 of 200 pixels is 50, counted from the right edge, so the part
// runs from 150 to 200. Vertical fills start at the bottom, as y grows upwards, and reversing them
// starts at the top.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"Full", FillDirection::Horizontal, false, 1.0f, {{0, 0}, {200, 40}}},
        FillCase{"QuarterFromLeft", FillDirection::Horizontal, false, 0.25f, {{0, 0}, {50, 40}}},
        FillCase{"QuarterFromRight", FillDirection::Horizontal, true, 0.25f, {{150, 0}, {200, 40}}},
        FillCase{"HalfFromBottom", FillDirection::Vertical, false, 0.5f, {{0, 0}, {200, 20}}},
        FillCase{"HalfFromTop", FillDirection::Vertical, true, 0.5f, {{0, 20}, {200, 40}}},
        // Out of range amounts are clamped.
        FillCase{"Overfull", FillDirection::Horizontal, false, 3.0f, {{0, 0}, {200, 40}}},
        // A radial fill leaves the rectangle whole; the amount says how much of the turn.
        FillCase{"Radial", FillDirection::Radial, false, 0.3f, {{0, 0}, {200, 40}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// An amount of zero drops the command altogether instead of sending an empty rectangle.
TEST_F(DrawListTest, EmptyFillDrawsNothing) {
  testing::AddBox(gui, "bar", {0, 0}, {100, 20})->AddBehaviour<Image>().FillAmount = 0.0f;
  EXPECT_TRUE(BuildDrawList(canvas).empty());
}

// Markup splits the label into one command per run of equal style, with the tags removed and the
// space before the tag kept. Font sizes are scaled like lengths, 20 units to 40 pixels.
TEST_F(DrawListTest, TextBecomesRunsWithPixelFontSizes) {
  auto caption = testing::AddBox(gui, "caption", {0, 0}, {200, 50});
  auto& label = caption->AddBehaviour<Label>();
  label.Value = "Cost <#ED5665>120</color>";
  label.FontSize = 20;
  label.Alignment = TextAlignment::MiddleLeft;
  // A group on the label's own object counts too, so both runs come out at half alpha.
  caption->AddBehaviour<OpacityGroup>().Alpha = 0.5f;

  const auto list = BuildDrawList(canvas);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Kind, DrawKind::Text);
  EXPECT_EQ(list[0].Text, "Cost ");
  EXPECT_EQ(list[1].Text, "120");
  EXPECT_FLOAT_EQ(list[0].FontSize, 40.0f);
  EXPECT_FLOAT_EQ(list[1].Color.a, 0.5f);
  EXPECT_FLOAT_EQ(list[1].Color.r, 0xED / 255.0f);
  // Left aligned on the left edge, the second run right after the first.
  EXPECT_FLOAT_EQ(list[0].Rect.Min.x, 0.0f);
  EXPECT_FLOAT_EQ(list[1].Rect.Min.x, list[0].Rect.Max.x);
  // Middle alignment centres the line in the box: half of 50 units, times 2, is 50 pixels.
  EXPECT_NEAR(list[0].Rect.Center().y, 50.0f, 1e-3f);
}

// The content is 400 units high and reaches far beyond the viewport. Its command carries the
// viewport's rectangle in screen pixels as the clip; the viewport has no image and adds no command
// itself.
TEST_F(DrawListTest, ScrollViewClipsItsContent) {
  auto viewport = testing::AddBox(gui, "list", {10, 10}, {100, 100});
  viewport->AddBehaviour<ScrollView>();
  auto content = testing::AddBox(gui, "content", {0, 0}, {100, 400}, viewport.get());
  content->AddBehaviour<Image>();
  const auto list = BuildDrawList(canvas);
  ASSERT_EQ(list.size(), 1u);
  // Has to stop the test on failure, as the next line reads the optional's value.
  ASSERT_TRUE(list[0].Clip.has_value());
  EXPECT_TRUE(Near(*list[0].Clip, {{20, 20}, {220, 220}}));
}

// Unlike CanvasRectOf, which gives the bounds of the turned shape, a command holds the unturned
// rectangle and the angle separately. The 40 by 10 needle stays 80 by 20 pixels around its centre.
TEST_F(DrawListTest, TurnedElementKeepsItsSizeAndReportsTheTurn) {
  auto needle = gui.CreateObject("needle");
  needle->Layout = RectLayout{{0, 0}, {0, 0}, {.5f, .5f}, {100, 100}, {40, 10}};
  needle->Local.Rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
  needle->AddBehaviour<Image>();
  const auto list = BuildDrawList(canvas);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].RotationDegrees, 30.0f, 1e-3f);
  EXPECT_TRUE(Near(list[0].Rect, GuiRect::FromCenterSize({200, 200}, {80, 20})));
}

// A NaN coordinate spreads through all the layout arithmetic, so the element is skipped instead of
// passing NaN to the renderer. It carries both an image and a label because each yields its own
// kind of command.
TEST_F(DrawListTest, BrokenLayoutValuesAreLeftOut) {
  auto broken = testing::AddBox(gui, "broken", {0, 0}, {10, 10});
  broken->Layout->AnchoredPosition.x = std::numeric_limits<float>::quiet_NaN();
  broken->AddBehaviour<Image>();
  broken->AddBehaviour<Label>().Value = "x";
  EXPECT_TRUE(BuildDrawList(canvas).empty());
}

}  // namespace
}  // namespace bulwark
