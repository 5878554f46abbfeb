// What the window waits for before its first frame: the icon set, the content and the game's
// start, and the first frame itself (SDL's software renderer on the dummy video driver). The
// process's own start (the dynamic loader's work) is not in here: see the start figures in the
// notes, measured from exec to the first present.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/content_locator.h"
#include "app/desktop.h"
#include "app/game_session.h"
#include "bench_crowd.h"
#include "platform/sdl/sdl_window.h"
#include "platform/storage/storage.h"
#include "ui/icon_library.h"

namespace bulwark {
namespace {

// A data folder that holds a save, as every start but the first finds; false (the bench skipped)
// when no game starts there.
bool FolderWithASave(benchmark::State& state, const std::filesystem::path& folder) {
  SessionError error;
  if (GameSession::Create(BenchSessionOptions(folder), &error) != nullptr) return true;
  state.SkipWithError(error.Message.c_str());
  return false;
}

// The icons the content names, with their art from the set when it is on this machine.
void BM_LoadIcons(benchmark::State& state) {
  const std::optional<std::filesystem::path> set = FindIconSet();
  if (!set) {
    state.SkipWithError("no icon set on this machine");
    return;
  }
  for (auto _ : state) {
    IconLibrary icons;
    IconLoadResult result = LoadIcons(BULWARK_CONTENT_DIR, set, icons);
    if (result.Error) state.SkipWithError(result.Error->Message().c_str());
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(BM_LoadIcons)->Unit(benchmark::kMillisecond);

// A game started over a data folder that already holds a save, as every start but the first.
void BM_StartSession(benchmark::State& state) {
  TemporaryFolder folder("bulwark-startbench");
  if (!FolderWithASave(state, folder.Path())) return;
  SessionError error;
  for (auto _ : state) {
    std::unique_ptr<GameSession> session =
        GameSession::Create(BenchSessionOptions(folder.Path()), &error);
    if (session == nullptr) state.SkipWithError(error.Message.c_str());
  }
}
BENCHMARK(BM_StartSession)->Unit(benchmark::kMillisecond);

// The first frame of a started game in a fresh window: its GUI's texts and icons are drawn for
// the first time, and its mobs' pictures made.
void BM_FirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  TemporaryFolder folder("bulwark-startbench");
  if (!FolderWithASave(state, folder.Path())) return;
  SessionError error;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<GameSession> session =
        GameSession::Create(BenchSessionOptions(folder.Path()), &error);
    WindowOptions windowOptions;
    windowOptions.Software = true;
    windowOptions.VSync = false;
    WindowError windowError;
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(windowOptions, &windowError);
    if (session == nullptr || window == nullptr) {
      state.SkipWithError("the game or its window could not start");
      return;
    }
    state.ResumeTiming();
    {
      Desktop desktop(*session, *window);
      desktop.RunFrames(1);
      window->Present();
    }
    state.PauseTiming();
    session.reset();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bulwark
