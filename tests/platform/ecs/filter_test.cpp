// Filters: include and exclude lists, held-back membership during passes, and deterministic order.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ecs_test_support.h"
#include "platform/ecs/world.h"

namespace bulwark {
namespace {

// These live in an unnamed namespace, so they do not clash with the types of the same names in the
// typed pass tests.
struct A {
  int Value;
};
struct B {
  int Value;
};
struct C {
  int Value;
};

// Takes a snapshot of the members in pass order. The pass is over on return, so the filter is
// unlocked again unless an outer pass still holds it.
std::vector<Entity> Visit(Filter& filter) {
  std::vector<Entity> seen;
  for (Entity e : filter)
    seen.push_back(e);
  return seen;
}

bool Contains(const std::vector<Entity>& list, Entity e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

// --- Membership ---------------------------------------------------------------

enum Bits : unsigned { kA = 1, kB = 2, kC = 4 };

// One row of the table: a set of components and the answer expected from each of four filters. The
// answers are written out by hand, not computed, so they do not depend on the logic under test.
struct MembershipCase {
  const char* Name;
  unsigned Components;  // what the entity holds
  bool InA;             // Include<A>
  bool InAB;            // Include<A, B>
  bool InANotC;         // Include<A>, Exclude<C>
  bool InBNotAC;        // Include<B>, Exclude<A, C>
  friend void PrintTo(const MembershipCase& c, std::ostream* os) { *os << c.Name; }
};

class FilterMembership : public ::testing::TestWithParam<MembershipCase> {};

// Get adds a type that is missing and leaves one that is present, so this can only add components.
// The order is fixed as A, B, C.
void Give(World& world, Entity e, unsigned components) {
  if (components & kA) world.Get<A>(e);
  if (components & kB) world.Get<B>(e);
  if (components & kC) world.Get<C>(e);
}

// GetFilter makes a filter on the first request and returns the same one later, so the first call
// of this function in a world also decides when the four filters come into being. The tests below
// rely on that.
void ExpectMembership(World& world, Entity e, const MembershipCase& c) {
  EXPECT_EQ(world.GetFilter(Include<A>{}).Contains(e), c.InA);
  EXPECT_EQ(world.GetFilter(Include<A, B>{}).Contains(e), c.InAB);
  EXPECT_EQ(world.GetFilter(Include<A>{}, Exclude<C>{}).Contains(e), c.InANotC);
  EXPECT_EQ(world.GetFilter(Include<B>{}, Exclude<A, C>{}).Contains(e), c.InBNotAC);
}

TEST_P(FilterMembership, FilterMadeBeforeTheComponentsCame) {
  const auto& c = GetParam();
  World world;
  // Called for its side effect: it creates the four filters while the world is still empty, so
  // they have to follow each component as it is added. The null handle must be in none of them.
  ExpectMembership(world, NullEntity, {"", 0, false, false, false, false});
  Entity e = world.NewEntity();
  Give(world, e, c.Components);
  ExpectMembership(world, e, c);
}

TEST_P(FilterMembership, FilterMadeAfterTheComponentsCame) {
  const auto& c = GetParam();
  World world;
  Entity e = world.NewEntity();
  Give(world, e, c.Components);
  // Here the filters are first requested after the entity is complete, so they must be filled from
  // what already exists.
  ExpectMembership(world, e, c);
}

TEST_P(FilterMembership, EntityReachesTheSameMembershipFromAnotherStart) {
  // Start from everything, then take away what the case lacks.
  const auto& c = GetParam();
  World world;
  ExpectMembership(world, NullEntity, {"", 0, false, false, false, false});
  Entity e = world.NewEntity();
  Entity anchor = world.NewEntity();  // unrelated; keeps pools non-empty
  Give(world, anchor, kA | kB | kC);
  Give(world, e, kA | kB | kC);
  if (c.Components == 0) return;  // losing everything ends the entity; covered elsewhere
  // At least one bit is set from here on, so the deletions cannot end the entity. For case B, A
  // goes first and the filter for B without A and C still refuses because of C; deleting C then
  // lets the entity in, so a removal can also cause a join.
  if (!(c.Components & kA)) world.Del<A>(e);
  if (!(c.Components & kB)) world.Del<B>(e);
  if (!(c.Components & kC)) world.Del<C>(e);
  ExpectMembership(world, e, c);
}

// The rows cover all eight combinations of three components. AC shows the exclusion at work: it is
// in the filter for A but not in the one that also excludes C.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterMembership,
    ::testing::Values(MembershipCase{"None", 0, false, false, false, false},
                      MembershipCase{"A", kA, true, false, true, false},
                      MembershipCase{"B", kB, false, false, false, true},
                      MembershipCase{"C", kC, false, false, false, false},
                      MembershipCase{"AB", kA | kB, true, true, true, false},
                      MembershipCase{"AC", kA | kC, true, false, false, false},
                      MembershipCase{"BC", kB | kC, false, false, false, false},
                      MembershipCase{"ABC", kA | kB | kC, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Filter, SameListsGiveTheSameFilterWhateverTheOrder) {
  World world;
  Filter& one = world.GetFilter(Include<A, B>{}, Exclude<C>{});
  Filter& two = world.GetFilter(Include<B, A>{}, Exclude<C>{});
  EXPECT_EQ(&one, &two);
  // The exclude list is part of a filter's identity, so the same includes without it give another
  // filter.
  EXPECT_NE(&one, &world.GetFilter(Include<A, B>{}));
}

TEST(Filter, FirstCountAndContainsFollowComponents) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  EXPECT_TRUE(filter.Empty());
  EXPECT_TRUE(filter.First().IsNull());
  Entity e = world.NewEntity();
  // B comes first, so the entity exists and holds something before it qualifies. It also keeps the
  // entity alive when A is deleted, so leaving the filter is due to the lost component alone.
  world.Get<B>(e);
  world.Get<A>(e);
  EXPECT_EQ(filter.Count(), 1u);
  EXPECT_EQ(filter.First(), e);
  world.Del<A>(e);
  EXPECT_TRUE(filter.Empty());
  EXPECT_FALSE(filter.Contains(e));
}

TEST(Filter, DestroyUpdatesEveryFilter) {
  World world;
  Filter& a = world.GetFilter(Include<A>{});
  Filter& ab = world.GetFilter(Include<A, B>{});
  Filter& bNotC = world.GetFilter(Include<B>{}, Exclude<C>{});
  Entity e = world.NewEntity();
  Give(world, e, kA | kB);
  Entity other = world.NewEntity();
  Give(world, other, kA | kB);
  world.Destroy(e);
  for (Filter* f : {&a, &ab, &bNotC}) {
    EXPECT_FALSE(f->Contains(e));
    EXPECT_EQ(f->Count(), 1u);
    // The destroyed entity joined first, so its removal leaves a hole at the front of each list.
    // The survivor must appear exactly once afterwards.
    EXPECT_EQ(Visit(*f), std::vector<Entity>{other});
  }
}

TEST(Filter, StaleHandleIsNotContainedAfterItsIndexIsReused) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  Entity old = world.NewEntity();
  world.Get<A>(old);
  world.Destroy(old);
  Entity fresh = world.NewEntity();
  world.Get<A>(fresh);
  // The two handles share an index and differ in generation, so Contains has to compare the whole
  // handle. Without the reuse the last check would prove nothing.
  ASSERT_EQ(fresh.Index, old.Index);
  EXPECT_TRUE(filter.Contains(fresh));
  EXPECT_FALSE(filter.Contains(old));
}

// --- Held-back changes during a pass ----------------------------------------

TEST(FilterPass, ComponentDataChangesAtOnceButMembershipWaitsForTheEnd) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{}, Exclude<C>{});
  Entity e = world.NewEntity();
  world.Get<A>(e);
  std::vector<Entity> added;
  int passes = 0;
  // The lock lasts as long as the loop does. Component data written in the body is readable at
  // once, while the new entity is neither contained nor counted until the loop is over.
  for (Entity x : filter) {
    ++passes;
    EXPECT_TRUE(filter.IsLocked());
    world.Get<A>(x).Value = 5;
    EXPECT_EQ(world.Get<A>(x).Value, 5);
    Entity n = world.NewEntity();
    world.Get<A>(n);
    added.push_back(n);
    EXPECT_FALSE(filter.Contains(n));
    EXPECT_EQ(filter.Count(), 1u);
  }
  EXPECT_EQ(passes, 1);
  EXPECT_FALSE(filter.IsLocked());
  // The original member plus the one newcomer from the single visit.
  EXPECT_EQ(filter.Count(), 2u);
  EXPECT_TRUE(filter.Contains(added[0]));
}

