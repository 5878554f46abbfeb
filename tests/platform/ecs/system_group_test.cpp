// System groups: hook order, one-frame event removal, destruction and shared systems.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs_test_support.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {
namespace {

using Log = std::vector<std::string>;

// Records every hook call and its own destruction.
class LoggingSystem : public ISystem {
 public:
  // The log is held by reference, so it must outlive the system. Several systems may share one
  // counter; with the default null pointer nothing is counted.
  LoggingSystem(Log& log, std::string name, int* destroyedCount = nullptr)
      : _log(log), _name(std::move(name)), _destroyedCount(destroyedCount) {}
  // Counting here, apart from the log, lets tests tell the Destroy hook from the actual end of the
  // object: either can happen without the other.
  ~LoggingSystem() override {
    if (_destroyedCount != nullptr) ++*_destroyedCount;
  }
  void PreInit() override { _log.push_back(_name + ".PreInit"); }
  void Init() override { _log.push_back(_name + ".Init"); }
  void Run() override { _log.push_back(_name + ".Run"); }
  void Destroy() override { _log.push_back(_name + ".Destroy"); }

 private:
  Log& _log;
  std::string _name;
  int* _destroyedCount;
};

// Init makes two passes over the systems, so a system's Init may rely on what any other set up in
// PreInit.
TEST(SystemGroup, InitRunsEveryPreInitBeforeAnyInitInOrder) {
  World world;
  Log log;
  SystemGroup group(world, "idle");
  group.Add<LoggingSystem>(log, "first");
  group.Add<LoggingSystem>(log, "second");
  group.Add<LoggingSystem>(log, "third");
  EXPECT_FALSE(group.IsInitialized());
  group.Init();
  EXPECT_TRUE(group.IsInitialized());
  EXPECT_EQ(log, (Log{"first.PreInit", "second.PreInit", "third.PreInit", "first.Init",
                      "second.Init", "third.Init"}));
}

TEST(SystemGroup, RunCallsSystemsInTheOrderTheyWereAdded) {
  World world;
  Log log;
  // Declared before the group so that it is destroyed after it: the group's destructor still calls
  // Destroy on shared members.
  LoggingSystem shared(log, "shared");
  SystemGroup group(world, "battle");
  group.Add<LoggingSystem>(log, "first");
  group.AddShared(shared);
  group.Add<LoggingSystem>(log, "last");
  group.Init();
  // Drops the PreInit and Init entries, leaving only the two Run passes to compare.
  log.clear();
  group.Run();
  group.Run();
  EXPECT_EQ(log,
            (Log{"first.Run", "shared.Run", "last.Run", "first.Run", "shared.Run", "last.Run"}));
  EXPECT_EQ(group.Systems().size(), 3u);
  EXPECT_EQ(group.Name(), "battle");
}

TEST(SystemGroup, AddReturnsTheBuiltSystemWithItsArguments) {
  World world;
  Log log;
  SystemGroup group(world, "meta");
  // Add passes its arguments on to the constructor and returns a reference to the very object the
  // group stores, which the address check below proves.
  LoggingSystem& built = group.Add<LoggingSystem>(log, "built");
  // A fatal check, because indexing an empty list on the next line would be undefined.
  ASSERT_EQ(group.Systems().size(), 1u);
  EXPECT_EQ(group.Systems()[0], &built);
  built.Run();
  EXPECT_EQ(log, Log{"built.Run"});
}

// --- One-frame events -------------------------------------------------------

struct RaisedEvent {
  int Value;
};
struct OtherEvent {};
struct Durable {
  int Value;
};

// Raises an event on a fresh entity and on a durable entity.
class RaiseSystem : public ISystem {
 public:
  RaiseSystem(World& world, Entity durable) : _world(world), _durable(durable) {}
  void Run() override {
    // Get adds the component when the entity lacks it. This entity holds nothing else, so it ends
    // when the event is removed.
    _world.Get<RaisedEvent>(_world.NewEntity()).Value = 1;
    // The durable entity also carries another component and so outlives its event. Together the
    // two events sum to 1 + 2 = 3.
    _world.Get<RaisedEvent>(_durable).Value = 2;
  }

 private:
  World& _world;
  Entity _durable;
};

// Sums the events it sees.
class ReadSystem : public ISystem {
 public:
  // The filter is fetched once and kept by reference; it follows later changes in the world, so
  // Run needs no new lookup.
  ReadSystem(World& world, std::vector<int>& seen)
      : _world(world), _events(world.GetFilter(Include<RaisedEvent>{})), _seen(seen) {}
  void Run() override {
    int sum = 0;
    for (Entity e : _events)
      sum += _world.Get<RaisedEvent>(e).Value;
    // A sum is stored even when no event matched, so each run leaves exactly one entry and 0 means
    // nothing was seen.
    _seen.push_back(sum);
  }

