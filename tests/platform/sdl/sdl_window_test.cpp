// The window on SDL's dummy video driver: renderer choice, events to callbacks, screenshots.
#include "platform/sdl/sdl_window.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "sdl_test_support.h"

namespace bulwark {
namespace {

// Drives an SdlWindow on SDL's dummy video driver with hand-made events and checks which callbacks
// run. SetUp creates the window and wires the pointer, focus and resize callbacks to vectors, so a
// test feeds events and then compares what was collected. Feed hands events straight to
// HandleEvent; the PollEvents test is the one that goes through SDL's queue. Further tests cover
// what closes the window, full screen, screenshots and starting without a display.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowError error;
    window = SdlWindow::Create(WindowOptions{}, &error);
    // A fatal failure in SetUp stops the test body, so no test goes on with a null window.
    ASSERT_NE(window, nullptr) << error.Message;
    window->OnPointer = [this](PointerAction action, glm::vec2 at) {
      pointer.push_back({action, at});
    };
    window->OnFocus = [this](bool focus) { focusChanges.push_back(focus); };
    window->OnResize = [this](glm::ivec2 size) { resizes.push_back(size); };
  }

  void Feed(const SDL_Event& event) { window->HandleEvent(event); }
  static SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
  }
  // SDL marks the key events generated while a key is held with a nonzero repeat, which is how a
  // test imitates holding the key down.
  static SDL_Event Key(SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  }
  // The type decides between press and release, so one helper builds both.
  static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }

  struct Pointer {
    PointerAction Action;
    glm::vec2 At;
  };
  std::unique_ptr<SdlWindow> window;
  std::vector<Pointer> pointer;
  std::vector<bool> focusChanges;
  std::vector<glm::ivec2> resizes;
};

TEST_F(SdlWindowTest, TheDummyDriverGetsAPortraitWindowAndTheSoftwareRenderer) {
  EXPECT_EQ(window->VideoDriver(), "dummy");
  EXPECT_TRUE(window->IsSoftwareRenderer());
  EXPECT_EQ(window->WindowSize(), glm::ivec2(540, 960));
  EXPECT_EQ(window->OutputSize(), glm::ivec2(540, 960));
  EXPECT_STREQ(SDL_GetWindowTitle(window->Handle()), "Bulwark");
  EXPECT_NE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(SdlWindowTest, TheMouseIsOnePointerInWindowCoordinates) {
  Feed(Motion(5, 5));                                           // not pressed: nothing
  Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));  // not the pointer button
  Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Feed(Motion(15, 25));
  Feed(Button(SDL_MOUSEBUTTONUP, 16, 26));
  Feed(Button(SDL_MOUSEBUTTONUP, 16, 26));  // a second release has no press to end
  // Six events go in and three come out: the motion before the press, the right button and the
  // second release leave no trace.
  ASSERT_EQ(pointer.size(), 3u);
  EXPECT_EQ(pointer[0].Action, PointerAction::Press);
  EXPECT_EQ(pointer[0].At, glm::vec2(10, 20));
  EXPECT_EQ(pointer[1].Action, PointerAction::Move);
  EXPECT_EQ(pointer[1].At, glm::vec2(15, 25));
  EXPECT_EQ(pointer[2].Action, PointerAction::Release);
  EXPECT_EQ(pointer[2].At, glm::vec2(16, 26));
}

TEST_F(SdlWindowTest, LosingFocusEndsAHeldPressAndIsReported) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Feed(Button(SDL_MOUSEBUTTONUP, 10, 20));  // arrives after the press was cancelled
  Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // Press and Cancel are the only entries. Cancel has already ended the press, so the late release
  // must not add a third.
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_EQ(pointer[1].Action, PointerAction::Cancel);
  EXPECT_EQ(focusChanges, (std::vector<bool>{false, true}));
}

TEST_F(SdlWindowTest, ResizesAreReportedInWindowCoordinates) {
  // For this event data1 carries the new width and data2 the new height.
  Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0], glm::ivec2(600, 800));
}

struct CloseCase {
  std::string Name;
  SDL_Event Event;
  // Whether OnEscape is set before the event is fed. Escape closes the window only when no handler
  // is there to take it.
  bool WithEscapeHandler;
  bool Quits;
  int EscapeCalls;
  friend std::ostream& operator<<(std::ostream& os, const CloseCase& c) { return os << c.Name; }
};

class SdlWindowCloseTest : public SdlWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SdlWindowCloseTest, WhatClosesTheWindow) {
  int escapes = 0;
  // The callback stays unset in the other cases, which is what exercises the closing fallback.
  if (GetParam().WithEscapeHandler) window->OnEscape = [&] { ++escapes; };
  Feed(GetParam().Event);
  EXPECT_EQ(window->QuitRequested(), GetParam().Quits);
  EXPECT_EQ(escapes, GetParam().EscapeCalls);
}

