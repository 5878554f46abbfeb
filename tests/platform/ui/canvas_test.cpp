// Canvas scaling and the placement of elements through their parents.
#include "platform/ui/canvas.h"

#include <cmath>

#include "ui_test_support.h"

namespace bulwark {
namespace {

using testing::Near;

// One row of the scaling table: a window size and the scale and viewport it has to give. The
// reference canvas is 540 by 960 units, and the scale is the smaller of width / 540 and height /
// 960, so the whole reference area fits on screen.
struct LetterboxCase {
  const char* Name;
  glm::vec2 Screen;
  float Scale;
  // In screen pixels. It is the part of the window left between the bars, centred on both axes.
  GuiRect Viewport;
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, ScalesUniformlyAndCentres) {
  Scene gui;
  Canvas canvas(gui);
  canvas.SetScreenSize(GetParam().Screen);
  EXPECT_NEAR(canvas.ScaleFactor(), GetParam().Scale, 1e-5f);
  EXPECT_TRUE(Near(canvas.Viewport(), GetParam().Viewport));
  // The reference corners land on the viewport corners.
  EXPECT_TRUE(Near(canvas.CanvasToScreen({0, 0}), GetParam().Viewport.Min));
  EXPECT_TRUE(Near(canvas.CanvasToScreen({540, 960}), GetParam().Viewport.Max));
  // The inverse mapping is checked at the centre, where both the scale and the bar offset have to
  // be undone to get back to half the reference size.
  EXPECT_TRUE(Near(canvas.ScreenToCanvas(GetParam().Viewport.Center()), {270, 480}));
}

// Worked for Landscape: 1920 / 540 is about 3.56 and 1080 / 960 is 1.125, so 1.125 wins. The
// canvas is then 540 x 1.125 = 607.5 pixels wide, and half of the remaining 1312.5 gives the left
// edge at 656.25.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LetterboxTest,
    ::testing::Values(
        LetterboxCase{"Reference", {540, 960}, 1.0f, {{0, 0}, {540, 960}}},
        LetterboxCase{"DoubleSize", {1080, 1920}, 2.0f, {{0, 0}, {1080, 1920}}},
        // Landscape: height decides, bars left and right.
        LetterboxCase{"Landscape", {1920, 1080}, 1.125f, {{656.25f, 0}, {1263.75f, 1080}}},
        // Taller than the reference: width decides, bars above and below.
        LetterboxCase{"TallPhone", {540, 1200}, 1.0f, {{0, 120}, {540, 1080}}},
        LetterboxCase{"Square", {800, 800}, 800.0f / 960.0f, {{175, 0}, {625, 800}}},
        // A minimised window counts as one pixel and stays invertible.
        LetterboxCase{"Minimised", {0, 0}, 1.0f / 960.0f, {{0.21875f, 0}, {0.78125f, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LayoutCase {
  const char* Name;
  // The braces in the table fill this in order: lower anchor, upper anchor, pivot, anchored
  // position, size. Anchors are fractions of the parent and the pivot is a fraction of the element
  // itself, with y growing upwards.
  RectLayout Layout;
  GuiRect Expected;  // in canvas units, inside a parent at (100,200)-(300,600)
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Only canvas units are compared, so the result does not depend on a screen size and none is set.
TEST_P(LayoutTest, PlacesTheRectangleInsideItsParent) {
  Scene gui;
  Canvas canvas(gui);
  // AddBox takes the lower left corner and the size, so this parent spans (100,200) to (300,600),
  // the rectangle all the expected values are based on.
  auto parent = testing::AddBox(gui, "parent", {100, 200}, {200, 400});
  auto child = gui.CreateObject("child", parent.get());
  child->Layout = GetParam().Layout;
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*child), GetParam().Expected));
}

// Worked for StretchInset: the anchors span the parent's 200 by 400, the size adds (-20, -40) to
// give 180 by 360, and the centred pivot keeps it around (200, 400), hence (110,220) to (290,580).
// In PivotOutsideTheRect the pivot lies two widths right of the left edge, so the left edge is 100
// - 2 x 10 = 80.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutTest,
    ::testing::Values(
        // Point anchors: Size is the size, the pivot sits AnchoredPosition from the anchor.
        LayoutCase{"CentreCentre",
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 20}},
                   {{175, 390}, {225, 410}}},
        LayoutCase{"CentreMoved",
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -30}, {50, 20}},
                   {{185, 360}, {235, 380}}},
        LayoutCase{"TopLeftPivotTopLeft",
                   {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {40, 30}},
                   {{105, 565}, {145, 595}}},
        LayoutCase{"BottomRightPivotCentre",
                   {{1, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {40, 30}},
                   {{280, 185}, {320, 215}}},
        LayoutCase{"PivotOutsideTheRect",
                   {{0, 0}, {0, 0}, {2, 0}, {0, 0}, {10, 10}},
                   {{80, 200}, {90, 210}}},
        // Stretched anchors: Size is added to the span between them.
        LayoutCase{
            "FullStretch", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}, {{100, 200}, {300, 600}}},
        LayoutCase{"StretchInset",
                   {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}},
                   {{110, 220}, {290, 580}}},
        LayoutCase{
            "StretchMoved", {{0, 0}, {1, 1}, {.5f, .5f}, {5, 7}, {0, 0}}, {{105, 207}, {305, 607}}},
        LayoutCase{"TopBar", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 50}}, {{100, 550}, {300, 600}}},
        LayoutCase{
            "LeftHalf", {{0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0}}, {{100, 200}, {200, 600}}},
        // A size that would turn the rectangle inside out collapses it.
        LayoutCase{"Collapsed",
                   {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-400, -800}},
                   {{200, 400}, {200, 400}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each level is resolved against its parent's finished rectangle, so an error in one level shows
// up in those below it. The screen is twice the reference size, which makes every screen value
// double the canvas value.
TEST(CanvasLayoutTest, NestedElementsCompoundThroughEveryParent) {
  Scene gui;
  Canvas canvas(gui);
  canvas.SetScreenSize({1080, 1920});
  // A panel stretched over the canvas with a 20 unit margin, a header bar at
  // its top, a button at the header's right end.
  auto panel = gui.CreateObject("panel");
  // The negative size takes 40 units off each axis, and the centred pivot splits that into 20 on
  // every side.
  panel->Layout = RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}};
  auto header = gui.CreateObject("header", panel.get());
  header->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}};
  auto button = gui.CreateObject("button", header.get());
  // The anchor is the middle of the header's right edge, (520, 890). The pivot is the middle of
  // the button's right edge, so -10 puts that edge at x = 510 and the 80 unit width reaches back
  // to 430.
  button->Layout = RectLayout{{1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {80, 60}};

  EXPECT_TRUE(Near(canvas.CanvasRectOf(*panel), {{20, 20}, {520, 940}}));
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*header), {{20, 840}, {520, 940}}));
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*button), {{430, 860}, {510, 920}}));
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*button), {{860, 1720}, {1020, 1840}}));
  EXPECT_TRUE(Near(canvas.ScreenCenterOf(*button), {940, 1780}));
}

