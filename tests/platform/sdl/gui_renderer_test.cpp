// The GUI renderer: primitives, scaling to the window, text and its cache, missing fonts.
#include "platform/sdl/gui_renderer.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "platform/log/log.h"
#include "sdl_test_support.h"

namespace bulwark {
namespace {

using testing::Canvas;
using testing::Dominant;

// Draws short command lists onto a 100 by 100 software canvas and checks the result by reading
// pixels back. GuiRendererTest clears the canvas to black before each test, so a pixel nothing was
// drawn on still equals kBlack. GuiTextTest builds on it and skips its tests when no font is
// found, and its checks count lit pixels or cached strings because glyph shapes depend on the
// installed font. The scaling and font lookup tests need no canvas; the latter change environment
// variables for the length of a scope.
constexpr glm::u8vec4 kBlack{0, 0, 0, 255};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

class GuiRendererTest : public testing::SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    ASSERT_TRUE(canvas.Ok()) << SDL_GetError();
    canvas.Clear(kBlack);
  }
  Canvas canvas{100, 100};
  DrawList list;
};

TEST_F(GuiRendererTest, ARectIsFilledWithItsColourAndBlendedByItsAlpha) {
  list.Rect({20, 20, 40, 30}, {1, 1, 1, 0.5f});
  GuiRenderer gui(canvas.Renderer());
  gui.Draw(list);
  const glm::u8vec4 inside = canvas.Pixel(30, 30);
  // White at alpha 0.5 over black gives about 0.5 * 255 = 128. The tolerance of 3 leaves room for
  // rounding in the blend.
  EXPECT_NEAR(inside.r, 128, 3);
  EXPECT_NEAR(inside.g, 128, 3);
  EXPECT_EQ(canvas.Pixel(10, 30), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 55), kBlack);
}

TEST_F(GuiRendererTest, ARoundedRectLeavesItsCornersOut) {
  list.RoundedRect({10, 10, 80, 60}, 20, kRed);
  GuiRenderer gui(canvas.Renderer());
  gui.Draw(list);
  // The rectangle covers x 10 to 90 and y 10 to 70, so the top left arc is centred on (30, 30).
  // Pixel (11, 11) is about 26 away from that centre, beyond the radius of 20, yet inside the
  // plain rectangle.
  EXPECT_EQ(canvas.Pixel(11, 11), kBlack);
  EXPECT_EQ(canvas.Pixel(88, 68), kBlack);
  EXPECT_TRUE(Dominant(canvas.Pixel(50, 40), 0));
  EXPECT_TRUE(Dominant(canvas.Pixel(50, 11), 0));  // the middle of an edge is straight
  EXPECT_TRUE(Dominant(canvas.Pixel(11, 40), 0));
}

// A scroll view's contents: only what lies inside the clip is drawn, and what follows the clipped
// commands is drawn everywhere again.
TEST_F(GuiRendererTest, ClippedCommandsStayInsideTheirClipAndTheNextOnesDoNot) {
  list.SetClip(DrawRect{20, 20, 30, 30});
  list.Rect({0, 0, 100, 100}, kRed);
  list.SetClip(std::nullopt);
  // This rectangle lies wholly outside the earlier clip, which ends at 50, so it would vanish if
  // the clip were still in force.
  list.Rect({80, 80, 20, 20}, kBlue);
  GuiRenderer gui(canvas.Renderer());
  gui.Draw(list);
  EXPECT_TRUE(Dominant(canvas.Pixel(30, 30), 0));
  EXPECT_EQ(canvas.Pixel(10, 10), kBlack);
  EXPECT_EQ(canvas.Pixel(60, 30), kBlack);
  EXPECT_EQ(canvas.Pixel(30, 60), kBlack);
  EXPECT_TRUE(Dominant(canvas.Pixel(90, 90), 2));
}

TEST_F(GuiRendererTest, ACircleFillsItsDiscAndNotItsSquare) {
  list.Circle({50, 50}, 30, kBlue);
  GuiRenderer gui(canvas.Renderer());
  gui.Draw(list);
  EXPECT_TRUE(Dominant(canvas.Pixel(50, 50), 2));
  // This pixel is 28 above the centre and inside the radius of 30. The corner pixels below are
  // about 37 away but still within the disc's bounding square, so a filled square would fail
  // there.
  EXPECT_TRUE(Dominant(canvas.Pixel(50, 22), 2));
  EXPECT_EQ(canvas.Pixel(24, 24), kBlack);
  EXPECT_EQ(canvas.Pixel(76, 76), kBlack);
}