TEST(FilterPass, EntitiesAddedDuringThePassAreNotVisitedInIt) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  for (int i = 0; i < 3; ++i)
    world.Get<A>(world.NewEntity());
  std::vector<Entity> visited;
  for (Entity e : filter) {
    visited.push_back(e);
    // Two newcomers per member: one fresh, one gaining the type.
    world.Get<A>(world.NewEntity());
    // This one exists with another component before it gains the type, unlike the newcomer above.
    // With two per visit the total is 3 + 3 * 2 = 9, and none of the six is visited in this pass.
    Entity gains = world.NewEntity();
    world.Get<B>(gains);
    world.Get<A>(gains);
  }
  EXPECT_EQ(visited.size(), 3u);
  EXPECT_EQ(filter.Count(), 9u);
  EXPECT_EQ(Visit(filter).size(), 9u);
}

using testing::LossCase;

class FilterPassLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(FilterPassLoss, LaterMemberThatLostARequiredComponentIsNeverHandedToTheBody) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  std::vector<Entity> members;
  for (int i = 0; i < 4; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e).Value = i + 1;
    world.Get<B>(e).Value = i + 1;
    world.Get<C>(e);  // keeps the entity alive when it loses A and B
    members.push_back(e);
  }
  // Read before the pass under test, so that the trigger, order[0], is known to come before the
  // victim, order[2].
  const std::vector<Entity> order = Visit(filter);
  ASSERT_EQ(order.size(), 4u);
  const Entity victim = order[2];

  std::vector<Entity> visited;
  for (Entity e : filter) {
    // Every entity handed over still holds both components.
    ASSERT_TRUE(world.Has<A>(e));
    ASSERT_TRUE(world.Has<B>(e));
    // Real values start at 1. A 0 would reveal a component created by the Get in this very line or
    // one that was reset.
    EXPECT_NE(world.Get<A>(e).Value, 0);
    visited.push_back(e);
    if (e == order[0]) GetParam().Lose(world, victim);
  }
  // When the case reuses the index, the new entity holds both types at the victim's old index. It
  // must not be visited in the victim's place, and the exact list shows that.
  EXPECT_EQ(visited, (std::vector<Entity>{order[0], order[1], order[3]}));
  EXPECT_FALSE(filter.Contains(victim));
}