 private:
  World& _world;
  Filter& _events;
  std::vector<int>& _seen;
};

// The same reader sits before and after the raiser. In each run the first records 0 and the second
// 3; a first reader seeing 3 on the second run would mean events had leaked across runs.
TEST(SystemGroupOneFrame, EventsReachLaterSystemsAndAreGoneAfterTheLastRun) {
  World world;
  Entity durable = world.NewEntity();
  world.Get<Durable>(durable).Value = 7;
  std::vector<int> before;
  std::vector<int> after;
  SystemGroup group(world, "idle");
  group.Add<ReadSystem>(world, before);
  group.Add<RaiseSystem>(world, durable);
  group.Add<ReadSystem>(world, after);
  group.OneFrame<RaisedEvent>();
  group.Init();

  group.Run();
  EXPECT_EQ(before, std::vector<int>{0});  // raised after it ran
  EXPECT_EQ(after, std::vector<int>{3});
  EXPECT_TRUE(world.GetFilter(Include<RaisedEvent>{}).Empty());
  // The event entity ended with its only component; the durable one lives on.
  EXPECT_EQ(world.EntityCount(), 1u);
  EXPECT_TRUE(durable.IsAlive());
  EXPECT_EQ(world.Get<Durable>(durable).Value, 7);

  // The second run raises on the durable entity again, showing that removal leaves it able to take
  // the same event type anew.
  group.Run();
  EXPECT_EQ(before, (std::vector<int>{0, 0}));
  EXPECT_EQ(after, (std::vector<int>{3, 3}));
}

TEST(SystemGroupOneFrame, EventsRaisedOutsideTheGroupAreSeenOnItsNextRun) {
  World world;
  std::vector<int> seen;
  SystemGroup group(world, "meta");
  group.Add<ReadSystem>(world, seen);
  group.OneFrame<RaisedEvent>();
  group.Init();
  // Raised after Init but before Run, so the group must clear events at the end of a run and not
  // at its start. The first run reads 5 and then removes the event, which ends the entity; the
  // second reads 0.
  Entity tap = world.NewEntity();
  world.Get<RaisedEvent>(tap).Value = 5;
  group.Run();
  group.Run();
  EXPECT_EQ(seen, (std::vector<int>{5, 0}));
  EXPECT_FALSE(tap.IsAlive());
}

struct OneFrameOrderCase {
  const char* Name;
  bool RaisedFirst;  // RaisedEvent declared before OtherEvent
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const OneFrameOrderCase& c, std::ostream* os) { *os << c.Name; }
};

class SystemGroupOneFrameOrder : public ::testing::TestWithParam<OneFrameOrderCase> {};