struct BarCase {
  std::string Name;
  float Fill;
  float FilledUpTo;  // share of the width that shows the fill colour
  friend std::ostream& operator<<(std::ostream& os, const BarCase& c) { return os << c.Name; }
};

class FillBarTest : public GuiRendererTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(FillBarTest, TheBarIsFilledFromTheLeftByItsShare) {
  // The bar spans the full canvas width, so a share of 0.25 ends at column 25.
  list.FillBar({0, 40, 100, 20}, GetParam().Fill, kRed, kBlue);
  GuiRenderer gui(canvas.Renderer());
  gui.Draw(list);
  for (int x = 2; x < 100; x += 8) {
    // Columns within one pixel of the boundary are left unchecked. For a quarter, columns 2, 10
    // and 18 must be red, 26 is neither filled nor empty, and 34 onwards must be blue.
    const bool filled = x < GetParam().FilledUpTo * 100.0f - 1.0f;
    const bool empty = x > GetParam().FilledUpTo * 100.0f + 1.0f;
    if (filled) {
      EXPECT_TRUE(Dominant(canvas.Pixel(x, 50), 0)) << "x " << x;
    }
    if (empty) {
      EXPECT_TRUE(Dominant(canvas.Pixel(x, 50), 2)) << "x " << x;
    }
  }
}

// Fill values outside 0 to 1 must be clamped. NaN has its own case because it compares false with
// any bound, so a plain range check can let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillBarTest,
    ::testing::Values(BarCase{"Empty", 0.0f, 0.0f}, BarCase{"Quarter", 0.25f, 0.25f},
                      BarCase{"Full", 1.0f, 1.0f}, BarCase{"OverFullIsFull", 3.0f, 1.0f},
                      BarCase{"NegativeIsEmpty", -1.0f, 0.0f},
                      BarCase{"NotANumberIsEmpty", NAN, 0.0f}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return info.param.Name; });

struct FitCase {
  std::string Name;
  glm::vec2 Reference;
  glm::vec2 Output;
  float Scale;
  // Margin in output pixels that centres the scaled reference screen.
  glm::vec2 Offset;
  friend std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.Name; }
};

class FitGuiTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitGuiTest, TheReferenceScreenIsScaledToFitAndCentred) {
  const GuiTransform t = FitGui(GetParam().Reference, GetParam().Output);
  EXPECT_FLOAT_EQ(t.Scale, GetParam().Scale);
  EXPECT_FLOAT_EQ(t.Offset.x, GetParam().Offset.x);
  EXPECT_FLOAT_EQ(t.Offset.y, GetParam().Offset.y);
}

// The smaller of the two axis ratios wins, so the whole reference screen fits. For 540x960 on
// 1920x1080 the ratios are about 3.56 and 1.125; at 1.125 the column is 607.5 wide, leaving (1920
// - 607.5) / 2 = 656.25 on each side. A zero reference has no ratio to compute and must give the
// identity.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitGuiTest,
    ::testing::Values(
        FitCase{"Same", {540, 960}, {540, 960}, 1.0f, {0, 0}},
        FitCase{"Doubled", {540, 960}, {1080, 1920}, 2.0f, {0, 0}},
        FitCase{"WideScreenCentresAColumn", {540, 960}, {1920, 1080}, 1.125f, {656.25f, 0}},
        FitCase{"TallScreenCentresVertically", {540, 960}, {540, 1200}, 1.0f, {0, 120}},
        FitCase{"NoReferenceIsIdentity", {0, 0}, {100, 100}, 1.0f, {0, 0}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.Name; });

