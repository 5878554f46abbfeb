// The desktop game: window, renderers and input around one game session.
#include "app/desktop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "app/layout_dump.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/ui/draw_list.h"
#include "battle/battle_components.h"
#include "frame/components.h"
#include "ui/gui.h"
#include "ui/icon_ids.h"

#include <iostream>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/log/log.h"

namespace bulwark {
namespace {

// Behind everything the ground does not cover.
constexpr SDL_Color kSky{31, 42, 51, 255};

// Text is laid out (centred, shrunk to fit) with the widths the renderer's font really has, so
// a caption sits in the middle of its button and never runs past its edges.
class FontTextMeasurer final : public ITextMeasurer {
 public:
  explicit FontTextMeasurer(GuiRenderer& renderer) : _renderer(renderer) {}

  float Width(std::string_view text, float fontSize, bool bold) const override {
    if (!_renderer.HasFont()) return _estimate.Width(text, fontSize, bold);
    const int pixels = static_cast<int>(std::lround(fontSize));
    Key key{std::string(text), pixels, bold};
    if (auto it = _widths.find(key); it != _widths.end()) return it->second;
    // The labels' texts change slowly; a changing counter must not grow the cache forever.
    if (_widths.size() > 4096) _widths.clear();
    const float width = _renderer.MeasureText(key.Text, static_cast<float>(pixels), bold).x;
    _widths.emplace(std::move(key), width);
    return width;
  }
  float LineHeight(float fontSize) const override { return _estimate.LineHeight(fontSize); }

