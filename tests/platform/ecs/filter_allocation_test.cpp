// Filter passes must not touch the heap: the global allocator is counted here.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/ecs/world.h"

namespace {
// Counts allocations while armed; replaced for the whole test program.
long g_allocations = 0;
// Off outside a measured block, so allocations by the test framework and the fixture are not
// counted.
bool g_counting = false;
}  // namespace

// malloc(0) may return null, which would be taken for failure, so a request for 0 bytes asks for
// 1. The default array form calls this one and is counted too.
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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

class AllocationCounter {
 public:
  AllocationCounter() {
    g_allocations = 0;
    g_counting = true;
  }
  ~AllocationCounter() { g_counting = false; }
  long Count() const { return g_allocations; }
};

class FilterAllocation : public ::testing::Test {
 protected:
  // Of the 2000 entities, 667 have an i divisible by 3 and are frozen, leaving 1333 moving ones.
  void SetUp() override {
    for (int i = 0; i < 2000; ++i) {
      Entity e = _world.NewEntity();
      _world.Get<Position>(e) = {static_cast<float>(i), 0.0f};
      _world.Get<Velocity>(e) = {1.0f, 1.0f};
      if (i % 3 == 0) _world.Get<Frozen>(e);
    }
  }
  World _world;
};

TEST_F(FilterAllocation, PassReadingAndWritingComponentsDoesNotAllocate) {
  // Fetched before counting starts, so any set-up of the filter is not measured.
  Filter& moving = _world.GetFilter(Include<Position, Velocity>{}, Exclude<Frozen>{});
  long allocations;
  float sum = 0.0f;
  {
    AllocationCounter counter;
    for (Entity e : moving) {
      Position& p = _world.Get<Position>(e);
      const Velocity& v = _world.Get<Velocity>(e);
      p.X += v.Dx;
      sum += p.X;
    }
    // Read before the assertions, which may allocate themselves.
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(sum, 0.0f);
}

TEST_F(FilterAllocation, NestedPassesAndLookupsDoNotAllocate) {
  Filter& all = _world.GetFilter(Include<Position>{});
  Filter& frozen = _world.GetFilter(Include<Frozen>{});
  long allocations;
  size_t visits = 0;
  {
    AllocationCounter counter;
    for (Entity e : frozen) {
      if (!_world.Has<Velocity>(e) || _world.TryGet<Position>(e) == nullptr) continue;
      for (Entity x : all) {
        // Each frozen entity meets itself once in the inner pass, so visits ends at 667; a skipped
        // one would lower it.
        visits += x.Index == e.Index;
      }
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(visits, frozen.Count());
}

}  // namespace
}  // namespace bulwark