TEST_P(FilterPassLoss, CurrentMemberLosingItsComponentDoesNotDisturbThePass) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  std::vector<Entity> members;
  for (int i = 0; i < 5; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e).Value = 1;
    world.Get<B>(e).Value = 1;
    world.Get<C>(e);
    members.push_back(e);
  }
  std::vector<Entity> visited;
  for (Entity e : filter) {
    ASSERT_TRUE(world.Has<A>(e) && world.Has<B>(e));
    visited.push_back(e);
    // Nothing in the body uses the entity after this call, since two of the cases destroy it. The
    // third component keeps it alive in the other two.
    GetParam().Lose(world, e);
  }
  // The visiting order is not under test here, so the handles are sorted by index to match
  // members, which is in creation order.
  std::sort(visited.begin(), visited.end(),
            [](const Entity& x, const Entity& y) { return x.Index < y.Index; });
  EXPECT_EQ(visited, members);
  // In the reuse case another entity now occupies the same index and is a member, so this holds
  // only because the old handle has an outdated generation.
  for (Entity e : members)
    EXPECT_FALSE(filter.Contains(e));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterPassLoss, ::testing::ValuesIn(testing::WaysToLose<A, B>()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FilterPass, DelAllOfAnIncludedTypeEndsThePassForEveryoneLeft) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  for (int i = 0; i < 4; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e);
    world.Get<B>(e);
    world.Get<C>(e);
  }
  int visited = 0;
  for (Entity e : filter) {
    ASSERT_TRUE(world.Has<B>(e));
    ++visited;
    // The first visit strips B from all four entities, so the other three no longer qualify when
    // their turns come and are skipped. A and C remain, so no entity ends and the world still
    // counts four.
    world.DelAll<B>();
  }
  EXPECT_EQ(visited, 1);
  EXPECT_TRUE(filter.Empty());
  EXPECT_EQ(world.EntityCount(), 4u);
}

