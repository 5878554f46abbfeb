// SDL video start-up, renderer choice, event dispatch, pacing and screenshots.
#include "platform/sdl/sdl_window.h"

#include "platform/sdl/gui_renderer.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/log/log.h"

namespace bulwark {
namespace {

// Brings up an SDL window with a renderer, turns SDL events into callbacks, paces frames and saves
// the picture as PNG. Creation falls back in steps: from the real display to the dummy video
// driver if allowed, and from an accelerated renderer to the software one. After that, PollEvents
// drains the queue and reports whether to go on, the caller draws and presents, and PaceFrame
// waits out the frame and returns its length. The pressed state of the left button is kept between
// events so that moves and releases are sent only within a press.
SDL_Renderer* CreateRenderer(SDL_Window* window, bool software, bool vsync) {
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    Log::Engine().info("No accelerated renderer ({}); drawing in software", SDL_GetError());
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, WindowError* error) {
  auto fail = [&](bool noDisplay, std::string message) -> std::unique_ptr<SdlWindow> {
    if (error != nullptr) *error = WindowError{noDisplay, std::move(message)};
    return nullptr;
  };

  // The reason is copied at once because later SDL calls can replace the error text. If the dummy
  // driver fails too, this first reason is still the one reported.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string reason = SDL_GetError();
    if (!options.AllowDummyFallback) return fail(true, reason);
    // SDL reads its hint before the environment only when the hint overrides it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(true, reason);
    Log::Engine().info("No display ({}); drawing off screen with the dummy video driver", reason);
  }

  // From here on the destructor undoes the start-up: an early return destroys whatever exists so
  // far and quits the video subsystem. The failure messages are built before that happens, while
  // SDL's error text still stands.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  const char* driver = SDL_GetCurrentVideoDriver();
  window->_videoDriver = driver != nullptr ? driver : "";

