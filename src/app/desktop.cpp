// The desktop game: window, renderers and input around one game session.
#include "app/desktop.h"

#include <algorithm>

#include "platform/ui/draw_list.h"
#include "ui/gui.h"

#include <iostream>
#include <string>

#include <SDL.h>

#include "platform/log/log.h"

namespace bulwark {
namespace {

// Behind everything the ground does not cover.
constexpr SDL_Color kSky{31, 42, 51, 255};

}  // namespace

glm::vec2 WindowToScreenPoint(glm::vec2 window, glm::vec2 windowSize) {
  return glm::vec2(window.x, windowSize.y - window.y);
}

glm::vec2 WindowToGuiPoint(glm::vec2 window, glm::vec2 windowSize) {
  const glm::vec2 reference(Desktop::ReferenceWidth, Desktop::ReferenceHeight);
  const GuiTransform fit = FitGui(reference, windowSize);
  if (!(fit.Scale > 0.0f)) return glm::vec2(-1.0f);
  const glm::vec2 topDown = (window - fit.Offset) / fit.Scale;
  return glm::vec2(topDown.x, reference.y - topDown.y);
}

Desktop::Desktop(GameSession& session, SdlWindow& window)
    : _session(session), _window(window), _gui(window.Renderer()) {
  FitScreen();
  _window.OnResize = [this](glm::ivec2) { FitScreen(); };
  _window.OnFocus = [this](bool hasFocus) { _session.GetGame().OnApplicationFocus(hasFocus); };
  _window.OnEscape = [this] {
    if (!_backHandler || !_backHandler()) _window.RequestQuit();
  };
  // Pointer input waits for its place in the frame's work, after the fixed steps.
  _window.OnPointer = [this](PointerAction action, glm::vec2 position) {
    _pointerEvents.push_back({action, position});
  };
  _pointerHook = _session.Loop().Add(FramePhase::PointerInput, [this] { DispatchPointer(); });
  _drawHook = _session.Loop().Add(FramePhase::Draw, [this] { Draw(); });
}

Desktop::~Desktop() {
  _session.Loop().Remove(_pointerHook);
  _session.Loop().Remove(_drawHook);
  _window.OnResize = nullptr;
  _window.OnFocus = nullptr;
  _window.OnEscape = nullptr;
  _window.OnPointer = nullptr;
}

void Desktop::FitScreen() {
  const glm::ivec2 output = _window.OutputSize();
  const glm::ivec2 window = _window.WindowSize();
  if (output.x > 0 && output.y > 0) {
    _session.MainCamera().Aspect = static_cast<float>(output.x) / static_cast<float>(output.y);
  }
  if (window.x > 0 && window.y > 0) _session.Pointer().ScreenSize = glm::vec2(window);
}

void Desktop::DispatchPointer() {
  PointerRouter& pointer = _session.Pointer();
  while (!_pointerEvents.empty()) {
    const PointerEvent event = _pointerEvents.front();
    _pointerEvents.pop_front();
    const glm::vec2 screen = WindowToScreenPoint(event.Position, pointer.ScreenSize);
    switch (event.Action) {
      case PointerAction::Press:
        // The GUI lies over the world and gets the press first.
        if (!_session.PressGui(WindowToGuiPoint(event.Position, pointer.ScreenSize))) {
          pointer.Press(screen);
        }
        break;
      case PointerAction::Move:
        if (pointer.IsPressed()) pointer.Move(screen);
        break;
      case PointerAction::Release:
        if (pointer.IsPressed()) pointer.Release(screen);
        break;
      case PointerAction::Cancel:
        if (pointer.IsPressed()) pointer.Cancel();
        break;
    }
  }
}

// The game's GUI, flattened by the GUI layer (screen pixels of the 540x960 reference, y up),
// as the renderer's list (reference pixels, y down).
void GameGuiOverlay(GameSession& session, DrawList& list) {
  const float height = Desktop::ReferenceHeight;
  auto toDraw = [height](const GuiRect& r) {
    return DrawRect{r.Min.x, height - r.Max.y, r.Max.x - r.Min.x, r.Max.y - r.Min.y};
  };
  for (const DrawCommand& command : BuildDrawList(session.GetGui().GetCanvas())) {
    switch (command.Kind) {
      case DrawKind::Rect:
      case DrawKind::Sprite:
        if (command.FillAmount < 1.0f) {
          list.Rect(toDraw(command.FillRect), command.Color);
        } else {
          list.Rect(toDraw(command.Rect), command.Color);
        }
        break;
      case DrawKind::RoundedRect:
        list.RoundedRect(toDraw(command.Rect), command.CornerRadius, command.Color);
        break;
      case DrawKind::Circle: {
        const glm::vec2 centre = (command.Rect.Min + command.Rect.Max) * 0.5f;
        const float radius = std::min(command.Rect.Max.x - command.Rect.Min.x,
                                      command.Rect.Max.y - command.Rect.Min.y) * 0.5f;
        list.Circle(glm::vec2(centre.x, height - centre.y), radius, command.Color);
        break;
      }
      case DrawKind::Text:
        list.Text(toDraw(command.Rect), command.Text, command.FontSize, command.Color,
                  DrawAlign::Left, command.Bold);
        break;
    }
  }
}

void Desktop::Draw() {
  SDL_Renderer* renderer = _window.Renderer();
  SDL_SetRenderDrawColor(renderer, kSky.r, kSky.g, kSky.b, kSky.a);
  SDL_RenderClear(renderer);
  _world.Draw(renderer, _session.GetScene(), _session.MainCamera());
  _drawList.Clear();
  if (_guiBuilder) {
    _guiBuilder(_drawList);
  } else {
    GameGuiOverlay(_session, _drawList);
  }
  const glm::ivec2 output = _window.OutputSize();
  _gui.Draw(_drawList, FitGui(glm::vec2(ReferenceWidth, ReferenceHeight), glm::vec2(output)));
}

void Desktop::Run() {
  double seconds = SdlWindow::TargetFrameSeconds;
  while (_window.PollEvents()) {
    _session.Loop().RunFrame(static_cast<float>(seconds));
    _window.Present();
    seconds = _window.PaceFrame();
  }
}

bool Desktop::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (!_window.PollEvents()) return false;
    _session.Loop().RunFrame(static_cast<float>(SdlWindow::TargetFrameSeconds));
    // The last frame stays in the back buffer for a screenshot.
    if (i + 1 < frames) _window.Present();
  }
  return true;
}