// Scaling keeps the pivot in place: the 200 by 100 window around (270, 480) shrinks to 100 by 50
// around the same point.
TEST(CanvasLayoutTest, ParentScaleAppliesAboutThePivotAndCarriesToChildren) {
  Scene gui;
  Canvas canvas(gui);
  auto window = gui.CreateObject("window");
  window->Layout = RectLayout{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}};
  window->Local.Scale = {0.5f, 0.5f, 1.0f};
  auto corner = testing::AddBox(gui, "corner", {0, 0}, {20, 10}, window.get());

  EXPECT_TRUE(Near(canvas.CanvasRectOf(*window), {{220, 455}, {320, 505}}));
  // The child starts at the scaled window's lower left corner, and its own 20 by 10 is halved as
  // well.
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*corner), {{220, 455}, {230, 460}}));
}

TEST(CanvasLayoutTest, ObjectWithoutLayoutCoversItsParentMovedByItsPosition) {
  Scene gui;
  Canvas canvas(gui);
  auto parent = testing::AddBox(gui, "parent", {100, 100}, {200, 200});
  auto group = gui.CreateObject("group", parent.get());
  // Layout stays unset on this object, so its local position is what moves it. It takes the
  // parent's 200 by 200 size and shifts it by (10, 20).
  group->Local.Position = {10, 20, 0};
  auto child = testing::AddBox(gui, "child", {0, 0}, {50, 50}, group.get());

  EXPECT_TRUE(Near(canvas.CanvasRectOf(*group), {{110, 120}, {310, 320}}));
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*child), {{110, 120}, {160, 170}}));
}