  // With high DPI allowed, the output can have more pixels than the window's nominal size, which
  // is why WindowSize and OutputSize are separate.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
  window->_window =
      SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.Width), std::max(1, options.Height), flags);
  if (window->_window == nullptr) return fail(false, std::string("no window: ") + SDL_GetError());

  // The dummy driver has no device to accelerate.
  const bool software = options.Software || window->_videoDriver == "dummy";
  window->_renderer = CreateRenderer(window->_window, software, options.VSync);
  if (window->_renderer == nullptr)
    return fail(false, std::string("no renderer: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(window->_renderer, &info) == 0) {
    window->_rendererName = info.name != nullptr ? info.name : "";
    // Read back from the renderer itself, so a fallback from accelerated to software is recorded
    // correctly.
    window->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  SDL_SetRenderDrawBlendMode(window->_renderer, SDL_BLENDMODE_BLEND);
  // The PNG writer loads its library on first use; a failure shows up when saving.
  IMG_Init(IMG_INIT_PNG);
  Log::Engine().info("Window {}x{} on the {} video driver, {} renderer", options.Width,
                     options.Height, window->_videoDriver, window->_rendererName);
  return window;
}

// The renderer goes before the window it draws into. The null checks cover a window whose creation
// stopped halfway.
SdlWindow::~SdlWindow() {
  if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
  if (_window != nullptr) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Empties the whole queue even after a quit event. The quit flag is never lowered here, so every
// later call returns false as well.
bool SdlWindow::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    HandleEvent(event);
  return !_quit;
}

void SdlWindow::SendPointer(PointerAction action, glm::vec2 position) {
  if (OnPointer) OnPointer(action, position);
}

// Pointer positions are passed on in window coordinates, which on a high-DPI display are not the
// same as output pixels.
void SdlWindow::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      _quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          _quit = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (OnResize) OnResize(glm::ivec2(event.window.data1, event.window.data2));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (OnFocus) OnFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The button may be released elsewhere and never reported: end the press here.
          if (_pointerDown) {
            // Lowered before the callback runs, so a release that does arrive later is ignored.
            // The position sent with a cancel is just zero, not where the pointer was.
            _pointerDown = false;
            SendPointer(PointerAction::Cancel, glm::vec2(0.0f));
          }
          if (OnFocus) OnFocus(false);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Key repeats are dropped; otherwise holding F11 would switch full screen on and off over
      // and over.
      if (event.key.repeat != 0) break;
      if (event.key.keysym.sym == SDLK_F11) {
        ToggleFullscreen();
      } else if (event.key.keysym.sym == SDLK_ESCAPE) {
        if (OnEscape) {
          OnEscape();
        } else {
          _quit = true;
        }
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      _pointerDown = true;
      SendPointer(PointerAction::Press, glm::vec2(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (_pointerDown) SendPointer(PointerAction::Move, glm::vec2(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts only after a press seen by this window, so one that follows a cancel is
      // not reported a second time.
      if (event.button.button != SDL_BUTTON_LEFT || !_pointerDown) break;
      _pointerDown = false;
      SendPointer(PointerAction::Release, glm::vec2(event.button.x, event.button.y));
      break;
    default:
      break;
  }
}

// The desktop full-screen flag contains the plain full-screen bit, so this one test recognises
// both modes.
bool SdlWindow::IsFullscreen() const {
  return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::ToggleFullscreen() {
  const Uint32 mode = IsFullscreen() ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (SDL_SetWindowFullscreen(_window, mode) != 0) {
    Log::Engine().warn("Full screen could not be toggled: {}", SDL_GetError());
  }
}

glm::ivec2 SdlWindow::WindowSize() const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return glm::ivec2(w, h);
}

glm::ivec2 SdlWindow::OutputSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) return WindowSize();
  return glm::ivec2(w, h);
}

void SdlWindow::Present() {
  SDL_RenderPresent(_renderer);
}

// The first call has no earlier frame to measure, so it returns the target length without waiting.
// A counter of zero marks that state.
double SdlWindow::PaceFrame() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (_lastFrameCounter == 0) {
    _lastFrameCounter = now;
    return TargetFrameSeconds;
  }
  const double busy = static_cast<double>(now - _lastFrameCounter) / frequency;
  if (busy < TargetFrameSeconds) {
    // The wait is cut to whole milliseconds, then the clock is read again so that the returned
    // time includes the sleep as it really was.
    SDL_Delay(static_cast<Uint32>((TargetFrameSeconds - busy) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  const double elapsed = static_cast<double>(now - _lastFrameCounter) / frequency;
  _lastFrameCounter = now;
  // The returned step is capped: after a stall of 2 seconds the caller sees 0.25, not a jump of 2.
  return std::min(elapsed, 0.25);
}

bool SdlWindow::SetIconSvg(const std::string& svg, int pixels) {
  if (_window == nullptr) return false;
  SDL_Surface* surface = GuiRenderer::RasteriseSvg(svg, pixels);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(_window, surface);
  // SDL keeps its own copy of the icon, so the surface can be freed right away.
  SDL_FreeSurface(surface);
  return true;
}

// Reads what has been drawn to the current target, so call it after drawing and before Present,
// which leaves the back buffer's contents undefined.
bool SdlWindow::SaveScreenshot(const std::filesystem::path& file, std::string* error) const {
  auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
  };
  // The output size is used, not the window size, because pixels are read from the renderer.
  const glm::ivec2 size = OutputSize();
  if (size.x <= 0 || size.y <= 0) return fail("the window has no pixels");
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr)
    return fail(std::string("no memory for the screenshot: ") + SDL_GetError());
  bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                 surface->pitch) == 0;
  // The message is put together before the surface is freed, and both outcomes pass through that
  // one release.
  std::string message;
  if (!ok) {
    message = std::string("the screen could not be read: ") + SDL_GetError();
  } else if (IMG_SavePNG(surface, file.string().c_str()) != 0) {
    ok = false;
    message = "cannot write " + file.string() + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  return ok ? true : fail(std::move(message));
}

}  // namespace bulwark