 private:
  struct Key {
    std::string Text;
    int Pixels;
    bool Bold;
    bool operator<(const Key& o) const {
      return std::tie(Pixels, Bold, Text) < std::tie(o.Pixels, o.Bold, o.Text);
    }
  };
  GuiRenderer& _renderer;
  EstimateTextMeasurer _estimate;
  mutable std::map<Key, float> _widths;
};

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

glm::vec4 Desktop::Sky() {
  return glm::vec4(kSky.r, kSky.g, kSky.b, kSky.a) / 255.0f;
}

Desktop::Desktop(GameSession& session, SdlWindow& window)
    : _session(session), _window(window), _gui(window.Renderer()) {
  // The world paints the sky itself, and only where the ground leaves it uncovered.
  _world.SetBackground(Sky());
  const IconLibrary* icons = &_session.Icons();
  _gui.SetIconSource(
      [icons](const std::string& id, int pixels) { return icons->Svg(id, pixels); });
  FitScreen();
  _window.OnResize = [this](glm::ivec2) { FitScreen(); };
  _window.OnFocus = [this](bool hasFocus) { _session.GetGame().OnApplicationFocus(hasFocus); };
  _backHandler = [this] { return CloseTopWindow(); };
  // Esc is the phone's back key: it closes the top window, and with none open it leaves the game.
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

bool Desktop::CloseTopWindow() {
  const std::vector<WindowBehaviour*> open = _session.GetGui().Windows().OpenWindows();
  if (open.empty()) return false;
  // A window the tutorial holds open stays, and Esc still counts as taken by it.
  open.back()->CloseByPlayer();
  return true;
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
  GuiPointerRouter& gui = _session.GuiPointer();
  while (!_pointerEvents.empty()) {
    const PointerEvent event = _pointerEvents.front();
    _pointerEvents.pop_front();
    // The scene is hit in window pixels, the GUI in its reference units (it is drawn scaled).
    const glm::vec2 screen = WindowToScreenPoint(event.Position, pointer.ScreenSize);
    const glm::vec2 guiPoint = WindowToGuiPoint(event.Position, pointer.ScreenSize);
    switch (event.Action) {
      case PointerAction::Press:
        // The GUI lies over the world and gets the press first: the restore bubbles, then any
        // element that catches the pointer; only what no GUI element covers reaches the scene.
        _guiPressed = false;
        if (_session.PressGui(guiPoint)) break;
        if (gui.IsOverGui(guiPoint)) {
          gui.Press(guiPoint);
          _guiPressed = true;
        } else {
          pointer.Press(screen);
        }
        break;
      case PointerAction::Move:
        if (_guiPressed) {
          gui.Move(guiPoint);
        } else if (pointer.IsPressed()) {
          pointer.Move(screen);
        }
        break;
      case PointerAction::Release:
        if (_guiPressed) {
          _guiPressed = false;
          gui.Release(guiPoint);
        } else if (pointer.IsPressed()) {
          pointer.Release(screen);
        }
        break;
      case PointerAction::Cancel:
        if (_guiPressed) {
          _guiPressed = false;
          gui.Cancel();
        } else if (pointer.IsPressed()) {
          pointer.Cancel();
        }
        break;
    }
  }
}

// The game's GUI, flattened by the GUI layer (screen pixels of the 540x960 reference, y up),
// as the renderer's list (reference pixels, y down).
void GameGuiOverlay(GameSession& session, DrawList& list, const ITextMeasurer& measurer) {
  const float height = Desktop::ReferenceHeight;
  auto toDraw = [height](const GuiRect& r) {
    return DrawRect{r.Min.x, height - r.Max.y, r.Max.x - r.Min.x, r.Max.y - r.Min.y};
  };
  const IconLibrary& icons = session.Icons();
  const IconArtCheck canDraw = [&icons](std::string_view id) { return icons.CanDraw(id); };
  for (const DrawCommand& command :
       BuildDrawList(session.GetGui().GetCanvas(), measurer, &canDraw)) {
    list.SetClip(command.Clip ? std::optional<DrawRect>(toDraw(*command.Clip)) : std::nullopt);
    switch (command.Kind) {
      case DrawKind::Sprite:
        if (icons.CanDraw(command.SpriteId)) {
          list.Icon(toDraw(command.Rect), command.SpriteId, command.Color);
          break;
        }
        [[fallthrough]];
      case DrawKind::Rect:
        if (command.FillAmount < 1.0f) {
          list.Rect(toDraw(command.FillRect), command.Color, command.RotationDegrees);
        } else {
          list.Rect(toDraw(command.Rect), command.Color, command.RotationDegrees);
        }
        break;
      case DrawKind::RoundedRect:
        list.RoundedRect(toDraw(command.Rect), command.CornerRadius, command.Color,
                         command.RotationDegrees);
        break;
      case DrawKind::Circle: {
        const glm::vec2 centre = (command.Rect.Min + command.Rect.Max) * 0.5f;
        const float radius = std::min(command.Rect.Max.x - command.Rect.Min.x,
                                      command.Rect.Max.y - command.Rect.Min.y) *
                             0.5f;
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
  // The settings' shadow switch takes effect on the next frame.
  _world.SetShadows(_session.GetGame().Engine.HardShadows);
  UpdateShake(static_cast<float>(SdlWindow::TargetFrameSeconds));
  if (_shakeOffset != 0.0f) {
    // Only the picture moves: the camera the game and the pointer use stays where it is.
    Camera shaken = _session.MainCamera();
    shaken.Position += shaken.Rotation * glm::vec3(_shakeOffset, _shakeOffset * 0.6f, 0.0f);
    _world.Draw(renderer, _session.GetScene(), shaken);
  } else {
    _world.Draw(renderer, _session.GetScene(), _session.MainCamera());
  }
  _drawList.Clear();
  if (_guiBuilder) {
    _guiBuilder(_drawList);
  } else {
    if (_measurer == nullptr) _measurer = std::make_unique<FontTextMeasurer>(_gui);
    GameGuiOverlay(_session, _drawList, *_measurer);
  }
  const glm::ivec2 output = _window.OutputSize();
  _gui.Draw(_drawList, FitGui(glm::vec2(ReferenceWidth, ReferenceHeight), glm::vec2(output)));
}

void Desktop::UpdateShake(float seconds) {
  Game& game = _session.GetGame();
  bulwark::World& world = game.GetWorld();
  const Entity wall = world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}).First();
  const int64_t health =
      wall.IsNull() ? -1 : static_cast<int64_t>(world.Get<HealthCurrentComponent>(wall).Value);
  const size_t bosses = world.GetFilter(Include<IsBossComponent, EnemyTag>{}).Count();
  // A boss arriving shakes harder than a blow on the wall; a lost battle's last blows too.
  if (bosses > _lastBosses) _shake = std::max(_shake, 1.0f);
  if (health >= 0 && _lastWallHealth >= 0 && health < _lastWallHealth)
    _shake = std::max(_shake, 0.45f);
  _lastBosses = bosses;
  _lastWallHealth = health;
  if (!game.Engine.CameraShake) _shake = 0.0f;
  _shakeTime += seconds;
  _shake = std::max(0.0f, _shake - seconds * 2.5f);
  // A quick wobble that dies away: at most a fifth of a world unit, a few pixels on the screen.
  _shakeOffset = _shake > 0.0f ? 0.2f * _shake * _shake * std::sin(_shakeTime * 55.0f) : 0.0f;
}

void Desktop::Run() {
  double seconds = SdlWindow::TargetFrameSeconds;
  while (_window.PollEvents()) {
    _session.Loop().RunFrame(static_cast<float>(seconds));
    _window.Present();
    if (_afterFrame) _afterFrame();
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
  SessionOptions sessionOptions = options.Session;
  // The privacy panel's links go to the system's browser through SDL, never through a shell.
  sessionOptions.OpenUrl = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  std::unique_ptr<GameSession> session = GameSession::Create(sessionOptions, &sessionError);
  if (!session) {
    std::cerr << "bulwark: " << sessionError.Message << '\n';
    return sessionError.ExitCode;
  }
  // The game's own icon in the title bar and the task switcher, when the icon set is here.
  window->SetIconSvg(session->Icons().Svg(IconIds::App, 64), 64);
  if (options.StartBattle) {
    Game& game = session->GetGame();
    if (game.GameContext.ActiveMode() != GameActiveMode::Battle) {
      game.GameContext.IsReplay = false;
      game.ChangeGameMode(GameActiveMode::Battle);
    }
  } else if (options.StartInTown) {
    session->GetGame().ChangeGameMode(GameActiveMode::Town);
  }

  // Speakers when the machine has them; the silent device otherwise (and for screenshots).
  std::jthread clipMaker;
  if (!options.Screenshot && window->VideoDriver() != "dummy") {
    std::unique_ptr<IAudioDevice> refused =
        session->UseAudioDevice(std::make_unique<SdlAudioDevice>());
    if (const auto* speakers = dynamic_cast<const SdlAudioDevice*>(refused.get())) {
      Log::Engine().info("No sound ({}); playing silently", speakers->Error());
    } else {
      // Speakers hear the music from the first frame on. The sounds are made on a thread of
      // their own, so that the first frame does not wait for them, nor the audio thread for
      // more than the clip it needs first.
      clipMaker = std::jthread([clips = session->Clips().Given()] {
        for (const auto& clip : clips)
          clip->Heard();
      });
    }
  }

  int status = 0;
  {
    Desktop desktop(*session, *window);
    auto layoutSize = [&window] { return glm::vec2(window->WindowSize()); };
    if (options.DumpLayout && !options.Screenshot) {
      // Rewritten on each mode change, so a script sees a battle begin.
      std::optional<GameActiveMode> written;
      desktop.SetAfterFrame([&, written]() mutable {
        const GameActiveMode mode = session->GetGame().GameContext.ActiveMode();
        if (written == mode) return;
        written = mode;
        std::string error;
        if (!WriteLayout(*session, layoutSize(), *options.DumpLayout, &error))
          Log::Engine().warn("{}", error);
      });
    }
    bool tapsDone = true;
    if (options.Screenshot) {
      for (const std::string& name : options.Taps) {
        if (!(tapsDone = desktop.RunFrames(30))) break;
        const TapResult tap = session->Tap(name);
        if (!tap.Taken) Log::Engine().warn("--tap {}: {}", name, tap.Error);
      }
    }
    if (!options.Screenshot) {
      desktop.Run();
    } else if (!tapsDone || !desktop.RunFrames(options.Frames)) {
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
      if (status == 0 && options.DumpLayout &&
          !WriteLayout(*session, layoutSize(), *options.DumpLayout, &error)) {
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
