// Speed of one navigation update with a crowd of agents walking at the
// wall: walking, separation over the grid, and writing objects back.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

// A wave spread over the field, every agent heading for a point on the
// wall; warmed up so the front rows already press together.
void Populate(Scene& scene, NavigationSystem& nav, int count, int warmUpSteps) {
  Random random(3);
  auto container = scene.CreateObject("mobs");
  for (int i = 0; i < count; ++i) {
    auto o = scene.CreateObject("mob", container.get());
    o->Local.Position = {random.Range(-30.0f, 30.0f), 0.0f, random.Range(10.0f, 80.0f)};
    auto& agent = o->AddBehaviour<NavMeshAgent>(nav);
    agent.Speed = random.Range(2.0f, 4.0f);
    agent.Radius = 0.5f;
    agent.StoppingDistance = 1.5f;
    agent.SetDestination({random.Range(-10.0f, 10.0f), 0.0f, 0.0f});
  }
  for (int i = 0; i < warmUpSteps; ++i)
    nav.Update(1.0f / 60.0f);
}

void BM_NavigationStep(benchmark::State& state) {
  Scene scene;
  NavigationSystem nav;
  Populate(scene, nav, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state)
    nav.Update(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Agents, warm-up steps (0: spread out; 600: crowded at the wall).
BENCHMARK(BM_NavigationStep)->Args({2000, 0})->Args({2000, 600});

void BM_NavigationStepWithoutSeparation(benchmark::State& state) {
  Scene scene;
  NavigationSystem nav;
  nav.SeparationStrength = 0.0f;
  Populate(scene, nav, static_cast<int>(state.range(0)), 0);
  for (auto _ : state)
    nav.Update(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavigationStepWithoutSeparation)->Arg(2000);

}  // namespace
}  // namespace bulwark