TEST_F(GuiRendererTest, TheTransformScalesAndMovesEverything) {
  list.Rect({10, 10, 10, 10}, kRed);
  GuiRenderer gui(canvas.Renderer());
  // The offset is applied after the scale: x 10 to 20 becomes 30 to 50 and y becomes 20 to 40.
  // Adding the offset first would start the square at x 40 and leave pixel (35, 25) black.
  gui.Draw(list, GuiTransform{2.0f, {10, 0}});
  EXPECT_TRUE(Dominant(canvas.Pixel(35, 25), 0));
  EXPECT_TRUE(Dominant(canvas.Pixel(48, 38), 0));
  EXPECT_EQ(canvas.Pixel(25, 25), kBlack);
  EXPECT_EQ(canvas.Pixel(52, 25), kBlack);
}

// Counts pixels in a column range that show some of the text colour.
int LitPixels(Canvas& canvas, int fromX, int toX, int fromY, int toY) {
  int count = 0;
  for (int y = fromY; y < toY; ++y) {
    for (int x = fromX; x < toX; ++x) {
      // Only the red channel is looked at, so the callers draw their text in red. The threshold
      // ignores faint antialiased edges.
      if (canvas.Pixel(x, y).r > 100) ++count;
    }
  }
  return count;
}

class GuiTextTest : public GuiRendererTest {
 protected:
  void SetUp() override {
    GuiRendererTest::SetUp();
    // Skipping in SetUp keeps the test body from running, so a machine without fonts reports a
    // skip and not a failure.
    if (GuiRenderer::FindFonts().Regular.empty()) GTEST_SKIP() << "no font installed";
  }
};

TEST_F(GuiTextTest, TextIsDrawnInItsColourAndAligned) {
  GuiRenderer gui(canvas.Renderer());
  ASSERT_TRUE(gui.HasFont());
  list.Text({0, 0, 100, 30}, "Wall", 20, kRed, DrawAlign::Left);
  list.Text({0, 60, 100, 30}, "Wall", 20, kRed, DrawAlign::Right, true);
  gui.Draw(list);
  const glm::vec2 size = gui.MeasureText("Wall", 20);
  ASSERT_GT(size.x, 10.0f);
  // A width under 60 is what makes the column checks below valid: the left-aligned word must end
  // well before column 70.
  ASSERT_LT(size.x, 60.0f);
  // Left: ink in the left part of the top box only. Right: in the right part of the bottom one.
  EXPECT_GT(LitPixels(canvas, 0, 50, 0, 30), 20);
  EXPECT_EQ(LitPixels(canvas, 70, 100, 0, 30), 0);
  EXPECT_GT(LitPixels(canvas, 50, 100, 60, 90), 20);
  EXPECT_EQ(LitPixels(canvas, 0, 30, 60, 90), 0);
  // The colour is the command's: red ink, no green or blue.
  for (int x = 0; x < 50; ++x) {
    for (int y = 0; y < 30; ++y) {
      EXPECT_EQ(canvas.Pixel(x, y).g, 0);
    }
  }
}

TEST_F(GuiTextTest, EachStringIsRenderedOnceAndThenReused) {
  GuiRenderer gui(canvas.Renderer());
  list.Text({0, 0, 100, 30}, "Wave 1", 20, kRed);
  list.Text({0, 40, 100, 30}, "Wave 1", 20, kBlue);  // another colour: the same texture
  // Two commands over two draws ask for the same string four times, and a single cached entry must
  // serve them all.
  gui.Draw(list);
  gui.Draw(list);
  EXPECT_EQ(gui.CachedTextCount(), 1u);
  list.Text({0, 70, 100, 30}, "Wave 2", 20, kRed);
  list.Text({0, 70, 100, 30}, "Wave 2", 20, kRed, DrawAlign::Left, true);  // bold is another face
  gui.Draw(list);
  // The list still holds the earlier commands. The entries are "Wave 1", "Wave 2" and bold "Wave
  // 2", so the face is part of the cache key and the colour is not.
  EXPECT_EQ(gui.CachedTextCount(), 3u);
}

TEST_F(GuiTextTest, StringsNoLongerDrawnAreLetGo) {
  GuiRenderer gui(canvas.Renderer());
  DrawList once;
  once.Text({0, 0, 100, 30}, "Gone soon", 20, kRed);
  gui.Draw(once);
  ASSERT_EQ(gui.CachedTextCount(), 1u);
  DrawList other;
  other.Text({0, 0, 100, 30}, "Stays", 20, kRed);
  // Runs past TextKeepDraws, so "Gone soon" has been undrawn for longer than the limit. If it were
  // still held, the count would be 2.
  for (uint64_t i = 0; i < GuiRenderer::TextKeepDraws + 61; ++i)
    gui.Draw(other);
  EXPECT_EQ(gui.CachedTextCount(), 1u);
}

