// The desktop front end on SDL's dummy video driver: mouse clicks reach the scene through the
// camera of the window's shape, focus pauses play time, Esc closes, frames are drawn.
#include "app/desktop.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "app/console.h"
#include "console_test_support.h"
#include "frame/singleton_components.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// One window pixel together with the two points it must map to. Window counts y down from the top,
// while Screen and Gui count it up from the bottom.
struct PointCase {
  std::string Name;
  glm::vec2 Window;
  glm::vec2 WindowSize;
  glm::vec2 Screen;
  glm::vec2 Gui;
  friend std::ostream& operator<<(std::ostream& os, const PointCase& c) { return os << c.Name; }
};

class WindowPointTest : public ::testing::TestWithParam<PointCase> {};

// Both conversions get the same pixel and window size, so a case shows where the scene's pixels
// and the GUI's units part.
TEST_P(WindowPointTest, WindowPixelsMapToTheSceneAndTheGui) {
  const PointCase& c = GetParam();
  const glm::vec2 screen = WindowToScreenPoint(c.Window, c.WindowSize);
  const glm::vec2 gui = WindowToGuiPoint(c.Window, c.WindowSize);
  EXPECT_FLOAT_EQ(screen.x, c.Screen.x);
  EXPECT_FLOAT_EQ(screen.y, c.Screen.y);
  EXPECT_FLOAT_EQ(gui.x, c.Gui.x);
  EXPECT_FLOAT_EQ(gui.y, c.Gui.y);
}

// In the doubled case y flips to 1920 - 200 = 1720 for the scene, and dividing by the scale of 2
// gives (50, 860) for the GUI. In the wide case the GUI's scale is 1080 / 960 = 1.125, so its
// column is 607.5 pixels wide and starts at 656.25; (960 - 656.25) / 1.125 = 270 and 540 / 1.125 =
// 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPointTest,
    ::testing::Values(
        // At the reference size both are the window flipped upright.
        PointCase{"TopLeft", {0, 0}, {540, 960}, {0, 960}, {0, 960}},
        PointCase{"BottomRight", {540, 960}, {540, 960}, {540, 0}, {540, 0}},
        // Twice the size: the scene uses the window's pixels, the GUI its reference units.
        PointCase{"Doubled", {100, 200}, {1080, 1920}, {100, 1720}, {50, 860}},
        // A wide window shows the GUI as a centred column.
        PointCase{"WideColumn", {960, 540}, {1920, 1080}, {960, 540}, {270, 480}}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return info.param.Name; });

// Holds a real window, session and desktop loop, with input fed in as SDL events. The desktop is
// built from references to the other two, so it is created last and released first.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the window is created, because SDL reads the driver's name when its video
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    _folder = _temp.Path();
    ASSERT_FALSE(_folder.empty());
    WindowError windowError;
    _window = SdlWindow::Create(WindowOptions{}, &windowError);
    ASSERT_NE(_window, nullptr) << windowError.Message;
    SessionError error;
    _session = console_test::StartSession(_folder, 11, &error);
    ASSERT_NE(_session, nullptr) << error.Message;
    // A fresh game's privacy panel and tutorial would take the clicks these tests make.
    _session->GetGui().PrivacyPanel().Hide();
    _session->GetGame().TutorialSystem->ForceSkipAll();
    _desktop = std::make_unique<Desktop>(*_session, *_window);
  }
  void TearDown() override {
    // Released explicitly in reverse order of creation, so the desktop never outlives the session
    // and window it refers to.
    _desktop.reset();
    _session.reset();
    _window.reset();
  }

  // Hands a left-button event straight to the window, past SDL's queue. Coordinates are cut to
  // whole pixels, as SDL's mouse events carry integers.
  void Feed(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    _window->HandleEvent(e);
  }
  void FeedWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    _window->HandleEvent(e);
  }
  // Where the slot's collider centre shows in the window now (pixels, y down).
  glm::vec2 WindowPointOf(const std::string& name) {
    // EXPECT_NE reports a missing object but does not stop, so the name has to be one the scene
    // contains, and its object needs a collider.
    SceneObject* marker = _session->GetScene().FindByName(name);
    EXPECT_NE(marker, nullptr);
    const glm::vec2 size(_window->WindowSize());
    // Projects through the camera as it is now. The result goes stale when the window's shape
    // changes, so it has to be asked for again after a resize.
    const glm::vec3 screen = _session->MainCamera().WorldToScreenPoint(
        marker->TransformPoint(marker->Collider->Center), size);
    return glm::vec2(screen.x, size.y - screen.y);
  }
  // A click shows as an event component on the slot's entity, so it is looked for right after the
  // frame that should have delivered it.
  bool Clicked(const std::string& slot) {
    Entity entity = _session->GetGame().TowerSlotSystem->GetEntity(slot);
    return _session->GetGame().GetWorld().Has<TowerSlotClickEvent>(entity);
  }

  test_support::TempFolder _temp;
  fs::path _folder;
  std::unique_ptr<SdlWindow> _window;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Desktop> _desktop;
};

