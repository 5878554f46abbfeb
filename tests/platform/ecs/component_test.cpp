// Components on entities: get-or-add, presence, deletion, destruction and the remembered order.
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ecs/world.h"

namespace bulwark {
namespace {

// No member has a default initialiser, so the zeros the tests read back have to come from how the
// world sets up a component, not from the type itself.
struct Health {
  int Current;
  int Max;
};
// Mixes members that own heap memory with a plain float, so a reset has to release the string and
// vector and also clear a value that has no constructor of its own.
struct Name {
  std::string Text;
  std::vector<int> Tags;
  float Scale;
};
struct Speed {
  float Value;
};
// Carries no data, so its presence is the only thing a test can observe about it.
struct Marker {};

TEST(Component, GetAddsAZeroedComponentOnFirstUse) {
  World world;
  Entity e = world.NewEntity();
  // Has must run before the first Get, because Get would add the component and make the answer
  // true.
  EXPECT_FALSE(world.Has<Health>(e));
  Health& h = world.Get<Health>(e);
  EXPECT_EQ(h.Current, 0);
  EXPECT_EQ(h.Max, 0);
  Name& n = world.Get<Name>(e);
  EXPECT_TRUE(n.Text.empty());
  EXPECT_TRUE(n.Tags.empty());
  EXPECT_EQ(n.Scale, 0.0f);
  EXPECT_TRUE(world.Has<Health>(e));
  EXPECT_EQ(world.ComponentCount(e), 2u);
}

TEST(Component, GetReturnsTheExistingComponentForModification) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e).Current = 7;
  Health& again = world.Get<Health>(e);
  EXPECT_EQ(again.Current, 7);
  // Compares addresses, not values: a Get that handed back a copy or a second component would pass
  // the check on Current but fail here.
  EXPECT_EQ(&again, &world.Get<Health>(e));
  EXPECT_EQ(world.ComponentCount(e), 1u);
  EXPECT_EQ(world.Pool<Health>().Count(), 1u);
}

// Slots of deleted components are reused: what the old owner left there must
// not leak into the new one.
TEST(Component, ComponentInAReusedSlotStartsZeroed) {
  World world;
  Entity first = world.NewEntity();
  world.Get<Speed>(first);  // keeps the entity alive
  // The leftovers are all non-zero and non-empty, so anything that survives in a reused slot shows
  // up in the checks on the second entity.
  world.Get<Health>(first) = {9, 9};
  world.Get<Name>(first) = {"old", {1, 2}, 3.0f};
  // Both deletions come before the second entity asks for these types, so the freed slots are
  // there to be taken again.
  world.Del<Health>(first);
  world.Del<Name>(first);

  Entity second = world.NewEntity();
  EXPECT_EQ(world.Get<Health>(second).Current, 0);
  EXPECT_EQ(world.Get<Health>(second).Max, 0);
  EXPECT_TRUE(world.Get<Name>(second).Text.empty());
  EXPECT_TRUE(world.Get<Name>(second).Tags.empty());

  // And the same entity getting the type again.
  world.Get<Health>(first).Current = 4;
  // Deleting drops the 4 written just before, so the next Get adds a new component that reads 0.
  // Speed still holds the entity alive in between, which keeps the handle usable.
  world.Del<Health>(first);
  EXPECT_EQ(world.Get<Health>(first).Current, 0);
}

// A type that holds nothing to release may be reset when its slot is reused
// instead of when it is removed; either way the newcomer starts fresh.
TEST(Component, ComponentWithDefaultsInAReusedSlotStartsAtItsDefaults) {
  // The defaults are non-zero on purpose: plain zero-filling of a reused slot would give 0 and
  // 0.0f and fail, and so would the old owner's 9 and 9.0f.
  struct Stats {
    int Level = 3;
    float Rate = 0.5f;
  };
  World world;
  Entity first = world.NewEntity();
  world.Get<Speed>(first);
  world.Get<Stats>(first) = {9, 9.0f};
  world.Del<Stats>(first);
  Entity second = world.NewEntity();
  Stats& reused = world.Get<Stats>(second);
  EXPECT_EQ(reused.Level, 3);
  EXPECT_EQ(reused.Rate, 0.5f);
  EXPECT_EQ(world.Pool<Stats>().Count(), 1u);
}

TEST(Component, TryGetFindsOnlyPresentComponents) {
  World world;
  Entity e = world.NewEntity();
  EXPECT_EQ(world.TryGet<Health>(e), nullptr);  // no pool yet
  world.Get<Speed>(e);
  // The entity now holds something, but not Health, so this is a different path to null from the
  // call above, where no Health had been added anywhere.
  EXPECT_EQ(world.TryGet<Health>(e), nullptr);
  EXPECT_FALSE(world.Has<Health>(e));  // TryGet does not add
  world.Get<Health>(e).Current = 3;
  Health* h = world.TryGet<Health>(e);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h, &world.Get<Health>(e));
  const World& view = world;
  const Health* c = view.TryGet<Health>(e);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Current, 3);
}