TEST(FilterPass, ReusedIndexDuringThePassJoinsAfterIt) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  Entity first = world.NewEntity();
  world.Get<A>(first);
  Entity second = world.NewEntity();
  world.Get<A>(second);
  Entity reuse;
  for (Entity e : filter) {
    if (e == first) {
      world.Destroy(second);
      reuse = world.NewEntity();
      world.Get<A>(reuse);
      // The filter now has one removal and one addition waiting for the same index. When the pass
      // ends, both must be applied to the right handle: second leaves, reuse joins, and the count
      // is 2.
      ASSERT_EQ(reuse.Index, second.Index);
    }
  }
  EXPECT_TRUE(filter.Contains(reuse));
  EXPECT_FALSE(filter.Contains(second));
  EXPECT_EQ(Visit(filter).size(), 2u);
}

TEST(FilterPass, MemberThatGainsAnExcludedTypeStaysForThisPassAndLeavesAfter) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{}, Exclude<C>{});
  Entity first = world.NewEntity();
  world.Get<A>(first);
  Entity second = world.NewEntity();
  world.Get<A>(second);
  std::vector<Entity> visited;
  for (Entity e : filter) {
    visited.push_back(e);
    // Gives the excluded type to whichever of the two has not been visited yet, so the test does
    // not depend on the visiting order. Unlike the loss of an included type, this does not cause
    // the member to be skipped.
    if (visited.size() == 1) world.Get<C>(visited[0] == first ? second : first);
  }
  EXPECT_EQ(visited.size(), 2u);
  EXPECT_EQ(filter.Count(), 1u);
}

TEST(FilterPass, EntityThatLosesAndRegainsBeforeItsTurnIsVisited) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  Entity first = world.NewEntity();
  world.Get<A>(first);
  world.Get<B>(first);
  Entity second = world.NewEntity();
  world.Get<A>(second);
  world.Get<B>(second);
  const std::vector<Entity> order = Visit(filter);
  std::vector<Entity> visited;
  for (Entity e : filter) {
    visited.push_back(e);
    if (e == order[0]) {
      // The other component keeps the entity alive between these two lines, so the handle stays
      // valid. By its turn it holds A again, and what counts is what it holds then, not what
      // happened in between.
      world.Del<A>(order[1]);
      world.Get<A>(order[1]).Value = 3;
    }
  }
  EXPECT_EQ(visited, order);
  EXPECT_EQ(world.Get<A>(order[1]).Value, 3);
  // The removal and the addition held back for the same entity must leave it in the filter once,
  // not twice and not missing.
  EXPECT_EQ(filter.Count(), 2u);
}

