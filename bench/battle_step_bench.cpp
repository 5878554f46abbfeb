// Speed of one battle step of the whole game (the fixed step with its per-frame work) with a
// crowd of live mobs pressing on the wall and the heroes' and turrets' bullets in flight.
#include <benchmark/benchmark.h>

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


class BattleBench {
 public:
  explicit BattleBench(int mobs) {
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
    SpawnEndlessCrowd(game, mobs);
    // Long enough for the front rows to reach the wall and for volleys to be in the air.
    _session->Step(600);
    _ready = game.GameContext.ActiveMode() == GameActiveMode::Battle;
  }

  ~BattleBench() {
    _session.reset();
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
  }

  bool Ready() const { return _ready; }
  GameSession& Session() { return *_session; }

 private:
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
  bool _ready = false;
};

void BM_BattleStep(benchmark::State& state) {
  BattleBench bench(static_cast<int>(state.range(0)));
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

}  // namespace
}  // namespace bulwark
