// Speed of the entity world on the shapes the game leans on: wide filter
// passes, component churn on many entities, and short-lived event entities.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ecs/world.h"

namespace bulwark {
namespace {

struct Position {
  float X;
  float Y;
};
struct Velocity {
  float Dx;
  float Dy;
};
struct Frozen {};
struct Marked {};
struct Request {
  int32_t Amount;
};

void Populate(World& world, int64_t count, bool someFrozen) {
  for (int64_t i = 0; i < count; ++i) {
    Entity e = world.NewEntity();
    world.Get<Position>(e) = {static_cast<float>(i), 0.0f};
    world.Get<Velocity>(e) = {1.0f, 2.0f};
    if (someFrozen && i % 4 == 0) world.Get<Frozen>(e);
  }
}

// One pass over a two-component filter, reading both components through Get.
void BM_IterateTwoComponents(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), false);
  Filter& filter = world.GetFilter(Include<Position, Velocity>{});
  for (auto _ : state) {
    float sum = 0.0f;
    for (Entity e : filter) {
      const Position& p = world.Get<Position>(e);
      const Velocity& v = world.Get<Velocity>(e);
      sum += p.X * v.Dx + p.Y * v.Dy;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IterateTwoComponents)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same pass writing one component, as a movement system does.
void BM_IterateTwoComponentsWrite(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), false);
  Filter& filter = world.GetFilter(Include<Position, Velocity>{});
  for (auto _ : state) {
    for (Entity e : filter) {
      Position& p = world.Get<Position>(e);
      const Velocity& v = world.Get<Velocity>(e);
      p.X += v.Dx;
      p.Y += v.Dy;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IterateTwoComponentsWrite)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same pass as a typed one: pools looked up once, no handle per member.
void BM_EachTwoComponentsWrite(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), false);
  Filter& filter = world.GetFilter(Include<Position, Velocity>{});
  for (auto _ : state) {
    filter.Each<Position, const Velocity>([](Position& p, const Velocity& v) {
      p.X += v.Dx;
      p.Y += v.Dy;
    });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EachTwoComponentsWrite)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Entity lifetimes at scale, in a fresh world each time: making entities with
// two components, taking one away, and destroying them, without (0) and with
// (1) a filter watching both types.
void BM_CreateWithTwoComponents(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    if (state.range(1) != 0) world->GetFilter(Include<Position, Velocity>{});
    state.ResumeTiming();
    Populate(*world, state.range(0), false);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateWithTwoComponents)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

// Times `change` over every entity of a populated world, with or without (range 1) a filter
// watching both types; making and freeing the world are not timed.
template <class Change>
void TimeChangeOfEveryEntity(benchmark::State& state, Change change) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    Populate(*world, state.range(0), false);
    if (state.range(1) != 0) world->GetFilter(Include<Position, Velocity>{});
    std::vector<Entity> entities = world->AllEntities();
    state.ResumeTiming();
    for (Entity e : entities)
      change(*world, e);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveOneComponent(benchmark::State& state) {
  TimeChangeOfEveryEntity(state, [](World& world, Entity e) { world.Del<Velocity>(e); });
}
BENCHMARK(BM_RemoveOneComponent)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DestroyWithTwoComponents(benchmark::State& state) {
  TimeChangeOfEveryEntity(state, [](World& world, Entity e) { world.Destroy(e); });
}
BENCHMARK(BM_DestroyWithTwoComponents)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);

// A filter with an exclusion, a quarter of the entities excluded.
void BM_IterateWithExclude(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), true);
  Filter& filter = world.GetFilter(Include<Position, Velocity>{}, Exclude<Frozen>{});
  for (auto _ : state) {
    float sum = 0.0f;
    for (Entity e : filter) {
      sum += world.Get<Position>(e).X + world.Get<Velocity>(e).Dx;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(filter.Count()));
}
BENCHMARK(BM_IterateWithExclude)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Tagging and untagging many entities while two filters watch the tag.
void BM_AddRemoveComponent(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), false);
  world.GetFilter(Include<Position, Marked>{});
  world.GetFilter(Include<Position>{}, Exclude<Marked>{});
  std::vector<Entity> entities = world.AllEntities();
  for (auto _ : state) {
    for (Entity e : entities)
      world.Get<Marked>(e);
    for (Entity e : entities)
      world.Del<Marked>(e);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_AddRemoveComponent)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A system consuming requests: every member deletes the component it was
// found by, so each membership change is held back until the pass ends.
void BM_IterateAndConsume(benchmark::State& state) {
  World world;
  Populate(world, state.range(0), false);
  std::vector<Entity> entities = world.AllEntities();
  Filter& filter = world.GetFilter(Include<Position, Request>{});
  for (auto _ : state) {
    state.PauseTiming();
    for (Entity e : entities)
      world.Get<Request>(e).Amount = 1;
    state.ResumeTiming();
    int64_t total = 0;
    for (Entity e : filter) {
      total += world.Get<Request>(e).Amount;
      world.Del<Request>(e);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IterateAndConsume)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Event entities: made with two components and destroyed, in batches, with a
// filter watching them.
void BM_CreateDestroyChurn(benchmark::State& state) {
  World world;
  Populate(world, 10'000, false);
  world.GetFilter(Include<Request, Position>{});
  std::vector<Entity> batch(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (Entity& e : batch) {
      e = world.NewEntity();
      world.Get<Request>(e).Amount = 1;
      world.Get<Position>(e);
    }
    for (Entity e : batch)
      world.Destroy(e);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateDestroyChurn)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bulwark