TEST(FilterPass, NestedPassesOfTheSameFilterHoldChangesUntilTheOuterEnds) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  for (int i = 0; i < 4; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e);
    world.Get<B>(e);
  }
  const std::vector<Entity> order = Visit(filter);
  std::vector<Entity> outer;
  std::vector<std::vector<Entity>> inner;
  Entity newcomer;
  for (Entity e : filter) {
    outer.push_back(e);
    inner.emplace_back();
    // Opens a second pass on a filter that is already locked, so the end of this loop must not
    // release the lock of the outer one.
    for (Entity x : filter) {
      ASSERT_TRUE(world.Has<A>(x));
      inner.back().push_back(x);
      // Within the first inner pass: the third member loses A once the inner
      // pass has reached the second, and a newcomer arrives.
      if (outer.size() == 1 && x == order[1]) {
        // From here on the third member is skipped in both passes, though it is still in the
        // held-back list. B keeps it alive, so the handle remains usable for the last check.
        world.Del<A>(order[2]);
        newcomer = world.NewEntity();
        world.Get<A>(newcomer);
      }
    }
    EXPECT_TRUE(filter.IsLocked());
    EXPECT_EQ(filter.Count(), 4u);  // still held back by the outer pass
  }
  EXPECT_EQ(outer, (std::vector<Entity>{order[0], order[1], order[3]}));
  // One inner pass for each entity the outer pass hands over, and the outer one skips the third
  // member.
  ASSERT_EQ(inner.size(), 3u);
  const std::vector<Entity> withoutThird{order[0], order[1], order[3]};
  for (const auto& pass : inner)
    EXPECT_EQ(pass, withoutThird);
  EXPECT_FALSE(filter.IsLocked());
  // One member left and one joined, so the count is 4 both before and after the changes are
  // applied. The two Contains checks tell the states apart.
  EXPECT_EQ(filter.Count(), 4u);
  EXPECT_TRUE(filter.Contains(newcomer));
  EXPECT_FALSE(filter.Contains(order[2]));
}

TEST(FilterPass, PassEndedEarlyStillAppliesHeldBackChanges) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  for (int i = 0; i < 3; ++i)
    world.Get<A>(world.NewEntity());
  for (Entity e : filter) {
    world.Del<A>(e);
    // Leaving the loop early destroys its iterators just as a normal end does, and that has to
    // unlock the filter and apply the deletion: 3 - 1 = 2.
    break;
  }
  EXPECT_FALSE(filter.IsLocked());
  EXPECT_EQ(filter.Count(), 2u);
}

TEST(FilterPass, OtherFiltersChangeAtOnceDuringAPass) {
  World world;
  Filter& iterated = world.GetFilter(Include<A>{});
  Filter& watched = world.GetFilter(Include<B>{});
  Entity e = world.NewEntity();
  world.Get<A>(e);
  for (Entity x : iterated) {
    world.Get<B>(x);
    // The lock belongs to one filter. The other one is not being walked, so it takes in the entity
    // straight away, even inside the loop.
    EXPECT_TRUE(watched.Contains(x));
  }
}

// --- Deterministic order ----------------------------------------------------