TEST_F(GuiRendererTest, WithoutAFontTextIsSkippedWithOneLogLine) {
  GuiRenderer::Options options;
  // Naming the font files explicitly keeps an installed font from being picked up.
  options.Fonts = FontFiles{"/nonexistent/font.ttf", ""};
  GuiRenderer gui(canvas.Renderer(), options);
  list.Text({0, 0, 100, 30}, "Wall", 20, kRed);
  list.Text({0, 40, 100, 30}, "Mana", 32, kRed, DrawAlign::Left, true);
  list.Rect({0, 90, 100, 10}, kBlue);
  Log::StartCapture();
  // Two text commands with different sizes and faces, drawn twice, give four occasions to
  // complain. Exactly one log line is expected from all of them.
  gui.Draw(list);
  gui.Draw(list);
  const std::vector<std::string> lines = Log::Captured();
  Log::StopCapture();
  EXPECT_FALSE(gui.HasFont());
  EXPECT_EQ(gui.MeasureText("Wall", 20), glm::vec2(0.0f));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("font"), std::string::npos) << lines[0];
  // The rows stop at 80, which covers both text boxes and leaves out the blue bar at 90.
  EXPECT_EQ(LitPixels(canvas, 0, 100, 0, 80), 0);
  EXPECT_TRUE(Dominant(canvas.Pixel(50, 95), 2));  // the rest of the list is still drawn
}

TEST_F(GuiRendererTest, AFontFileThatIsNotAFontIsSkippedWithOneLogLine) {
  const std::string path = ::testing::TempDir() + "not_a_font.ttf";
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("this is not a font", file);
  std::fclose(file);
  GuiRenderer::Options options;
  options.Fonts = FontFiles{path, ""};
  GuiRenderer gui(canvas.Renderer(), options);
  list.Text({0, 0, 100, 30}, "Wall", 20, kRed);
  // A second size of the same file: the failure must be reported once for both sizes.
  list.Text({0, 40, 100, 30}, "Wall", 30, kRed);
  Log::StartCapture();
  gui.Draw(list);
  const std::vector<std::string> lines = Log::Captured();
  Log::StopCapture();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(LitPixels(canvas, 0, 100, 0, 80), 0);
  std::remove(path.c_str());
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
    // The old value is copied into a string because the memory getenv returns may change once the
    // variable is set again.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  // Holds the pointer and not a copy, so the name must outlive this object. The callers pass
  // string literals.
  const char* _name;
  std::optional<std::string> _old;
};

TEST(FindFontsTest, TheSettingWinsWhenItNamesAFile) {
  const std::string path = ::testing::TempDir() + "chosen_font.ttf";
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The file stays empty, and the lookup is still expected to return it: FindFonts goes by the
  // file's presence and not by its contents.
  std::fclose(file);
  {
    ScopedEnv font("BULWARK_FONT", path);
    ScopedEnv bold("BULWARK_FONT_BOLD", std::nullopt);
    const FontFiles found = GuiRenderer::FindFonts();
    EXPECT_EQ(found.Regular, path);
    // With no bold setting, a chosen regular font is not paired with an installed bold one.
    EXPECT_TRUE(found.Bold.empty());
  }
  {
    // A setting naming nothing falls back to what is installed.
    ScopedEnv font("BULWARK_FONT", "/nonexistent/font.ttf");
    ScopedEnv unset("BULWARK_FONT_BOLD", std::nullopt);
    const FontFiles found = GuiRenderer::FindFonts();
    EXPECT_NE(found.Regular, "/nonexistent/font.ttf");
    // Nested on the same variable: it remembers the path set above and puts that back first, then
    // the outer object restores the original value. Destruction in reverse order makes this work.
    ScopedEnv none("BULWARK_FONT", std::nullopt);
    // A setting that names no file must give the same answer as having no setting.
    EXPECT_EQ(GuiRenderer::FindFonts().Regular, found.Regular);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace bulwark