// CanvasRectOf gives the upright bounds of a turned element, so the 40 by 20 dial around (100,
// 100) becomes 20 wide and 40 high.
TEST(CanvasLayoutTest, QuarterTurnSwapsTheBoundsAndTurnsTheChildren) {
  Scene gui;
  Canvas canvas(gui);
  auto dial = gui.CreateObject("dial");
  dial->Layout = RectLayout{{0, 0}, {0, 0}, {.5f, .5f}, {100, 100}, {40, 20}};
  dial->Local.Rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  auto tip = gui.CreateObject("tip", dial.get());
  // Anchored to the middle of the dial's right edge, 20 units from its centre. After the turn that
  // offset points along y, which puts the tip at (100, 120).
  tip->Layout = RectLayout{{1, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {2, 2}};

  EXPECT_TRUE(Near(canvas.CanvasRectOf(*dial), {{90, 80}, {110, 120}}));
  EXPECT_NEAR(canvas.FrameOf(*dial).RotationDegrees(), 90.0f, 1e-3f);
  // The right end of the dial now points up.
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*tip).Center(), {100, 120}));
}

// Combines letterbox bars, a scaled parent and an anchor away from the origin, so a conversion
// that skips one of them misses the target.
TEST(CanvasLayoutTest, ScreenPointsMapIntoLocalSpaceAndBack) {
  Scene gui;
  Canvas canvas(gui);
  canvas.SetScreenSize({1920, 1080});
  auto parent = testing::AddBox(gui, "parent", {100, 100}, {300, 300});
  parent->Local.Scale = {2, 2, 1};
  auto marker = gui.CreateObject("marker", parent.get());
  // The anchor is the parent's upper right corner. SetScreenPosition therefore has to store the
  // offset from that corner, not from the parent's origin.
  marker->Layout = RectLayout{{1, 1}, {1, 1}, {.5f, 0}, {0, 0}, {30, 10}};

  const glm::vec2 target{900, 600};
  ASSERT_TRUE(canvas.SetScreenPosition(*marker, target));
  glm::vec2 local;
  ASSERT_TRUE(canvas.ScreenToLocalPoint(*marker, target, local));
  // Local space has its origin at the pivot, so the point the marker was just placed on reads as
  // zero.
  EXPECT_TRUE(Near(local, {0, 0}));
  // The pivot (bottom centre) is under the point.
  const GuiRect r = canvas.ScreenRectOf(*marker);
  EXPECT_TRUE(Near({r.Center().x, r.Min.y}, target));
  // Ten screen pixels are ten / (1.125 x 2) local units of the parent.
  EXPECT_TRUE(Near(canvas.ScreenDeltaToLocal(*parent, {10, 0}), {10.0f / 2.25f, 0}));
}