// A fixed, seeded history of creations, additions, deletions and
// destructions, some of them made during passes.
void PlayHistory(World& world, uint32_t seed) {
  uint32_t state = seed;
  auto next = [&state](uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  std::vector<Entity> known;
  // Requested before the history starts, so it follows each change as it happens and is itself the
  // filter walked in case 8.
  Filter& ab = world.GetFilter(Include<A, B>{});
  for (int step = 0; step < 3000; ++step) {
    uint32_t op = next(11);
    // Three of the eleven draws create an entity, and so does any draw while none is known yet.
    // Dead handles stay in known and are skipped further down.
    if (op < 3 || known.empty()) {
      Entity e = world.NewEntity();
      world.Get<A>(e).Value = static_cast<int>(step);
      known.push_back(e);
      continue;
    }
    Entity e = known[next(static_cast<uint32_t>(known.size()))];
    if (!e.IsAlive()) continue;
    switch (op) {
      case 3:
      case 9:
        world.Get<B>(e);
        break;
      case 4:
        world.Get<C>(e);
        break;
      case 5:
        world.Del<A>(e);
        break;
      case 6:
        world.Del<B>(e);
        break;
      case 7:
        world.Destroy(e);
        break;
      case 8:
        // Each visited member uses two draws, and the draws decide who loses B. If two worlds
        // differed in the order or number of members here, all later steps would drift apart,
        // which makes the final comparison sensitive.
        for (Entity x : ab) {
          if (next(16) == 0) world.Del<B>(x);
          // The new entity holds B without A, so it does not join the filter being walked. It is
          // not put in known either, so later steps do not pick it, but it still takes up an index
          // and a place in the pool.
          if (next(8) == 0) world.Get<B>(world.NewEntity());
        }
        break;
      default:
        if (next(4) == 0) world.DelAll<C>();
        break;
    }
  }
}

// Reduces handles to index and generation, so lists taken from two different worlds can be
// compared by number alone.
std::vector<std::pair<uint32_t, uint32_t>> Order(Filter& filter) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (Entity e : filter)
    out.emplace_back(e.Index, e.Generation);
  return out;
}

TEST(FilterOrder, SameHistoryGivesTheSameOrderInTwoWorlds) {
  // Handles, generations included, depend on nothing but the world's own
  // history: not on other worlds, nor on what once stood at its address.
  alignas(World) unsigned char storage[sizeof(World)];
  World* earlier = new (storage) World();
  // A different seed leaves a different past at this address. If the next world built here picked
  // up anything from it, its handles would not match those of the world on the stack.
  PlayHistory(*earlier, 777);
  earlier->~World();
  World* one = new (storage) World();
  World two;
  PlayHistory(*one, 12345);
  PlayHistory(two, 12345);
  const auto ab = Order(one->GetFilter(Include<A, B>{}));
  // Makes sure the equality checks compare real lists and not two empty ones.
  EXPECT_GT(ab.size(), 10u);
  EXPECT_EQ(ab, Order(two.GetFilter(Include<A, B>{})));
  // This filter and the one for B alone are first requested after the history, so their order
  // comes from filling them with existing entities. It can agree only if the state left behind
  // agrees too.
  EXPECT_EQ(Order(one->GetFilter(Include<A>{}, Exclude<C>{})),
            Order(two.GetFilter(Include<A>{}, Exclude<C>{})));
  EXPECT_EQ(Order(one->GetFilter(Include<B>{})), Order(two.GetFilter(Include<B>{})));
  EXPECT_EQ(one->Pool<A>().Owners(), two.Pool<A>().Owners());
  // A new entity gets the same index and generation in both.
  Entity nextOne = one->NewEntity();
  // Compares the bookkeeping of free indices as well, which the filters do not show.
  Entity nextTwo = two.NewEntity();
  EXPECT_EQ(nextOne.Index, nextTwo.Index);
  EXPECT_EQ(nextOne.Generation, nextTwo.Generation);
  // The world was built in raw storage, so its destructor has to be called by hand. The checks
  // above are of the kind that do not return on failure, so this line is still reached.
  one->~World();
}

TEST(FilterOrder, OrderIsTheHistoryNotTheIndices) {
  // Members are listed in the order they joined (with swap removal), so the
  // same entities joining in another order are listed in another order.
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  Entity x = world.NewEntity();
  Entity y = world.NewEntity();
  // x has the lower index but gets A last, so an order by index would give x, y and fail.
  world.Get<B>(x);
  world.Get<A>(y);
  world.Get<A>(x);
  EXPECT_EQ(Visit(filter), (std::vector<Entity>{y, x}));
}

