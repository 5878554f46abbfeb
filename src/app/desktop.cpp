// The desktop game: window, renderers and input around one game session.
#include "app/desktop.h"

#include <iostream>
#include <string>

#include <SDL.h>

#include "platform/log/log.h"

namespace bulwark {
namespace {

// Behind everything the ground does not cover.
constexpr SDL_Color kSky{31, 42, 51, 255};

glm::vec4 Rgb(int r, int g, int b, float a = 1.0f) {
  return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

std::string AmountOf(const nlohmann::ordered_json& resources, const char* id) {
  if (!resources.contains(id) || !resources[id].contains("amount")) return "-";
  return resources[id]["amount"].dump();
}

float ShareOf(const nlohmann::ordered_json& resources, const char* id) {
  if (!resources.contains(id)) return 0.0f;
  const auto& r = resources[id];
  if (!r.contains("amount") || !r.contains("capacity") || !r["capacity"].is_number()) return 0.0f;
  const double capacity = r["capacity"].get<double>();
  if (!(capacity > 0.0)) return 0.0f;
  return static_cast<float>(r["amount"].get<double>() / capacity);
}

// What the window shows over the world until the game's own screens draw: where the
// game stands (level, wave, mode), the purse, and in battle the wall and the mana.
void StatusOverlay(GameSession& session, DrawList& list) {
  const nlohmann::ordered_json state = session.State();
  const nlohmann::ordered_json& resources = state["resources"];
  const glm::vec4 panel = Rgb(16, 20, 26, 0.72f);
  const glm::vec4 text = Rgb(240, 236, 226);
  const float width = Desktop::ReferenceWidth;

  list.RoundedRect({10, 10, width - 20, 76}, 14, panel);
  std::string where = "Level " + state["level"].dump() + "   Wave " + state["wave"].dump();
  list.Text({24, 16, width - 48, 30}, where, 22, text, DrawAlign::Left, true);
  list.Text({24, 16, width - 48, 30}, state["mode"].get<std::string>(), 18,
            Rgb(190, 200, 210), DrawAlign::Right);

  struct Purse {
    const char* Id;
    glm::vec4 Color;
  };
  const Purse purses[] = {{"Soft", Rgb(242, 194, 48)},
                          {"Hard", Rgb(120, 200, 255)},
                          {"Bolts", Rgb(170, 170, 180)}};
  float x = 24;
  for (const Purse& purse : purses) {
    list.Circle({x + 10, 64}, 9, purse.Color);
    list.Text({x + 26, 52, 120, 24}, AmountOf(resources, purse.Id), 18, text);
    x += 120;
  }

  if (state["mode"] == "Battle") {
    const float top = Desktop::ReferenceHeight - 60;
    list.RoundedRect({10, top - 8, width - 20, 58}, 14, panel);
    list.Text({24, top - 4, 80, 22}, "Wall", 16, text);
    list.FillBar({84, top, width - 118, 14}, ShareOf(resources, "Hp"), Rgb(214, 69, 93),
                 Rgb(60, 30, 36, 0.9f), 7);
    list.Text({24, top + 18, 80, 22}, "Mana", 16, text);
    list.FillBar({84, top + 22, width - 118, 14}, ShareOf(resources, "Mana"), Rgb(90, 150, 255),
                 Rgb(28, 36, 60, 0.9f), 7);
  }
}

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

void Desktop::Draw() {
  SDL_Renderer* renderer = _window.Renderer();
  SDL_SetRenderDrawColor(renderer, kSky.r, kSky.g, kSky.b, kSky.a);
  SDL_RenderClear(renderer);
  _world.Draw(renderer, _session.GetScene(), _session.MainCamera());
  _drawList.Clear();
  if (_guiBuilder) {
    _guiBuilder(_drawList);
  } else {
    StatusOverlay(_session, _drawList);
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

int RunDesktop(const DesktopOptions& options) {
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
  session.reset();
  window.reset();
  // Lets go of what SDL holds for the whole process (its bus connection, video drivers).
  SDL_Quit();
  return status;
}

}  // namespace bulwark