TEST(Component, ReplaceOverwritesAnExistingComponentOrAddsOne) {
  World world;
  Entity e = world.NewEntity();
  Health& added = world.Replace<Health>(e, Health{5, 10});
  EXPECT_EQ(added.Current, 5);
  EXPECT_EQ(added.Max, 10);
  world.Get<Name>(e) = {"keep", {}, 1.0f};
  Health& replaced = world.Replace<Health>(e, Health{1, 2});
  // Replace writes into the existing component, so the reference from the first call still points
  // at it and now sees 1 and 2.
  EXPECT_EQ(&replaced, &added);
  EXPECT_EQ(world.Get<Health>(e).Current, 1);
  EXPECT_EQ(world.Get<Name>(e).Text, "keep");
  EXPECT_EQ(world.ComponentCount(e), 2u);
}

TEST(Component, DelRemovesOneComponentAndLeavesTheOthers) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e).Current = 2;
  world.Get<Speed>(e).Value = 1.5f;
  world.Del<Health>(e);
  EXPECT_FALSE(world.Has<Health>(e));
  EXPECT_TRUE(world.Has<Speed>(e));
  EXPECT_EQ(world.Get<Speed>(e).Value, 1.5f);
  EXPECT_TRUE(e.IsAlive());
  // Deleting what is not there is harmless.
  world.Del<Health>(e);
  // No entity here ever held Name. Neither of these two deletions removes anything, so the count
  // stays at 1 and the entity does not end.
  world.Del<Name>(e);
  EXPECT_TRUE(e.IsAlive());
  EXPECT_EQ(world.ComponentCount(e), 1u);
}

TEST(Component, EntityEndsWhenItsLastComponentIsDeleted) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Health>(e);
  world.Get<Marker>(e);
  // An empty type counts as a component like any other, but Health is still left, so the entity
  // goes on living until the next deletion takes the count from one to zero.
  world.Del<Marker>(e);
  EXPECT_TRUE(e.IsAlive());
  world.Del<Health>(e);
  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0u);
  EXPECT_EQ(world.Pool<Health>().Count(), 0u);
}

TEST(Component, EntityWithoutComponentsStaysAliveUntilItGetsAndLosesOne) {
  World world;
  Entity e = world.NewEntity();
  world.Del<Health>(e);  // nothing to delete: the entity does not end
  EXPECT_TRUE(e.IsAlive());
  world.Get<Health>(e);
  EXPECT_TRUE(e.IsAlive());
  // The same call as at the top of the test, with the opposite result: what ends an entity is the
  // removal of its last component, not the state of having none.
  world.Del<Health>(e);
  EXPECT_FALSE(e.IsAlive());
}

TEST(Component, DestroyRemovesEveryComponentAndEndsTheEntity) {
  World world;
  Entity keep = world.NewEntity();
  world.Get<Health>(keep).Current = 1;
  world.Get<Name>(keep).Text = "keep";
  Entity doomed = world.NewEntity();
  // Both entities sit in the Health and Name pools, so taking the doomed one out must leave the
  // other's data intact. Marker belongs to the doomed entity alone, so that pool has to drop to 0.
  world.Get<Health>(doomed);
  world.Get<Name>(doomed);
  world.Get<Marker>(doomed);

  world.Destroy(doomed);
  EXPECT_FALSE(doomed.IsAlive());
  EXPECT_EQ(world.Pool<Health>().Count(), 1u);
  EXPECT_EQ(world.Pool<Name>().Count(), 1u);
  EXPECT_EQ(world.Pool<Marker>().Count(), 0u);
  EXPECT_EQ(world.Get<Health>(keep).Current, 1);
  EXPECT_EQ(world.Get<Name>(keep).Text, "keep");
  EXPECT_EQ(world.EntityCount(), 1u);
}

TEST(Component, DestroyEndsAnEntityWithoutComponents) {
  World world;
  Entity e = world.NewEntity();
  world.Destroy(e);
  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0u);
}

TEST(Component, ReferencesStayValidWhileOtherEntitiesGainTheSameType) {
  World world;
  Entity first = world.NewEntity();
  Name& name = world.Get<Name>(first);
  name.Text = "first";
  Health& health = world.Get<Health>(first);
  health.Current = 42;
  // Enough newcomers to make both pools grow well past a small first allocation. Storage that
  // moved its elements while growing would leave the two references dangling, and the address
  // checks after the loop would fail.
  for (int i = 0; i < 20000; ++i) {
    Entity other = world.NewEntity();
    world.Get<Name>(other).Text = "other";
    world.Get<Health>(other).Current = i;
  }
  EXPECT_EQ(&name, &world.Get<Name>(first));
  EXPECT_EQ(name.Text, "first");
  EXPECT_EQ(&health, &world.Get<Health>(first));
  EXPECT_EQ(health.Current, 42);
}

