// Speed of one battle step of the whole game (the fixed step with its per-frame work): with a
// crowd of live mobs pressing on the wall and the heroes' and turrets' bullets in flight, and with
// a wave that walks up, fights, dies and is made up for at a steady number alive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "bench_crowd.h"
#include "battle/battle_components.h"
#include "debug/auto_upgrader.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;


// The crowd a bench fights.
enum class Crowd {
  // Mobs that cannot die, pressing on the wall.
  Endless,
  // Mobs with their own health, made up for as they die.
  Wave,
};

// Where a wave's newcomers join it: the far end of the road.
constexpr float kWaveNearZ = 50.0f;
constexpr float kWaveFarZ = 60.0f;

class BattleBench {
 public:
  BattleBench(int mobs, Crowd crowd) : _mobs(mobs), _crowd(crowd) {
    std::string pattern = (fs::temp_directory_path() / "bulwark-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    _folder = pattern;
    _session = StartBenchSession(_folder);
    if (!_session) return;
    Game& game = _session->GetGame();
    _session->Step(1);

    // A town with every slot filled and levelled: all the shooters the pack has.
    Entity soft = game.ResourceSystem->GetResourceEntity(ResourceIds::Soft);
    game.GetWorld().Get<Resource>(soft).Amount = 200'000;
    {
      AutoUpgrader upgrader(game);
      upgrader.AutoUpgrade();
      for (int frame = 0; upgrader.IsRunning() && frame < 20'000; ++frame)
        _session->Step(1);
    }
    _session->Step(1);

    game.ChangeGameMode(GameActiveMode::Battle);
    _session->Step(1);
    if (crowd == Crowd::Endless) {
      SpawnEndlessCrowd(game, mobs);
      // Long enough for the front rows to reach the wall and for volleys to be in the air.
      _session->Step(600);
    } else {
      MakeWallEndless(game);
      SpawnCrowd(game, _random, mobs, 8.0f, kWaveFarZ);
      // Long enough for the first to have fallen and their places to be taken from behind.
      for (int i = 0; i < 600; ++i)
        Step();
    }
    _ready = game.GameContext.ActiveMode() == GameActiveMode::Battle;
  }

  // One step; a wave's fallen are made up for first. Returns the newcomers.
  int Step() {
    int newcomers = 0;
    if (_crowd == Crowd::Wave) {
      Game& game = _session->GetGame();
      World& world = game.GetWorld();
      Filter& alive = world.GetFilter(Include<Targetable, HealthCurrentComponent, EnemyTag>{});
      // Requests still on their way count as alive already.
      Filter& coming = world.GetFilter(Include<UnitSpawnEvent>{});
      newcomers = std::max(0, _mobs - static_cast<int>(alive.Count() + coming.Count()));
      SpawnCrowd(game, _random, newcomers, kWaveNearZ, kWaveFarZ, 0.0f, _spawned);
      _spawned += static_cast<size_t>(newcomers);
    }
    _session->Step(1);
    return newcomers;
  }

  ~BattleBench() {
    _session.reset();
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
  }

  bool Ready() const { return _ready; }
  GameSession& Session() { return *_session; }

 private:
  int _mobs = 0;
  Crowd _crowd = Crowd::Endless;
  Random _random{7};
  size_t _spawned = 0;
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
  bool _ready = false;
};

void BM_BattleStep(benchmark::State& state) {
  BattleBench bench(static_cast<int>(state.range(0)), Crowd::Endless);
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  GameSession& session = bench.Session();
  World& world = session.GetGame().GetWorld();
  Filter& mobs = world.GetFilter(Include<EnemyTag, HealthCurrentComponent>{});
  Filter& bullets = world.GetFilter(Include<Bullet>{});
  size_t bulletSamples = 0;
  for (auto _ : state) {
    session.Step(1);
    bulletSamples += bullets.Count();
  }
  state.counters["mobs"] = static_cast<double>(mobs.Count());
  state.counters["bullets"] =
      state.iterations() > 0 ? static_cast<double>(bulletSamples) / state.iterations() : 0.0;
  state.counters["agents"] = static_cast<double>(session.Navigation().AgentCount());
}

BENCHMARK(BM_BattleStep)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// A wave fought to the death: the mobs walk up from the far end of the road, fight and die, and
// as many as fell step in behind, so about the given number is alive at every step; spawning,
// death, rewards and the view pool are timed with the rest.
void BM_BattleWave(benchmark::State& state) {
  BattleBench bench(static_cast<int>(state.range(0)), Crowd::Wave);
  if (!bench.Ready()) {
    state.SkipWithError("the battle could not be set up");
    return;
  }
  World& world = bench.Session().GetGame().GetWorld();
  Filter& mobs = world.GetFilter(Include<Targetable, HealthCurrentComponent, EnemyTag>{});
  Filter& bullets = world.GetFilter(Include<Bullet>{});
  size_t aliveSamples = 0;
  size_t bulletSamples = 0;
  size_t deaths = 0;
  for (auto _ : state) {
    deaths += static_cast<size_t>(bench.Step());
    aliveSamples += mobs.Count();
    bulletSamples += bullets.Count();
  }
  const double steps = std::max<double>(1.0, static_cast<double>(state.iterations()));
  state.counters["mobs"] = static_cast<double>(aliveSamples) / steps;
  state.counters["bullets"] = static_cast<double>(bulletSamples) / steps;
  state.counters["deaths/step"] = static_cast<double>(deaths) / steps;
  state.counters["agents"] = static_cast<double>(bench.Session().Navigation().AgentCount());
}

BENCHMARK(BM_BattleWave)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace bulwark
