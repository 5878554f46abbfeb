// Typed passes over a filter: the members and order of a range-for, and its
// rules for changes made while the pass runs.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ecs_test_support.h"
#include "platform/ecs/world.h"

namespace bulwark {
namespace {

using testing::AssertFailure;
using testing::ScopedThrowingAsserts;

// The three structs look alike but are distinct types, so each counts as its own component. A and
// B need the Value member because WaysToLose writes to it.
struct A {
  int Value;
};
struct B {
  int Value;
};
struct C {
  int Value;
};

// Copies the handles out and ends its pass before returning, so callers get a fixed reference
// order and a filter they can change freely.
std::vector<Entity> RangeFor(Filter& filter) {
  std::vector<Entity> seen;
  for (Entity e : filter)
    seen.push_back(e);
  return seen;
}

// Only the handles are kept. The component parameters are there to make Each fetch the types in T,
// so the same filter can be walked with different type lists and compared with RangeFor.
template <class... T>
std::vector<Entity> TypedPass(Filter& filter) {
  std::vector<Entity> seen;
  filter.Each<T...>([&](Entity e, const T&...) { seen.push_back(e); });
  return seen;
}

// Entities coming and going in a fixed pseudo-random history, so that member
// order is far from index order.
void Churn(World& world, uint32_t seed) {
  std::vector<Entity> live;
  uint32_t state = seed;
  // Unsigned arithmetic wraps, and the shift drops the low bits, which repeat quickly in this kind
  // of generator. Seed 7 first gives state 1025555898, shifted 4006077, so next(10) returns 7; as
  // live is still empty, that step creates an entity all the same.
  auto next = [&state](uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int step = 0; step < 2000; ++step) {
    uint32_t op = next(10);
    if (op < 4 || live.empty()) {
      Entity e = world.NewEntity();
      world.Get<A>(e).Value = step;
      if (next(2) == 0) world.Get<B>(e).Value = step;
      if (next(4) == 0) world.Get<C>(e);
      live.push_back(e);
      continue;
    }
    Entity& e = live[next(static_cast<uint32_t>(live.size()))];
    // Handles are not taken out of live when their entity ends, whether by Destroy or by losing
    // its last component, so a draw may hit a dead one and the step is skipped.
    if (!e.IsAlive()) continue;
    switch (op) {
      case 4:
        world.Destroy(e);
        break;
      case 5:
        world.Del<A>(e);
        break;
      case 6:
        world.Del<B>(e);
        break;
      case 7:
        world.Get<C>(e);
        break;
      case 8:
        world.Del<C>(e);
        break;
      default:
        world.Get<B>(e);
        break;
    }
  }
}

TEST(TypedPass, VisitsTheMembersOfARangeForInItsOrder) {
  World world;
  Filter& ab = world.GetFilter(Include<A, B>{});
  Filter& aNotC = world.GetFilter(Include<A>{}, Exclude<C>{});
  Churn(world, 7);
  Filter& bc = world.GetFilter(Include<B, C>{});  // filled after the history
  // Guards against a hollow pass: without enough members the list comparisons below could succeed
  // on empty or trivial lists.
  ASSERT_GT(ab.Count(), 20u);
  ASSERT_GT(bc.Count(), 5u);
  EXPECT_EQ((TypedPass<A, B>(ab)), RangeFor(ab));
  // Asking for fewer types than the filter includes must not widen or reorder the pass. The last
  // check asks for its types in the reverse of the include order for the same reason.
  EXPECT_EQ(TypedPass<B>(ab), RangeFor(ab));
  EXPECT_EQ(TypedPass<A>(aNotC), RangeFor(aNotC));
  EXPECT_EQ((TypedPass<C, B>(bc)), RangeFor(bc));
}

TEST(TypedPass, HandsTheBodyTheEntitysOwnComponents) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  for (int i = 1; i <= 5; ++i) {
    Entity e = world.NewEntity();
    world.Get<B>(e).Value = i;
    world.Get<A>(e).Value = 10 * i;
  }
  // Written through a pass without the handle, read back through one.
  filter.Each<A, const B>([](A& a, const B& b) { a.Value += b.Value; });
  int visits = 0;
  filter.Each<const A>([&](Entity e, const A& a) {
    ++visits;
    EXPECT_EQ(&a, &world.Get<A>(e));
    EXPECT_EQ(a.Value, 11 * world.Get<B>(e).Value);
  });
  EXPECT_EQ(visits, 5);
}

TEST(TypedPass, LocksTheFilterAndHoldsNewcomersBackUntilItEnds) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  for (int i = 0; i < 3; ++i)
    world.Get<A>(world.NewEntity());
  int visits = 0;
  filter.Each<A>([&](A&) {
    ++visits;
    EXPECT_TRUE(filter.IsLocked());
    // Each of the three visits creates one new member. They stay out of the count during the pass
    // and join when it ends, giving 3 + 3 = 6.
    world.Get<A>(world.NewEntity());
    EXPECT_EQ(filter.Count(), 3u);
  });
  EXPECT_EQ(visits, 3);
  EXPECT_FALSE(filter.IsLocked());
  EXPECT_EQ(filter.Count(), 6u);
}