// --- Against a model --------------------------------------------------------

// Random operations, checked after each one against a plain model of which
// entity holds what.
TEST(FilterModel, MembershipAndDataMatchAPlainModel) {
  struct Slot {
    Entity Handle;
    // True from the start although nothing is held yet, matching the rule that a new entity lives
    // without components.
    bool Alive = true;
    int Values[3] = {0, 0, 0};
    bool Holds[3] = {false, false, false};
    int Count() const { return Holds[0] + Holds[1] + Holds[2]; }
  };
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    World world;
    // The position in this array is the filter number that wants and holdsIncludes switch on, so
    // all three have to change together.
    Filter* filters[] = {
        &world.GetFilter(Include<A>{}),
        &world.GetFilter(Include<A, B>{}),
        &world.GetFilter(Include<A>{}, Exclude<C>{}),
        &world.GetFilter(Include<B, C>{}, Exclude<A>{}),
    };
    auto wants = [](int f, const Slot& s) {
      switch (f) {
        case 0:
          return s.Holds[0];
        case 1:
          return s.Holds[0] && s.Holds[1];
        case 2:
          return s.Holds[0] && !s.Holds[2];
        default:
          return s.Holds[1] && s.Holds[2] && !s.Holds[0];
      }
    };
    // What a body may rely on: the included types, not yet the exclusions.
    auto holdsIncludes = [](int f, const Slot& s) {
      switch (f) {
        // Filters 0 and 2 differ in the exclusion alone, so they share an answer here. A member
        // that gains C during a pass of filter 2 may still be visited.
        case 0:
        case 2:
          return s.Holds[0];
        case 1:
          return s.Holds[0] && s.Holds[1];
        default:
          return s.Holds[1] && s.Holds[2];
      }
    };
    std::vector<Slot> slots;
    uint32_t state = seed;
    // Wraps like any unsigned value and uses the upper bits. Seed 1 first gives 22695478, shifted
    // 22163, so next(8) returns 3: a change to a random entity, which does nothing as there are no
    // slots yet.
    auto next = [&state](uint32_t bound) {
      state = state * 22695477u + 1u;
      return (state >> 10) % bound;
    };
    // Updates the model and the world together and returns a reference into the world's component,
    // so the caller can compare the old value and write the new one through it.
    auto get = [&](Slot& s, int type) -> int& {
      s.Holds[type] = true;
      switch (type) {
        case 0:
          return world.Get<A>(s.Handle).Value;
        case 1:
          return world.Get<B>(s.Handle).Value;
        default:
          return world.Get<C>(s.Handle).Value;
      }
    };
    auto del = [&](Slot& s, int type) {
      switch (type) {
        case 0:
          world.Del<A>(s.Handle);
          break;
        case 1:
          world.Del<B>(s.Handle);
          break;
        default:
          world.Del<C>(s.Handle);
          break;
      }
      // The previous state decides the outcome: an entity ends if this call took its last
      // component, but deleting a type from an entity that holds nothing leaves it alive.
      bool had = s.Holds[type];
      s.Holds[type] = false;
      if (had && s.Count() == 0) s.Alive = false;
    };
    auto holds = [&](Entity e, int type) {
      switch (type) {
        case 0:
          return world.Has<A>(e);
        case 1:
          return world.Has<B>(e);
        default:
          return world.Has<C>(e);
      }
    };
    // Draws once and gives null for a dead slot instead of trying again. The pointer is good until
    // slots next grows, so callers finish with it before adding a slot.
    auto randomLive = [&]() -> Slot* {
      if (slots.empty()) return nullptr;
      Slot& s = slots[next(static_cast<uint32_t>(slots.size()))];
      return s.Alive ? &s : nullptr;
    };
    auto mutate = [&](Slot& s) {
      int type = static_cast<int>(next(3));
      switch (next(4)) {
        case 0:
        case 1: {
          int& v = get(s, type);
          // A type just added must read 0 and one already held must read its last written value;
          // Values has the right number for both. A failure here leaves only this lambda, which is
          // why the step loop checks for fatal failures afterwards.
          ASSERT_EQ(v, s.Values[type]);
          // Written values run from 1 to 1000, so 0 is left to mean a fresh component.
          v = s.Values[type] = static_cast<int>(next(1000)) + 1;
          break;
        }
        case 2:
          del(s, type);
          s.Values[type] = 0;
          break;
        default:
          world.Destroy(s.Handle);
          // Keeps the old handle and resets everything else. The dead slot stays in the list, so
          // later steps go on checking that its handle is not revived when the index is reused.
          s = Slot{s.Handle, false};
          break;
      }
    };

    for (int step = 0; step < 600; ++step) {
      uint32_t op = next(8);
      if (op < 2) {
        slots.push_back(Slot{world.NewEntity()});
      } else if (op < 7) {
        if (Slot* s = randomLive()) mutate(*s);
      } else {
        // A pass over a random filter whose body changes random entities.
        int f = static_cast<int>(next(4));
        // The model's members at the start of the pass. Visited entities must come from this list,
        // without repeats. Missing ones are not an error, because the body may take away what they
        // need before their turn.
        std::vector<Entity> before;
        for (const Slot& s : slots) {
          if (s.Alive && wants(f, s)) before.push_back(s.Handle);
        }
        std::vector<Entity> visited;
        for (Entity e : *filters[f]) {
          auto it = std::find_if(slots.begin(), slots.end(),
                                 [&](const Slot& s) { return s.Handle == e; });
          ASSERT_NE(it, slots.end());
          ASSERT_TRUE(it->Alive);
          // The body only ever sees members that hold every included type.
          Slot seen;
          // Asks the world, not the model, what the entity holds at the moment it is handed over.
          for (int t = 0; t < 3; ++t)
            seen.Holds[t] = holds(e, t);
          ASSERT_TRUE(holdsIncludes(f, seen)) << "filter " << f;
          ASSERT_TRUE(Contains(before, e));
          ASSERT_FALSE(Contains(visited, e));
          visited.push_back(e);
          if (next(3) == 0) {
            if (Slot* s = randomLive()) mutate(*s);
          }
          // Comes after the change above, since growing slots would invalidate the pointer used
          // there. The newcomer holds nothing, but a later change in this same pass may give it
          // components, and it must still not be visited.
          if (next(6) == 0) slots.push_back(Slot{world.NewEntity()});
        }
      }
      // A failed assertion inside mutate does not leave the test by itself, so this stops the run
      // before more steps pile up on a broken state.
      if (::testing::Test::HasFatalFailure()) return;

      size_t alive = 0;
      for (const Slot& s : slots) {
        // Runs for dead slots too, then skips the rest for them. The seed and step in the message
        // are enough to replay the failing history.
        ASSERT_EQ(s.Handle.IsAlive(), s.Alive) << "seed " << seed << " step " << step;
        if (!s.Alive) continue;
        ++alive;
        for (int t = 0; t < 3; ++t)
          ASSERT_EQ(holds(s.Handle, t), s.Holds[t]);
        for (int f = 0; f < 4; ++f) {
          ASSERT_EQ(filters[f]->Contains(s.Handle), wants(f, s))
              << "seed " << seed << " step " << step << " filter " << f;
        }
      }
      ASSERT_EQ(world.EntityCount(), alive);
      for (int f = 0; f < 4; ++f) {
        size_t expected = 0;
        // Adds 1 for each live slot that qualifies. Contains was asked about live entities alone,
        // so the total is what exposes a leftover member that the model no longer has.
        for (const Slot& s : slots)
          expected += s.Alive && wants(f, s);
        ASSERT_EQ(filters[f]->Count(), expected);
      }
    }
  }
}

}  // namespace
}  // namespace bulwark
