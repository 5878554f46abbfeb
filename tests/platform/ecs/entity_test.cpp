// Entity handles: the null handle, generations, staleness and the owning world's lifetime.
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ecs_test_support.h"
#include "platform/ecs/world.h"

namespace bulwark {
namespace {

using testing::AssertFailure;
using testing::ScopedThrowingAsserts;

// Checks when an entity handle counts as alive and what happens when it is used after that.
// Handles go stale through Destroy, loss of the last component or the end of their world, and stay
// stale when their index is reused. Has and TryGet then find nothing, while Get, Replace, Del,
// Destroy and ComponentOrder fail an invariant check. A parameterized suite crosses four kinds of
// bad handle with those five operations, using ScopedThrowingAsserts to turn the failed check into
// an exception the test can catch.
struct Health {
  int Value;
};
struct Armor {
  int Value;
};

TEST(EntityHandle, DefaultHandleIsTheNullHandleAndNeverAlive) {
  World world;
  Entity null{};
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null, NullEntity);
  EXPECT_FALSE(null.IsAlive());
  EXPECT_FALSE(world.IsAlive(null));
  EXPECT_FALSE(world.Has<Health>(null));
  EXPECT_EQ(world.TryGet<Health>(null), nullptr);
}

TEST(EntityHandle, NewEntityIsAliveNotNullAndBelongsToItsWorld) {
  World world;
  Entity e = world.NewEntity();
  EXPECT_FALSE(e.IsNull());
  EXPECT_NE(e.Index, 0u);
  EXPECT_EQ(e.Owner, &world);
  EXPECT_TRUE(e.IsAlive());
  EXPECT_TRUE(world.IsAlive(e));
  EXPECT_EQ(world.EntityCount(), 1u);
  EXPECT_EQ(world.ComponentCount(e), 0u);
}

TEST(EntityHandle, HandleIsStaleAfterDestroy) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e).Value = 5;
  world.Destroy(e);
  EXPECT_FALSE(e.IsAlive());
  EXPECT_FALSE(world.IsAlive(e));
  EXPECT_FALSE(world.Has<Health>(e));
  EXPECT_EQ(world.TryGet<Health>(e), nullptr);
  // Asking for the count through a stale handle is allowed and gives 0, unlike ComponentOrder,
  // which fails the check.
  EXPECT_EQ(world.ComponentCount(e), 0u);
  EXPECT_EQ(world.EntityCount(), 0u);
}

TEST(EntityHandle, HandleIsStaleAfterTheEntityLosesItsLastComponent) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e);
  world.Del<Health>(e);
  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0u);
}

TEST(EntityHandle, ReusedIndexGetsANewGenerationAndTheOldHandleStaysStale) {
  World world;
  Entity first = world.NewEntity();
  world.Get<Health>(first).Value = 10;
  world.Destroy(first);

  Entity second = world.NewEntity();
  ASSERT_EQ(second.Index, first.Index);
  EXPECT_NE(second.Generation, first.Generation);
  EXPECT_FALSE(second == first);
  EXPECT_TRUE(second.IsAlive());
  EXPECT_FALSE(first.IsAlive());

  // The new entity's components are not reachable through the old handle.
  world.Get<Health>(second).Value = 20;
  EXPECT_FALSE(world.Has<Health>(first));
  EXPECT_EQ(world.TryGet<Health>(first), nullptr);
}

TEST(EntityHandle, EveryReuseOfAnIndexYieldsADistinctHandle) {
  World world;
  std::set<std::pair<uint32_t, uint32_t>> seen;
  uint32_t index = 0;
  for (int i = 0; i < 50; ++i) {
    Entity e = world.NewEntity();
    if (i == 0) index = e.Index;
    ASSERT_EQ(e.Index, index);  // the only free index is reused every time
    // insert reports false for a pair seen before, so a generation that came back within the 50
    // rounds would fail here.
    EXPECT_TRUE(seen.insert({e.Index, e.Generation}).second);
    world.Destroy(e);
  }
}

TEST(EntityHandle, FreedIndicesAreReusedOldestFirst) {
  World world;
  Entity a = world.NewEntity();
  Entity b = world.NewEntity();
  Entity c = world.NewEntity();
  world.Destroy(b);
  world.Destroy(a);
  world.Destroy(c);
  // Freed as b, a, c and handed out as b, a, c. A last-in, first-out list would give c first.
  EXPECT_EQ(world.NewEntity().Index, b.Index);
  EXPECT_EQ(world.NewEntity().Index, a.Index);
  EXPECT_EQ(world.NewEntity().Index, c.Index);
}

TEST(EntityHandle, HandleIsNotAliveOnceItsWorldIsDestroyed) {
  auto world = std::make_unique<World>();
  Entity e = world->NewEntity();
  world->Get<Health>(e);
  ASSERT_TRUE(e.IsAlive());
  world.reset();
  EXPECT_FALSE(e.IsAlive());
  // IsLive is static and gets the pointer of a world that is gone, so the answer has to come
  // without an object to call.
  EXPECT_FALSE(World::IsLive(e.Owner));
}

