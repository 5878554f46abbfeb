/*
 * Checks that removing a required component while iterating its filter still visits the entity
 * once and leaves the filter empty.
 */
#include <gtest/gtest.h>
#include "platform/ecs/world.h"
#include "platform/ecs/systems.h"
using namespace bulwark;
struct A { int v; };
struct B { float f; };
TEST(WorldSmoke, AddIterate) {
  World w;
  auto e = w.NewEntity();
  w.Get<A>(e).v = 3;
  w.Get<B>(e);
  auto& f = w.GetFilter(Include<A, B>{});
  int n = 0;
  for (Entity x : f) { n += w.Get<A>(x).v; w.Del<B>(x); }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(f.Count(), 0u);
}