TEST(Component, DelAllRemovesTheTypeEverywhereAndEndsEntitiesLeftEmpty) {
  World world;
  Entity onlyEvent = world.NewEntity();
  world.Get<Marker>(onlyEvent);
  Entity withOther = world.NewEntity();
  world.Get<Marker>(withOther);
  world.Get<Health>(withOther).Current = 6;
  Entity without = world.NewEntity();
  world.Get<Health>(without);

  // One call has three outcomes: the entity holding nothing but Marker ends, the one with Health
  // as well only loses Marker, and the one that never had Marker is untouched. Three entities
  // minus one gives the final count of 2.
  world.DelAll<Marker>();
  EXPECT_FALSE(onlyEvent.IsAlive());
  EXPECT_TRUE(withOther.IsAlive());
  EXPECT_FALSE(world.Has<Marker>(withOther));
  EXPECT_EQ(world.Get<Health>(withOther).Current, 6);
  EXPECT_TRUE(without.IsAlive());
  EXPECT_EQ(world.Pool<Marker>().Count(), 0u);

  world.DelAll<Speed>();  // a type no entity ever had
  EXPECT_EQ(world.EntityCount(), 2u);
}

// --- The order in which an entity's components were added -------------------

TEST(ComponentOrder, ListsTypesInTheOrderTheyWereAdded) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Speed>(e);
  world.Get<Health>(e);
  world.Get<Name>(e);
  world.Get<Health>(e);  // already there: no change
  std::vector<ComponentTypeId> expected{TypeIdOf<Speed>(), TypeIdOf<Health>(), TypeIdOf<Name>()};
  EXPECT_EQ(world.ComponentOrder(e), expected);
}

TEST(ComponentOrder, ReAddedTypeMovesToTheEnd) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Speed>(e);
  world.Get<Health>(e);
  world.Get<Name>(e);
  // The gap closes without reordering the rest: Speed, Health, Name becomes Speed, Name, and
  // adding Health again appends it.
  world.Del<Health>(e);
  EXPECT_EQ(world.ComponentOrder(e),
            (std::vector<ComponentTypeId>{TypeIdOf<Speed>(), TypeIdOf<Name>()}));
  world.Get<Health>(e);
  EXPECT_EQ(world.ComponentOrder(e), (std::vector<ComponentTypeId>{
                                         TypeIdOf<Speed>(), TypeIdOf<Name>(), TypeIdOf<Health>()}));
}

TEST(ComponentOrder, IsPerEntityAndStartsAfreshOnAReusedIndex) {
  World world;
  Entity a = world.NewEntity();
  Entity b = world.NewEntity();
  // The additions to the two entities are interleaved and in opposite orders, so a list shared
  // between them could not satisfy both checks.
  world.Get<Health>(a);
  world.Get<Speed>(b);
  world.Get<Speed>(a);
  world.Get<Health>(b);
  EXPECT_EQ(world.ComponentOrder(a),
            (std::vector<ComponentTypeId>{TypeIdOf<Health>(), TypeIdOf<Speed>()}));
  EXPECT_EQ(world.ComponentOrder(b),
            (std::vector<ComponentTypeId>{TypeIdOf<Speed>(), TypeIdOf<Health>()}));

  world.Destroy(a);
  Entity reuse = world.NewEntity();
  // The checks below mean something only if the new entity really took over the freed index, so
  // the test stops here if it did not.
  ASSERT_EQ(reuse.Index, a.Index);
  EXPECT_TRUE(world.ComponentOrder(reuse).empty());
  world.Get<Name>(reuse);
  EXPECT_EQ(world.ComponentOrder(reuse), (std::vector<ComponentTypeId>{TypeIdOf<Name>()}));
}

// The save writer reads component data through the type-erased pools.
TEST(ComponentOrder, TypeErasedPoolsReachTheComponentsInThatOrder) {
  World world;
  Entity e = world.NewEntity();
  world.Get<Speed>(e).Value = 2.5f;
  world.Get<Health>(e).Current = 8;
  std::vector<std::string> names;
  for (ComponentTypeId type : world.ComponentOrder(e)) {
    // The order yields type ids, each id leads to a pool, and the pool is then asked by entity
    // index, not by handle. The null check has to come before the pool is used.
    IComponentPool* pool = world.FindPool(type);
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(pool->Has(e.Index));
    EXPECT_EQ(pool->TypeId(), type);
    names.push_back(pool->Type().name());
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], typeid(Speed).name());
  EXPECT_EQ(names[1], typeid(Health).name());
  // GetRaw returns an untyped pointer. The cast is valid because the pool was looked up by the id
  // of the same type that the cast names.
  EXPECT_EQ(static_cast<const Speed*>(world.FindPool(TypeIdOf<Speed>())->GetRaw(e.Index))->Value,
            2.5f);
}

}  // namespace
}  // namespace bulwark