// A handle names its world by address only, so a world built in the storage
// of a destroyed one must not take over the old world's handles.
TEST(EntityHandle, WorldBuiltAtTheAddressOfADestroyedOneDoesNotReviveItsHandles) {
  // Raw storage fixes the address: placement new builds both worlds here, and their destructors
  // have to be called by hand.
  alignas(World) unsigned char storage[sizeof(World)];
  World* first = new (storage) World();
  Entity old = first->NewEntity();
  first->Get<Health>(old).Value = 1;
  Entity reused = first->NewEntity();
  first->Get<Health>(reused);
  first->Destroy(reused);
  reused = first->NewEntity();  // a second generation at this index
  first->Get<Health>(reused);
  first->~World();

  World* second = new (storage) World();
  ASSERT_EQ(second, first);
  Entity fresh = second->NewEntity();
  second->Get<Health>(fresh).Value = 2;
  Entity fresh2 = second->NewEntity();
  second->Get<Health>(fresh2);
  // Both index matches are needed for the checks that follow: with other indices the old handles
  // could be rejected for that reason alone.
  ASSERT_EQ(fresh.Index, old.Index);
  ASSERT_EQ(fresh2.Index, reused.Index);

  EXPECT_TRUE(fresh.IsAlive());
  EXPECT_FALSE(reused.IsAlive());
  EXPECT_FALSE(fresh2 == reused);
  EXPECT_FALSE(old.IsAlive());
  EXPECT_FALSE(second->IsAlive(old));
  EXPECT_FALSE(second->Has<Health>(old));
  EXPECT_FALSE(old == fresh);
  {
    // The block keeps the throwing handler in place for this one call; afterwards the previous
    // handler is back.
    ScopedThrowingAsserts throwing;
    EXPECT_THROW(second->Get<Health>(old), AssertFailure);
  }
  second->~World();
}

TEST(EntityHandle, HandleOfAnotherWorldIsNotAliveThere) {
  World one;
  World two;
  Entity e = one.NewEntity();
  two.NewEntity();  // same index and generation in the other world
  EXPECT_TRUE(one.IsAlive(e));
  // Index and generation match a live entity of two, so the owner has to decide.
  EXPECT_FALSE(two.IsAlive(e));
  EXPECT_FALSE(two.Has<Health>(e));
}

// --- Operations through handles that name no live entity ---------------------

struct BadHandleCase {
  const char* Name;
  // Builds the handle inside the test's own worlds: the operation runs on world, and other serves
  // handles that belong elsewhere.
  std::function<Entity(World& world, World& other)> MakeHandle;
  friend void PrintTo(const BadHandleCase& c, std::ostream* os) { *os << c.Name; }
};

struct BadHandleOperation {
  const char* Name;
  std::function<void(World& world, Entity e)> Run;
  friend void PrintTo(const BadHandleOperation& c, std::ostream* os) { *os << c.Name; }
};

Entity StaleByDestroy(World& world, World&) {
  Entity e = world.NewEntity();
  world.Get<Health>(e);
  world.Destroy(e);
  return e;
}

// The new entity takes the index freed by StaleByDestroy and gets Health, so the index of the
// returned handle leads to data that belongs to someone else. The index alone no longer shows that
// the handle is stale.
Entity StaleAfterIndexReuse(World& world, World& other) {
  Entity e = StaleByDestroy(world, other);
  Entity reuse = world.NewEntity();
  world.Get<Health>(reuse);
  world.Get<Armor>(reuse);
  return e;
}

Entity Null(World&, World&) {
  return NullEntity;
}

// world gets an entity first, so the foreign handle's index is in use there as well.
Entity FromOtherWorld(World& world, World& other) {
  world.NewEntity();
  Entity e = other.NewEntity();
  other.Get<Health>(e);
  return e;
}

const BadHandleCase kBadHandles[] = {
    {"StaleByDestroy", &StaleByDestroy},
    {"StaleAfterIndexReuse", &StaleAfterIndexReuse},
    {"Null", &Null},
    {"FromOtherWorld", &FromOtherWorld},
};

const BadHandleOperation kBadHandleOperations[] = {
    {"Get", [](World& w, Entity e) { w.Get<Health>(e); }},
    {"Replace", [](World& w, Entity e) { w.Replace<Health>(e, Health{3}); }},
    {"Del", [](World& w, Entity e) { w.Del<Health>(e); }},
    {"Destroy", [](World& w, Entity e) { w.Destroy(e); }},
    {"ComponentOrder", [](World& w, Entity e) { w.ComponentOrder(e); }},
};

// Crosses the two tables: 4 handles times 5 operations give 20 tests.
class OperationThroughBadHandle
    : public ::testing::TestWithParam<std::tuple<BadHandleCase, BadHandleOperation>> {};

TEST_P(OperationThroughBadHandle, FailsLoudlyAndChangesNothing) {
  const auto& [handle, operation] = GetParam();
  World world;
  World other;
  Entity bad = handle.MakeHandle(world, other);
  // Taken after the handle is made, because making it may already create and destroy entities. For
  // StaleAfterIndexReuse both counts start at 1.
  const size_t entities = world.EntityCount();
  const size_t healthCount = world.Pool<Health>().Count();

  // Declared last and so destroyed first: the previous handler is back before the two worlds are
  // torn down.
  ScopedThrowingAsserts throwing;
  EXPECT_THROW(operation.Run(world, bad), AssertFailure);
  EXPECT_EQ(world.EntityCount(), entities);
  EXPECT_EQ(world.Pool<Health>().Count(), healthCount);
}

INSTANTIATE_TEST_SUITE_P(Table, OperationThroughBadHandle,
                         ::testing::Combine(::testing::ValuesIn(kBadHandles),
                                            ::testing::ValuesIn(kBadHandleOperations)),
                         [](const auto& info) {
                           // Joins both names, for example StaleByDestroy_Get. GoogleTest needs
                           // the results to be unique and made of letters, digits and underscores.
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  std::get<1>(info.param).Name;
                         });

TEST(EntityHandleDeathTest, GetThroughAStaleHandleStopsTheProgramByDefault) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e);
  world.Destroy(e);
  // The statement runs in a child process. No ScopedThrowingAsserts is alive here, so the default
  // handler acts, and the text must appear on standard error.
  EXPECT_DEATH(world.Get<Health>(e), "entity handle is stale");
}

}  // namespace
}  // namespace bulwark