// This builder and the two below are free functions because the case table is built outside the
// fixture and cannot call its protected helpers.
SDL_Event QuitEvent() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}
SDL_Event Escape(int repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}
SDL_Event CloseEvent() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return e;
}

// The quit and close events run with a handler set, which shows that they do not go through it. A
// repeated Escape neither calls the handler nor quits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlWindowCloseTest,
    ::testing::Values(CloseCase{"QuitEvent", QuitEvent(), true, true, 0},
                      CloseCase{"CloseButton", CloseEvent(), true, true, 0},
                      CloseCase{"EscapeGoesToTheHandler", Escape(), true, false, 1},
                      CloseCase{"EscapeWithoutAHandlerCloses", Escape(), false, true, 0},
                      CloseCase{"AHeldEscapeCountsOnce", Escape(1), true, false, 0}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.Name; });

TEST_F(SdlWindowTest, PollEventsAnswersWhetherToGoOn) {
  EXPECT_TRUE(window->PollEvents());
  SDL_Event quit = QuitEvent();
  // SDL copies the event into its queue, so the local variable need not outlive the call.
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PollEvents());
}

TEST_F(SdlWindowTest, F11TogglesFullScreen) {
  // The checks compare with the state found at the start, so they do not depend on which mode the
  // window opens in.
  const bool before = window->IsFullscreen();
  Feed(Key(SDLK_F11));
  EXPECT_NE(window->IsFullscreen(), before);
  Feed(Key(SDLK_F11, 1));  // held: no second toggle
  EXPECT_NE(window->IsFullscreen(), before);
  Feed(Key(SDLK_F11));
  EXPECT_EQ(window->IsFullscreen(), before);
}

TEST_F(SdlWindowTest, AScreenshotIsThePngOfWhatWasDrawn) {
  SDL_Renderer* renderer = window->Renderer();
  // The background's channels all differ, so swapped red and blue would show up in the comparison
  // below.
  SDL_SetRenderDrawColor(renderer, 20, 40, 60, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 250, 10, 10, 255);
  const SDL_Rect box{100, 200, 50, 50};
  SDL_RenderFillRect(renderer, &box);
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "bulwark_window_test.png";
  std::string error;
  // Nothing is presented before this call, so the picture has to come from what was rendered so
  // far.
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // On a little-endian machine this format lays its bytes out as red, green, blue, alpha, which is
  // the order the pixel helper reads them in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  // The conversion returned a new surface, so the loaded one can be freed here, even if the
  // conversion failed.
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than the width times 4, so the row offset must
    // not be computed from the width.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return glm::u8vec4(p[0], p[1], p[2], p[3]);
  };
  EXPECT_EQ(pixel(10, 10), glm::u8vec4(20, 40, 60, 255));
  // The box covers x 100 to 150 and y 200 to 250, so this pixel is inside it and (10, 10) is
  // background.
  EXPECT_EQ(pixel(120, 220), glm::u8vec4(250, 10, 10, 255));
  SDL_FreeSurface(rgba);
  std::filesystem::remove(file);
}

TEST_F(SdlWindowTest, AScreenshotThatCannotBeWrittenIsAnError) {
  SDL_RenderClear(window->Renderer());
  std::string error;
  EXPECT_FALSE(window->SaveScreenshot("/nonexistent-folder/shot.png", &error));
  // The message must name the path, so that a user can tell which file failed.
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

TEST(SdlWindowStartTest, NoWorkingVideoDriverIsNoDisplay) {
  // A driver that does not exist stands in for a machine without a display.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  WindowError error;
  EXPECT_EQ(SdlWindow::Create(WindowOptions{}, &error), nullptr);
  // Set apart from the message so that a caller can recognise this case without parsing text.
  EXPECT_TRUE(error.NoDisplay);
  EXPECT_FALSE(error.Message.empty());

  // A screenshot needs no display: it falls back to the dummy driver.
  WindowOptions headless;
  // The same bad driver name is still set, so the fallback alone makes the next call succeed.
  headless.AllowDummyFallback = true;
  std::unique_ptr<SdlWindow> window = SdlWindow::Create(headless, &error);
  ASSERT_NE(window, nullptr) << error.Message;
  EXPECT_EQ(window->VideoDriver(), "dummy");
  // The window is closed before the driver settings change. Afterwards the hint is reset and the
  // variable names the dummy driver again, so later tests in the same process do not inherit the
  // bad name.
  window.reset();
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace bulwark
