// The desktop window: SDL video, a renderer, events turned into callbacks,
// frame pacing and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace bulwark {

struct WindowOptions {
  std::string Title = "Bulwark";
  int Width = 540;
  int Height = 960;
  bool Resizable = true;
  // Draw with SDL's software renderer even where an accelerated one exists.
  // The dummy video driver always gets it.
  bool Software = false;
  bool VSync = true;
  // When no video driver starts (no display), fall back to SDL's dummy driver
  // instead of failing: for screenshots, which need no visible window.
  bool AllowDummyFallback = false;
};

struct WindowError {
  // SDL found no video driver that works here: no display.
  bool NoDisplay = false;
  std::string Message;
};

// The mouse stands in for a touch: one pointer, the left button.
enum class PointerAction { Press, Move, Release, Cancel };

class SdlWindow {
 public:
  static constexpr double TargetFrameSeconds = 1.0 / 60.0;

  // Starts SDL video and opens the window with its renderer. Null with the
  // reason in `error` when there is no display or SDL cannot make a window.
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, WindowError* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Called while events are pumped. Pointer positions are window
  // coordinates (origin top left, y down).
  std::function<void(PointerAction, glm::vec2)> OnPointer;
  std::function<void(bool hasFocus)> OnFocus;
  // Esc: the front end closes its top window (or the game).
  std::function<void()> OnEscape;
  // The window's size in window coordinates changed.
  std::function<void(glm::ivec2)> OnResize;

  // Handles every pending event; false once the window was asked to close.
  bool PollEvents();
  // Handles one event as PollEvents would (tests feed events through it).
  void HandleEvent(const SDL_Event& event);
  bool QuitRequested() const { return _quit; }
  void RequestQuit() { _quit = true; }

  void ToggleFullscreen();
  bool IsFullscreen() const;

  SDL_Renderer* Renderer() const { return _renderer; }
  SDL_Window* Handle() const { return _window; }
  // Size in window coordinates: the space pointer positions are given in.
  glm::ivec2 WindowSize() const;
  // Size of the drawing surface in pixels (larger on high-density screens).
  glm::ivec2 OutputSize() const;
  const std::string& VideoDriver() const { return _videoDriver; }
  const std::string& RendererName() const { return _rendererName; }
  bool IsSoftwareRenderer() const { return _software; }

  void Present();
  // Waits out the rest of the frame so frames come at most 60 times a second
  // (a vsynced present usually leaves nothing to wait); returns the real
  // seconds since the previous call, at most a quarter of a second so a stall
  // (a dragged window, a debugger) does not arrive as one huge frame.
  double PaceFrame();

  // Writes what has been drawn since the last present as a PNG.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) const;
  // Shows this SVG document, rasterised at `pixels` square, as the window's icon; false when it
  // cannot be drawn.
  bool SetIconSvg(const std::string& svg, int pixels);

 private:
  SdlWindow() = default;
  void SendPointer(PointerAction action, glm::vec2 position);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::string _videoDriver;
  std::string _rendererName;
  bool _software = false;
  bool _quit = false;
  bool _pointerDown = false;
  uint64_t _lastFrameCounter = 0;
};

}  // namespace bulwark