// The order of removal shows in which freed index the next entity takes.
TEST_P(SystemGroupOneFrameOrder, TypesAreRemovedInTheOrderDeclared) {
  World world;
  SystemGroup group(world, "post");
  if (GetParam().RaisedFirst) {
    group.OneFrame<RaisedEvent>().OneFrame<OtherEvent>();
  } else {
    group.OneFrame<OtherEvent>().OneFrame<RaisedEvent>();
  }
  group.Init();
  Entity other = world.NewEntity();
  // Called only to attach the component. Each entity gets a single one, so removing that type
  // frees the entity's index.
  world.Get<OtherEvent>(other);
  Entity raised = world.NewEntity();
  world.Get<RaisedEvent>(raised);
  group.Run();
  EXPECT_EQ(world.EntityCount(), 0u);
  Entity next = world.NewEntity();
  // Relies on the index freed first being handed out first. With RaisedFirst the raised entity is
  // freed before the other, so the new one takes raised.Index; with the order swapped it takes
  // other.Index.
  EXPECT_EQ(next.Index, GetParam().RaisedFirst ? raised.Index : other.Index);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemGroupOneFrameOrder,
                         ::testing::Values(OneFrameOrderCase{"RaisedFirst", true},
                                           OneFrameOrderCase{"OtherFirst", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Destruction and ownership ----------------------------------------------

TEST(SystemGroupDestroy, RunsDestroyHooksOnceInOrderAndReleasesOwnedSystems) {
  World world;
  Log log;
  int ownedDestroyed = 0;
  // Held by pointer so the test can end the group's life while the log and counter are still there
  // to inspect.
  auto group = std::make_unique<SystemGroup>(world, "battle");
  group->Add<LoggingSystem>(log, "first", &ownedDestroyed);
  group->Add<LoggingSystem>(log, "second", &ownedDestroyed);
  group->Init();
  log.clear();

  group->Destroy();
  EXPECT_TRUE(group->IsDestroyed());
  EXPECT_EQ(log, (Log{"first.Destroy", "second.Destroy"}));
  EXPECT_EQ(ownedDestroyed, 2);
  EXPECT_TRUE(group->Systems().empty());

  // Neither a second Destroy nor the destructor after it may repeat the hooks or release a system
  // twice.
  group->Destroy();
  group.reset();
  EXPECT_EQ(log, (Log{"first.Destroy", "second.Destroy"}));
  EXPECT_EQ(ownedDestroyed, 2);
}

TEST(SystemGroupDestroy, DestructorRunsTheDestroyHooks) {
  World world;
  Log log;
  // The log and counter live outside the inner block, so they can be read once the group has gone.
  int destroyed = 0;
  {
    SystemGroup group(world, "battle");
    group.Add<LoggingSystem>(log, "only", &destroyed);
    group.Init();
    log.clear();
  }
  EXPECT_EQ(log, Log{"only.Destroy"});
  EXPECT_EQ(destroyed, 1);
}

// Destroy hooks are paired with Init: systems that were never initialised have nothing to undo,
// yet the group still owns and must free them.
TEST(SystemGroupDestroy, GroupNeverInitialisedSkipsDestroyHooksButReleasesItsSystems) {
  World world;
  Log log;
  int destroyed = 0;
  {
    SystemGroup group(world, "battle");
    group.Add<LoggingSystem>(log, "only", &destroyed);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(destroyed, 1);
}

TEST(SystemGroupDestroy, SharedSystemSurvivesTheGroupWhileOwnedOnesDoNot) {
  World world;
  Log log;
  int sharedDestroyed = 0;
  int ownedDestroyed = 0;
  auto shared = std::make_unique<LoggingSystem>(log, "shared", &sharedDestroyed);
  // This group stays alive through both battles and keeps pointing at the shared system, so a
  // battle group must not free it.
  SystemGroup idle(world, "idle");
  idle.AddShared(*shared);
  idle.Init();

  for (int battle = 0; battle < 2; ++battle) {
    // Also discards what the idle group's Init logged on the first pass, since the shared system
    // writes to the same log.
    log.clear();
    auto group = std::make_unique<SystemGroup>(world, "battle");
    group->Add<LoggingSystem>(log, "owned", &ownedDestroyed);
    group->AddShared(*shared);
    group->Init();
    group->Run();
    group.reset();
    // The shared system takes part in each group's hooks, as a member.
    EXPECT_EQ(log, (Log{"owned.PreInit", "shared.PreInit", "owned.Init", "shared.Init", "owned.Run",
                        "shared.Run", "owned.Destroy", "shared.Destroy"}));
    EXPECT_EQ(ownedDestroyed, battle + 1);
    EXPECT_EQ(sharedDestroyed, 0);
  }

  // Still usable by the group that remains.
  log.clear();
  idle.Run();
  EXPECT_EQ(log, Log{"shared.Run"});
  // Must come before shared.reset(): it runs the hook while the system exists and leaves the idle
  // group's own destructor nothing to call on it.
  idle.Destroy();
  EXPECT_EQ(sharedDestroyed, 0);
  shared.reset();
  EXPECT_EQ(sharedDestroyed, 1);
}

// A system built with a reference to an earlier one may use it while it is
// being destroyed.
class DependentSystem : public ISystem {
 public:
  DependentSystem(LoggingSystem& earlier, Log& log) : _earlier(earlier), _log(log) {}
  // Calling the earlier system here puts the release order in the log; if that system had gone
  // first, the reference would dangle.
  ~DependentSystem() override {
    _earlier.Run();  // must still be alive
    _log.push_back("dependent.gone");
  }

 private:
  LoggingSystem& _earlier;
  Log& _log;
};

// The group is never initialised, so no Destroy hooks mix into the log and only the release order
// shows.
TEST(SystemGroupDestroy, OwnedSystemsAreReleasedNewestFirst) {
  World world;
  Log log;
  {
    SystemGroup group(world, "battle");
    LoggingSystem& earlier = group.Add<LoggingSystem>(log, "earlier");
    group.Add<DependentSystem>(earlier, log);
  }
  EXPECT_EQ(log, (Log{"earlier.Run", "dependent.gone"}));
}

TEST(SystemGroupDestroy, RunningADestroyedGroupFailsLoudly) {
  World world;
  SystemGroup group(world, "battle");
  group.Init();
  group.Destroy();
  // While this is in scope a failed assert surfaces as an AssertFailure exception that
  // EXPECT_THROW can catch. It follows the valid calls, so only the two below are expected to
  // fail.
  testing::ScopedThrowingAsserts throwing;
  EXPECT_THROW(group.Run(), testing::AssertFailure);
  // Destruction is final: a destroyed group can't be brought back by initialising it again.
  EXPECT_THROW(group.Init(), testing::AssertFailure);
}

}  // namespace
}  // namespace bulwark
