// The desktop front end: the game in an SDL window, driven by the shared
// frame loop, with the mouse as the touch pointer.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_session.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/gui_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/world_renderer.h"
#include "platform/ui/text_measurer.h"

namespace bulwark {

struct DesktopOptions {
  SessionOptions Session;
  // Render `Frames` frames, write this PNG and end, instead of playing.
  std::optional<std::filesystem::path> Screenshot;
  int Frames = 120;
  // Start a battle before the first frame, as the play button does.
  bool StartBattle = false;
  // Go to the town before the first frame, as the town button does.
  bool StartInTown = false;
  bool SoftwareRenderer = false;
  // Objects tapped before a screenshot, as the console's tap does them, each after half a
  // second of frames: they lead the game to the screen the picture shows.
  std::vector<std::string> Taps;
  // Writes the shown GUI's named elements and their window rectangles as JSON: with a
  // screenshot, of its frame; in play, after the first frame and again on every mode change.
  std::optional<std::filesystem::path> DumpLayout;
};

// What `bulwark` without a subcommand does; returns the exit status.
int RunDesktop(const DesktopOptions& options);

// Window pixels (origin top left, y down) to the scene's screen points
// (origin bottom left, y up) for a window of `windowSize`.
glm::vec2 WindowToScreenPoint(glm::vec2 window, glm::vec2 windowSize);
// Window pixels to the GUI's reference screen (origin bottom left, y up), which
// is scaled to fit the window and centred in it as it is drawn.
glm::vec2 WindowToGuiPoint(glm::vec2 window, glm::vec2 windowSize);

class Desktop {
 public:
  // The GUI's reference screen: the GUI is laid out for it and scaled to the window.
  static constexpr float ReferenceWidth = GameSession::WindowWidth;
  static constexpr float ReferenceHeight = GameSession::WindowHeight;

  // Behind everything the ground does not cover (RGBA in 0..1).
  static glm::vec4 Sky();

  Desktop(GameSession& session, SdlWindow& window);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Fills the frame's GUI draw list (reference pixels) in the draw phase.
  // Until set, a status line of the game is drawn.
  void SetGuiBuilder(std::function<void(DrawList&)> builder) { _guiBuilder = std::move(builder); }
  const WorldRenderer& World() const { return _world; }
  // Esc: the handler returns whether it took the key; when it did not, Esc ends the game. By
  // default it closes the GUI's top open window, and with none open the game ends.
  void SetBackHandler(std::function<bool()> handler) { _backHandler = std::move(handler); }
  // The default back action: closes the most recently opened window of the GUI, unless the
  // tutorial holds it open; false when no window is open.
  bool CloseTopWindow();
  // Called after each drawn frame of Run (the layout writer of --dump-layout).
  void SetAfterFrame(std::function<void()> hook) { _afterFrame = std::move(hook); }

  // Plays until the window closes.
  void Run();
  // Runs `frames` frames of 1/60 s each without waiting; false when the
  // window was closed meanwhile.
  bool RunFrames(int frames);

  GuiRenderer& Gui() { return _gui; }
  // How far the camera is shaken in this frame (world units), for tests.
  float ShakeOffset() const { return _shakeOffset; }
  // Draws the current state of the game into the back buffer, as a frame's draw phase does.
  void DrawFrame() { Draw(); }

 private:
  struct PointerEvent {
    PointerAction Action;
    glm::vec2 Position;
  };
  void FitScreen();
  void DispatchPointer();
  void Draw();

  GameSession& _session;
  SdlWindow& _window;
  WorldRenderer _world;
  GuiRenderer _gui;
  DrawList _drawList;
  std::function<void(DrawList&)> _guiBuilder;
  std::function<bool()> _backHandler;
  std::function<void()> _afterFrame;
  // Measures with the renderer's fonts; made on first draw.
  std::unique_ptr<ITextMeasurer> _measurer;
  std::deque<PointerEvent> _pointerEvents;
  // The held press went to the GUI, so its moves and release go there too.
  bool _guiPressed = false;
  // The camera's shake: what set it off last frame (the wall's health, the bosses on the field)
  // and how much of it is left.
  void UpdateShake(float seconds);
  float _shake = 0.0f;
  float _shakeTime = 0.0f;
  float _shakeOffset = 0.0f;
  int64_t _lastWallHealth = -1;
  size_t _lastBosses = 0;
  LoopHookId _pointerHook = 0;
  LoopHookId _drawHook = 0;
};

}  // namespace bulwark
