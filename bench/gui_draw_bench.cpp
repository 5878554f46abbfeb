// Cost of drawing one battle frame in the window (world and GUI) with SDL's software renderer on
// the dummy video driver: a crowd of mobs, their health bars and the HUD, without the game's step.
// The budget is a 60 Hz frame (16.7 ms) shared with the step; drawing must stay far inside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/game_session.h"
#include "bench_crowd.h"
#include "battle/battle_components.h"
#include "frame/game.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/world_renderer.h"
#include "platform/time/frame_loop.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;


class DrawBench {
 public:
  explicit DrawBench(int mobs) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "bulwark-drawbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    _folder = pattern;
    WindowOptions windowOptions;
    windowOptions.Software = true;
    windowOptions.VSync = false;
    WindowError windowError;
    _window = SdlWindow::Create(windowOptions, &windowError);
    if (!_window) return;
    _session = StartBenchSession(_folder);
    if (!_session) return;
    Game& game = _session->GetGame();
    // A player's battle, past the privacy notice.
    _session->GetGui().PrivacyPanel().Hide();
    game.ChangeGameMode(GameActiveMode::Battle);
    _session->Step(1);
    World& world = game.GetWorld();
    SpawnEndlessCrowd(game, mobs);
    // The front rows reach the wall and get hit, so health bars show.
    _session->Step(300);
    _mobs = world.GetFilter(Include<EnemyTag, HealthCurrentComponent>{}).Count();
    // The window joins once the crowd stands: setting up draws nothing.
    _desktop = std::make_unique<Desktop>(*_session, *_window);
    _ready = game.GameContext.ActiveMode() == GameActiveMode::Battle;
  }

  ~DrawBench() {
    _desktop.reset();
    _session.reset();
    _window.reset();
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
  }

  bool Ready() const { return _ready; }
  size_t Mobs() const { return _mobs; }
  Desktop& Window() { return *_desktop; }
  SdlWindow& Sdl() { return *_window; }
  GameSession& Session() { return *_session; }

 private:
  fs::path _folder;
  std::unique_ptr<SdlWindow> _window;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Desktop> _desktop;
  size_t _mobs = 0;
  bool _ready = false;
};

// BULWARK_DRAW_BENCH_PLAIN=1: every shape as triangles, to compare pictures and times. Over the
// sky, as the window draws the world.
WorldRenderer::Options PlainOrNot() {
  WorldRenderer::Options options;
  options.Background = Desktop::Sky();
  const char* plain = std::getenv("BULWARK_DRAW_BENCH_PLAIN");
  options.Sprites = plain == nullptr || std::string(plain) != "1";
  return options;
}

void BM_DrawBattleFrame(benchmark::State& state) {
  DrawBench bench(static_cast<int>(state.range(0)));
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  for (auto _ : state) {
    bench.Window().DrawFrame();
    bench.Sdl().Present();
  }
  state.counters["mobs"] = static_cast<double>(bench.Mobs());
}

// A picture of what is measured, to compare the look before and after a change: with
// BULWARK_DRAW_BENCH_SHOT set, `frames` frames are drawn (the battle stepping between them when
// `marching`) and the last is written as <shot>-<suffix>.png.
void SaveShotIfAsked(benchmark::State& state, DrawBench& bench, WorldRenderer& world, int frames,
                     bool marching, const std::string& suffix) {
  const char* shot = std::getenv("BULWARK_DRAW_BENCH_SHOT");
  if (shot == nullptr || *shot == '\0') return;
  for (int i = 0; i < frames; ++i) {
    bench.Sdl().Present();
    if (marching) bench.Session().Step(1);
    world.Draw(bench.Sdl().Renderer(), bench.Session().GetScene(), bench.Session().MainCamera());
  }
  std::string error;
  if (!bench.Sdl().SaveScreenshot(std::string(shot) + "-" + suffix + ".png", &error))
    state.SkipWithError(error.c_str());
  bench.Sdl().Present();
}

// The world's share of the frame alone: the scene's shapes through the camera.
void BM_DrawBattleWorld(benchmark::State& state) {
  DrawBench bench(static_cast<int>(state.range(0)));
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  WorldRenderer world(PlainOrNot());
  // A few frames first, so what is cached from frame to frame is in the picture too.
  SaveShotIfAsked(state, bench, world, 3, false, std::to_string(state.range(0)));
  for (auto _ : state) {
    world.Draw(bench.Sdl().Renderer(), bench.Session().GetScene(), bench.Session().MainCamera());
    bench.Sdl().Present();
  }
  state.counters["triangles"] = static_cast<double>(world.Indices().size() / 3);
}

// The same while the crowd walks and fights between frames (the steps are not timed): looks
// cached for one frame must serve the next ones too.
void BM_DrawBattleWorldMarching(benchmark::State& state) {
  DrawBench bench(static_cast<int>(state.range(0)));
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  WorldRenderer world(PlainOrNot());
  SaveShotIfAsked(state, bench, world, 60, true, "marching");
  for (auto _ : state) {
    state.PauseTiming();
    bench.Session().Step(1);
    state.ResumeTiming();
    world.Draw(bench.Sdl().Renderer(), bench.Session().GetScene(), bench.Session().MainCamera());
    bench.Sdl().Present();
  }
  state.counters["triangles"] = static_cast<double>(world.Indices().size() / 3);
}

BENCHMARK(BM_DrawBattleWorld)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BM_DrawBattleWorldMarching)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(BM_DrawBattleFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole frame, GUI and all, while the crowd walks and fights between frames: the health bars
// and markers follow it, and what is cached from frame to frame must serve a moving picture. Only
// the frame's drawing is timed (from the end of the work before it to the end of its draw phase,
// and the present), not the step: each step's own frame is the one drawn, as in play.
void BM_DrawBattleFrameMarching(benchmark::State& state) {
  DrawBench bench(static_cast<int>(state.range(0)));
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::time_point drawStart;
  Clock::time_point drawEnd;
  FrameLoop& loop = bench.Session().Loop();
  // Last of the phase before the draw, and after the window's own draw.
  const LoopHookId before = loop.Add(FramePhase::CameraWidgets, [&] { drawStart = Clock::now(); });
  const LoopHookId after = loop.Add(FramePhase::Draw, [&] { drawEnd = Clock::now(); });
  for (auto _ : state) {
    bench.Session().Step(1);
    const Clock::time_point presentStart = Clock::now();
    bench.Sdl().Present();
    const Clock::time_point presentEnd = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(drawEnd - drawStart).count() +
                           std::chrono::duration<double>(presentEnd - presentStart).count());
  }
  loop.Remove(before);
  loop.Remove(after);
  state.counters["mobs"] = static_cast<double>(bench.Mobs());
}

BENCHMARK(BM_DrawBattleFrameMarching)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseManualTime();

}  // namespace
}  // namespace bulwark