namespace {

int RunWindow(const DesktopOptions& options) {
  WindowOptions windowOptions;
  windowOptions.Width = static_cast<int>(GameSession::WindowWidth);
  windowOptions.Height = static_cast<int>(GameSession::WindowHeight);
  windowOptions.Software = options.SoftwareRenderer;
  windowOptions.AllowDummyFallback = options.Screenshot.has_value();
  WindowError windowError;
  std::unique_ptr<SdlWindow> window = SdlWindow::Create(windowOptions, &windowError);
  if (!window) {
    if (windowError.NoDisplay) {
      std::cerr << "bulwark: no display: run 'bulwark console' to play without a window\n"
                << "bulwark: (SDL: " << windowError.Message << ")\n";
    } else {
      std::cerr << "bulwark: cannot open the window: " << windowError.Message << '\n';
    }
    return 1;
  }

  SessionError sessionError;
  std::unique_ptr<GameSession> session = GameSession::Create(options.Session, &sessionError);
  if (!session) {
    std::cerr << "bulwark: " << sessionError.Message << '\n';
    return sessionError.ExitCode;
  }
  if (options.StartBattle) {
    Game& game = session->GetGame();
    if (game.GameContext.ActiveMode() != GameActiveMode::Battle) {
      game.GameContext.IsReplay = false;
      game.ChangeGameMode(GameActiveMode::Battle);
    }
  }

  int status = 0;
  {
    Desktop desktop(*session, *window);
    if (!options.Screenshot) {
      desktop.Run();
    } else if (!desktop.RunFrames(options.Frames)) {
      std::cerr << "bulwark: the window was closed before the screenshot\n";
      status = 1;
    } else {
      std::string error;
      if (window->SaveScreenshot(*options.Screenshot, &error)) {
        Log::Engine().info("Screenshot of frame {} written to {}", options.Frames,
                           options.Screenshot->string());
      } else {
        std::cerr << "bulwark: " << error << '\n';
        status = 1;
      }
    }
  }
  return status;
}

}  // namespace

int RunDesktop(const DesktopOptions& options) {
  const int status = RunWindow(options);
  // Lets go of what SDL holds for the whole process (its bus connection, video drivers).
  SDL_Quit();
  return status;
}

}  // namespace bulwark