// Checks before and after the frame: pressing and releasing only record the input, and the next
// frame turns it into a click.
TEST_F(DesktopTest, AClickOnASlotReachesItInTheFramesPointerWork) {
  ASSERT_TRUE(_desktop->RunFrames(1));
  const glm::vec2 at = WindowPointOf("HeroSlot1");
  Feed(SDL_MOUSEBUTTONDOWN, at);
  Feed(SDL_MOUSEBUTTONUP, at);
  EXPECT_FALSE(Clicked("HeroSlot1")) << "pointer input waits for the frame";
  ASSERT_TRUE(_desktop->RunFrames(1));
  EXPECT_TRUE(Clicked("HeroSlot1"));
}

// The click is aimed with the camera's new shape. If either the camera or the pointer conversion
// still used the old size, the click would miss the slot.
TEST_F(DesktopTest, AfterAResizeTheCameraAndThePointerFollowTheWindow) {
  SDL_SetWindowSize(_window->Handle(), 800, 700);
  ASSERT_TRUE(_desktop->RunFrames(1));  // the resize arrives with the frame's events
  ASSERT_EQ(_window->WindowSize(), glm::ivec2(800, 700));
  EXPECT_FLOAT_EQ(_session->MainCamera().Aspect, 800.0f / 700.0f);

  const glm::vec2 at = WindowPointOf("HeroSlot1");
  Feed(SDL_MOUSEBUTTONDOWN, at);
  Feed(SDL_MOUSEBUTTONUP, at);
  ASSERT_TRUE(_desktop->RunFrames(1));
  EXPECT_TRUE(Clicked("HeroSlot1"));
}

TEST_F(DesktopTest, ADragIsNotAClick) {
  ASSERT_TRUE(_desktop->RunFrames(1));
  const glm::vec2 at = WindowPointOf("HeroSlot1");
  Feed(SDL_MOUSEBUTTONDOWN, at);
  // Built by hand because motion events keep their position in another member of the SDL_Event
  // union than button events do.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  // 60 pixels sideways between press and release is far enough to count as a drag, so the press on
  // the slot must not become a click even though all three events arrive before one frame.
  move.motion.x = static_cast<int>(at.x) + 60;
  move.motion.y = static_cast<int>(at.y);
  _window->HandleEvent(move);
  Feed(SDL_MOUSEBUTTONUP, at + glm::vec2(60, 0));
  ASSERT_TRUE(_desktop->RunFrames(1));
  EXPECT_FALSE(Clicked("HeroSlot1"));
}

// Frames go on running without focus; only play time stands still. The pause is in force as soon
// as the event is handled, before another frame, and the time must then be the same after 60
// frames.
TEST_F(DesktopTest, LosingFocusStopsPlayTimeAndRegainingItResumes) {
  auto playTime = [&] { return _session->GetGame().Profile().PlayTime; };
  ASSERT_TRUE(_desktop->RunFrames(60));
  const float focused = playTime();
  EXPECT_GT(focused, 0.5f);

  FeedWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(_session->GetGame().IsApplicationPaused());
  ASSERT_TRUE(_desktop->RunFrames(60));
  EXPECT_FLOAT_EQ(playTime(), focused);

  FeedWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(_desktop->RunFrames(60));
  EXPECT_GT(playTime(), focused + 0.5f);
}

TEST_F(DesktopTest, EscClosesTheTopWindowAndWithNoneOpenEndsTheGame) {
  Gui& gui = _session->GetGui();
  // Opened in this order so that the shop lies on top and has to be the first to close.
  gui.OpenWindow(WindowKind::TalentsWindow, WindowPriority::Low, Entity{});
  gui.OpenWindow(WindowKind::ShopPanel, WindowPriority::OnTop, Entity{});
  ASSERT_TRUE(_desktop->RunFrames(2));
  ASSERT_TRUE(gui.IsWindowOpen(WindowKind::ShopPanel));
  ASSERT_TRUE(gui.IsWindowOpen(WindowKind::TalentsWindow));
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.sym = SDLK_ESCAPE;
  // Goes through SDL's own queue, unlike the mouse events above, so the frame loop has to fetch
  // it. SDL copies the event when it is pushed, which lets the same variable be sent three times.
  SDL_PushEvent(&esc);
  ASSERT_TRUE(_desktop->RunFrames(30));
  EXPECT_FALSE(gui.IsWindowOpen(WindowKind::ShopPanel)) << "the last opened goes first";
  EXPECT_TRUE(gui.IsWindowOpen(WindowKind::TalentsWindow));
  SDL_PushEvent(&esc);
  ASSERT_TRUE(_desktop->RunFrames(30));
  EXPECT_FALSE(gui.IsWindowOpen(WindowKind::TalentsWindow));
  EXPECT_FALSE(_window->QuitRequested());
  SDL_PushEvent(&esc);
  // RunFrames answers false once quitting has been requested, which is how the loop's caller
  // learns that the game is over.
  EXPECT_FALSE(_desktop->RunFrames(2)) << "with nothing to close, Esc ends the game";
  EXPECT_TRUE(_window->QuitRequested());
}

