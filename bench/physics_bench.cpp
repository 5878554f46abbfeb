// Speed of sphere-overlap queries over a battlefield of 2,000 colliders:
// the grid against a plain scan, the snapshot rebuild, and a step's batch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/physics/collider_index.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

// Units spread over a 100 x 100 field, half spheres, half turned boxes,
// some under a moving container like spawned mobs.
void Populate(Scene& scene, int count) {
  Random random(7);
  auto container = scene.CreateObject("mobs");
  container->Local.Position = {5, 0, 5};
  for (int i = 0; i < count; ++i) {
    auto o = scene.CreateObject("unit", i % 3 == 0 ? container.get() : nullptr);
    o->Local.Position = {random.Range(-50.0f, 50.0f), 0.0f, random.Range(-50.0f, 50.0f)};
    o->Local.Rotation = EulerDegrees({0, random.Range(0.0f, 360.0f), 0});
    Collider c;
    if (i % 2 == 0) {
      c.Type = Collider::Shape::Sphere;
      c.Radius = random.Range(0.3f, 1.0f);
    } else {
      c.Size = {random.Range(0.5f, 2.0f), 2.0f, random.Range(0.5f, 2.0f)};
    }
    o->Collider = c;
  }
}

std::vector<glm::vec3> QueryPoints(int count) {
  Random random(11);
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back({random.Range(-50.0f, 50.0f), 0.0f, random.Range(-50.0f, 50.0f)});
  return points;
}

void BM_OverlapSphereGrid(benchmark::State& state) {
  Scene scene;
  Populate(scene, static_cast<int>(state.range(0)));
  ColliderIndex index;
  index.Rebuild(scene);
  const std::vector<glm::vec3> points = QueryPoints(256);
  size_t i = 0;
  for (auto _ : state) {
    auto hits = index.OverlapSphere(points[i++ % points.size()], 3.0f);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_OverlapSphereGrid)->Arg(2000);

void BM_OverlapSphereBruteForce(benchmark::State& state) {
  Scene scene;
  Populate(scene, static_cast<int>(state.range(0)));
  ColliderIndex index;
  index.Rebuild(scene);
  const std::vector<glm::vec3> points = QueryPoints(256);
  size_t i = 0;
  for (auto _ : state) {
    auto hits = index.OverlapSphereBruteForce(points[i++ % points.size()], 3.0f);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_OverlapSphereBruteForce)->Arg(2000);

void BM_Rebuild(benchmark::State& state) {
  Scene scene;
  Populate(scene, static_cast<int>(state.range(0)));
  ColliderIndex index;
  for (auto _ : state) {
    index.Rebuild(scene);
    benchmark::DoNotOptimize(index.Size());
  }
}
BENCHMARK(BM_Rebuild)->Arg(2000);

// What one busy battle step asks: a fresh snapshot, then a count around
// each of 200 enemies (best area target) and 20 area hits.
void BM_StepBatch(benchmark::State& state) {
  Scene scene;
  Populate(scene, static_cast<int>(state.range(0)));
  Time time;
  Physics physics(scene, &time);
  const std::vector<glm::vec3> points = QueryPoints(220);
  for (auto _ : state) {
    ++time.FixedStepCount;
    size_t total = 0;
    for (size_t i = 0; i < 200; ++i)
      total += physics.OverlapSphereCount(points[i], 3.0f);
    for (size_t i = 200; i < points.size(); ++i)
      total += physics.OverlapSphere(points[i], 3.0f).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StepBatch)->Arg(2000);

}  // namespace
}  // namespace bulwark