// The overload that takes a frame lets a caller work out the parent's frame once and use it for
// several children. It must store the same position as the call that looks the frame up itself.
TEST(CanvasLayoutTest, PlacingWithTheParentsFrameGivenMatchesPlacingWithout) {
  Scene gui;
  Canvas canvas(gui);
  canvas.SetScreenSize({1920, 1080});
  auto parent = testing::AddBox(gui, "parent", {100, 100}, {300, 300});
  parent->Local.Scale = {2, 2, 1};
  auto first = gui.CreateObject("first", parent.get());
  first->Layout = RectLayout{{1, 1}, {1, 1}, {.5f, 0}, {0, 0}, {30, 10}};
  auto second = gui.CreateObject("second", parent.get());
  // The layouts have to match, because an anchored position only compares between elements with
  // equal anchors and pivot.
  second->Layout = first->Layout;

  // An object without a parent is laid out in the root frame.
  EXPECT_TRUE(
      Near(canvas.ParentFrameOf(*parent).CanvasBounds(), canvas.RootFrame().CanvasBounds()));
  const GuiFrame frame = canvas.ParentFrameOf(*second);
  ASSERT_TRUE(canvas.SetScreenPosition(*first, {900, 600}));
  ASSERT_TRUE(canvas.SetScreenPosition(*second, {900, 600}, frame));
  // Compared exactly rather than with Near: both calls have to arrive at the very same floats.
  EXPECT_EQ(second->Layout->AnchoredPosition, first->Layout->AnchoredPosition);
}

// A zero scale has no inverse, so the mapping into local space reports failure through its return
// value and the hit test finds nothing, even at the pivot. The forward mapping still works and
// yields an empty rectangle at the pivot.
TEST(CanvasLayoutTest, ZeroScaleCollapsesWithoutFailing) {
  Scene gui;
  Canvas canvas(gui);
  auto popup = testing::AddBox(gui, "popup", {100, 100}, {100, 100});
  popup->Local.Scale = glm::vec3(0.0f);
  glm::vec2 local;
  EXPECT_FALSE(canvas.ScreenToLocalPoint(*popup, {150, 150}, local));
  EXPECT_FALSE(canvas.FrameOf(*popup).ContainsCanvasPoint({100, 100}));
  EXPECT_TRUE(Near(canvas.CanvasRectOf(*popup), {{100, 100}, {100, 100}}));
}

TEST(CanvasUiScaleTest, ALargerScaleDrawsEveryUnitLargerAndKeepsEdgesOnTheScreen) {
  Scene gui;
  Canvas canvas(gui);
  auto corner = gui.CreateObject("corner");
  corner->Layout = RectLayout{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}};
  canvas.SetUiScale(1.25f);

  EXPECT_TRUE(Near(canvas.ReferenceSize(), {432, 768}));
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.25f);
  // Still in the top right corner, 1.25 times as large and as far from the edges.
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*corner), {{402.5f, 885}, {527.5f, 947.5f}}));
  // Out-of-range scales are held to what the GUI can show.
  canvas.SetUiScale(40.0f);
  EXPECT_FLOAT_EQ(canvas.UiScale(), 2.0f);
  canvas.SetUiScale(std::nanf(""));
  EXPECT_FLOAT_EQ(canvas.UiScale(), 1.0f);
}

TEST(CanvasUiScaleTest, AFittedElementShrinksIntoAParentSmallerThanItsRoom) {
  Scene gui;
  Canvas canvas(gui);
  // A top bar laid out for the full 540 units, with a badge at its right end.
  auto bar = gui.CreateObject("bar");
  bar->Layout = RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}};
  bar->Layout->FitSize = {540, 0};
  auto badge = gui.CreateObject("badge", bar.get());
  badge->Layout = RectLayout{{1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {60, 60}};
  // A window that needs 500 units across.
  auto window = gui.CreateObject("window");
  window->Layout = RectLayout{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {480, 600}};
  window->Layout->FitSize = {500, 0};

  // With room enough the room changes nothing.
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*bar), {{0, 880}, {540, 960}}));
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*window), {{30, 180}, {510, 780}}));

  // At twice the size only 270 units are across: the bar is drawn as before, pinned to the
  // top; the window as large as 540 pixels less its margins allow, still centred.
  canvas.SetUiScale(2.0f);
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*bar), {{0, 880}, {540, 960}}));
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*badge), {{470, 890}, {530, 950}}));
  EXPECT_TRUE(Near(canvas.ScreenRectOf(*window), {{10.8f, 156}, {529.2f, 804}}));
}

}  // namespace
}  // namespace bulwark