TEST_F(DesktopTest, AMouseClickOnThePlayButtonStartsABattle) {
  // A player past the privacy notice and the tutorial, whose first step talks over the button.
  _session->GetGui().PrivacyPanel().Hide();
  Console console(*_session);
  ASSERT_EQ(console.Execute("tutorial skip")["ok"], true);
  ASSERT_TRUE(_desktop->RunFrames(60));
  Canvas& canvas = _session->GetGui().GetCanvas();
  SceneObject* play = canvas.Find("BattleButton");
  ASSERT_NE(play, nullptr);
  // The window is the GUI's reference size: its pixels are the canvas's, counted from the top.
  const glm::vec2 centre = canvas.ScreenCenterOf(*play);
  // The canvas counts y from the bottom and SDL from the top, so the centre is flipped by the
  // window's height.
  const glm::vec2 at(centre.x, GameSession::WindowHeight - centre.y);
  Feed(SDL_MOUSEBUTTONDOWN, at);
  Feed(SDL_MOUSEBUTTONUP, at);
  ASSERT_TRUE(_desktop->RunFrames(2));
  // The battle must be a live one, so the replay flag is checked along with the mode.
  EXPECT_EQ(_session->GetGame().GameContext.ActiveMode(), GameActiveMode::Battle);
  EXPECT_FALSE(_session->GetGame().GameContext.IsReplay);
}

// Follows the switch from the button to the renderer and to the stored preference. The 40 frames
// give the settings window time to open before its button is tapped.
TEST_F(DesktopTest, TheSettingsShadowSwitchReachesTheNextFrame) {
  ASSERT_TRUE(_desktop->RunFrames(1));
  EXPECT_TRUE(_desktop->World().Shadows()) << "shadows are on by default";
  Console console(*_session);
  ASSERT_EQ(console.Execute("tutorial skip")["ok"], true);
  ASSERT_EQ(console.Execute("tap SettingsButton")["ok"], true);
  ASSERT_TRUE(_desktop->RunFrames(40));
  ASSERT_EQ(console.Execute("tap ShadowsButton")["hit"], "ShadowsButton");
  ASSERT_TRUE(_desktop->RunFrames(1));
  EXPECT_FALSE(_desktop->World().Shadows());
  // The default passed here is 1, so a 0 can only come from a stored value.
  EXPECT_EQ(_session->Prefs().GetInt("Shadows", 1), 0);
}

TEST_F(DesktopTest, TheWindowPlaysThroughTheSilentDeviceWhenItHasNoSpeakers) {
  // The session starts on the null device: the music runs on as the frames go by.
  ASSERT_TRUE(_desktop->RunFrames(30));
  EXPECT_TRUE(_session->AudioDevice().IsRunning());
  // Casting to a reference throws if the session uses another device, which fails the test instead
  // of reading a wrong type.
  const auto& device = dynamic_cast<const NullAudioDevice&>(_session->AudioDevice());
  EXPECT_GT(device.FramesMixed(), 0u);
}

// A red strip drawn by the GUI builder serves as a marker: it must cover the world at the top of
// the window and leave the scene visible below.
TEST_F(DesktopTest, EveryFrameIsDrawnWorldFirstThenTheGui) {
  int built = 0;
  // The builder runs once for each frame, so three frames must give a count of three. It captures
  // a local by reference, so no frame may be run after this test's body ends.
  _desktop->SetGuiBuilder([&](DrawList& list) {
    ++built;
    list.Rect({0, 0, 540, 100}, {1, 0, 0, 1});
  });
  ASSERT_TRUE(_desktop->RunFrames(3));
  EXPECT_EQ(built, 3);
  SDL_Renderer* renderer = _window->Renderer();
  // Reads back a single pixel. The pitch of 4 is the size of one ARGB8888 pixel in bytes, and the
  // shifts pick out red, green and blue and leave alpha aside.
  auto pixel = [&](int x, int y) {
    Uint32 value = 0;
    SDL_Rect rect{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &value, 4);
    return glm::u8vec3((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
  };
  EXPECT_EQ(pixel(270, 50), glm::u8vec3(255, 0, 0));  // the GUI over the world
  const glm::vec2 wall = WindowPointOf("HeroSlot1");
  EXPECT_NE(pixel(static_cast<int>(wall.x), static_cast<int>(wall.y)), glm::u8vec3(255, 0, 0));
}

}  // namespace
}  // namespace bulwark