using testing::LossCase;

class TypedPassLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(TypedPassLoss, LaterMemberThatLostARequiredComponentIsNeverHandedToTheBody) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  for (int i = 0; i < 4; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e).Value = i + 1;
    world.Get<B>(e).Value = i + 1;
    world.Get<C>(e);  // keeps the entity alive when it loses A and B
  }
  // The loss must hit a member whose turn is still to come, so the order is read first: order[0]
  // triggers it and order[2] is the victim.
  const std::vector<Entity> order = RangeFor(filter);
  ASSERT_EQ(order.size(), 4u);
  const Entity victim = order[2];

  std::vector<Entity> visited;
  // The pass asks for one included type only; losing the other still counts.
  filter.Each<A>([&](Entity e, A& a) {
    ASSERT_TRUE(world.Has<A>(e));
    ASSERT_TRUE(world.Has<B>(e));
    // Values start at 1, so a 0 would mean the body was handed an empty component instead of the
    // member's own.
    EXPECT_NE(a.Value, 0);
    visited.push_back(e);
    if (e == order[0]) GetParam().Lose(world, victim);
  });
  EXPECT_EQ(visited, (std::vector<Entity>{order[0], order[1], order[3]}));
  EXPECT_FALSE(filter.Contains(victim));
}

INSTANTIATE_TEST_SUITE_P(Table, TypedPassLoss, ::testing::ValuesIn(testing::WaysToLose<A, B>()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TypedPass, CurrentMemberMayLoseItsComponentsAndTheRestAreStillVisited) {
  World world;
  Filter& filter = world.GetFilter(Include<A, B>{});
  for (int i = 0; i < 5; ++i) {
    Entity e = world.NewEntity();
    world.Get<A>(e);
    world.Get<B>(e);
  }
  int visits = 0;
  filter.Each<A, B>([&](Entity e, A&, B&) {
    ++visits;
    // The references and the entity are gone after this call, so the body touches neither again.
    // All five visits still happen because the member list is not rearranged during the pass.
    world.Destroy(e);
  });
  EXPECT_EQ(visits, 5);
  EXPECT_TRUE(filter.Empty());
  EXPECT_EQ(world.EntityCount(), 0u);
}

TEST(TypedPass, BodyThatThrowsLeavesTheFilterUnlockedWithItsChangesApplied) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{});
  Entity first = world.NewEntity();
  world.Get<A>(first);
  Entity second = world.NewEntity();
  world.Get<A>(second);
  // The first visit deletes and then throws, so the pass ends by stack unwinding. The lock must be
  // released and the held-back removal applied on that path too.
  EXPECT_THROW(filter.Each<A>([&](Entity e, A&) {
    world.Del<A>(e);
    throw std::runtime_error("body failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(filter.IsLocked());
  EXPECT_EQ(filter.Count(), 1u);
  EXPECT_FALSE(filter.Contains(first));
  EXPECT_TRUE(filter.Contains(second));
}

TEST(TypedPass, AskingForATypeTheFilterDoesNotIncludeFailsLoudly) {
  World world;
  Filter& filter = world.GetFilter(Include<A>{}, Exclude<C>{});
  Entity e = world.NewEntity();
  world.Get<A>(e);
  world.Get<B>(e);
  // Has to be in place before the calls below, since the default handler would end the process
  // instead of throwing.
  ScopedThrowingAsserts throwing;
  int visits = 0;
  // The entity does hold B, yet the call is refused: what counts is the filter's include list, not
  // what its members happen to have. The extra parentheses keep the commas from splitting the
  // macro argument.
  EXPECT_THROW((filter.Each<A, B>([&](A&, B&) { ++visits; })), AssertFailure);
  EXPECT_THROW(filter.Each<C>([&](C&) { ++visits; }), AssertFailure);
  EXPECT_EQ(visits, 0);
  EXPECT_FALSE(filter.IsLocked());
}

}  // namespace
}  // namespace bulwark
