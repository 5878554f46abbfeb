// The countdown of every timer component: when it is ticked, when it is
// removed, and in which order the timer types are processed.
#include "frame/timer_tick_system.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/entity_destroy_system.h"
#include "frame/simple_timer.h"
#include "frame/timers.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"
#include "recording_view.h"

namespace bulwark {
namespace {

constexpr float kStep = Time::FixedStep;

// Keeps an entity alive after its timer goes, so tests look at the component only.
struct KeepAlive {};

// How a test starts and reaches the countdown of each kind of timer component.
template <class T>
struct TimerAccess {
  static SimpleTimer& Of(T& component) { return component.Timer; }
  static void Start(World& world, Entity e, float seconds) {
    world.Replace(e, MakeTimer<T>(seconds));
  }
};

template <>
struct TimerAccess<SimpleTimer> {
  static SimpleTimer& Of(SimpleTimer& timer) { return timer; }
  static void Start(World& world, Entity e, float seconds) {
    world.Replace(e, SimpleTimer(seconds));
  }
};

template <BuffType Kind>
struct TimerAccess<BuffComponent<Kind>> {
  static SimpleTimer& Of(BuffComponent<Kind>& component) { return component.Buff.Timer; }
  static void Start(World& world, Entity e, float seconds) {
    world.Get<BuffComponent<Kind>>(e).Initialize(seconds, 25.0f, 0.0f);
  }
};

// A system that does something once, at a chosen place in a group.
class OnFirstRun : public ISystem {
 public:
  explicit OnFirstRun(std::function<void()> action) : _action(std::move(action)) {}
  void Run() override {
    if (_action) _action();
    _action = nullptr;
  }

 private:
  std::function<void()> _action;
};

class TimerTickTest : public ::testing::Test {
 protected:
  TimerTickTest() {
    time.DeltaTime = kStep;
    time.InFixedStep = true;
  }

  Entity NewEntity() {
    Entity e = world.NewEntity();
    world.Get<KeepAlive>(e);
    return e;
  }

  World world;
  Time time;
  TimerTickSystem system{world, time};
};

// --- The countdown rule, shared by every timer type except the death timer ----

template <class T>
class CountdownTest : public TimerTickTest {
 protected:
  using Access = TimerAccess<T>;

  Entity NewWithTimer(float seconds) {
    Entity e = NewEntity();
    Access::Start(world, e, seconds);
    return e;
  }
  bool Present(Entity e) { return world.Has<T>(e); }
  SimpleTimer& Timer(Entity e) { return Access::Of(*world.TryGet<T>(e)); }
};

// Plain timers, the bare countdown component and timed buffs all follow the
// same rule; the buffs here are not permanent.
using CountedTimerTypes =
    ::testing::Types<AttackCooldownTimer, Stunned, Slowed, AlternativeFire, AbilityCooldownTimer,
                     RecoveryTimer, PubIncomeTimer, SimpleTimer, AttackSpeedBuff, AttackDamageBuff,
                     GoldIncomeBuff, ExperienceIncomeBuff>;
TYPED_TEST_SUITE(CountdownTest, CountedTimerTypes);

TYPED_TEST(CountdownTest, ZeroLengthIsTickedOnceThenRemoved) {
  Entity e = this->NewWithTimer(0.0f);

  this->system.Run();
  ASSERT_TRUE(this->Present(e));
  EXPECT_EQ(this->Timer(e).RemainSec(), -kStep);

  this->system.Run();
  EXPECT_FALSE(this->Present(e));
  EXPECT_TRUE(e.IsAlive());
}

TYPED_TEST(CountdownTest, LandingExactlyOnZeroIsTickedOnceMore) {
  // Quarter steps keep every value exact in float.
  this->time.DeltaTime = 0.25f;
  Entity e = this->NewWithTimer(0.5f);

  const std::array<float, 3> remainAfterStep = {0.25f, 0.0f, -0.25f};
  for (float expected : remainAfterStep) {
    this->system.Run();
    ASSERT_TRUE(this->Present(e)) << "removed before its remain reached " << expected;
    EXPECT_EQ(this->Timer(e).RemainSec(), expected);
  }
  this->system.Run();
  EXPECT_FALSE(this->Present(e));
}

TYPED_TEST(CountdownTest, SpeedUpPastTheRemainingTimeRemovesOnTheNextRun) {
  Entity hurried = this->NewWithTimer(1.0f);
  Entity steady = this->NewWithTimer(1.0f);
  this->system.Run();

  this->Timer(hurried).SpeedUp(2.0f);
  this->system.Run();

  EXPECT_FALSE(this->Present(hurried));
  ASSERT_TRUE(this->Present(steady));
  EXPECT_EQ(this->Timer(steady).RemainSec(), 1.0f - kStep - kStep);
}

TYPED_TEST(CountdownTest, CopiesShareOneCountdown) {
  Entity e = this->NewWithTimer(1.0f);
  TypeParam copy = this->world.template Get<TypeParam>(e);

  this->system.Run();
  EXPECT_EQ(TimerAccess<TypeParam>::Of(copy).RemainSec(), 1.0f - kStep);

  // Shortening through the copy shortens the entity's timer.
  TimerAccess<TypeParam>::Of(copy).SpeedUp(5.0f);
  EXPECT_TRUE(this->Timer(e).IsCompleted());
  this->system.Run();
  EXPECT_FALSE(this->Present(e));
}

TYPED_TEST(CountdownTest, TimerAddedAfterTheTickIsFirstLookedAtOnTheNextStep) {
  Entity e = this->NewEntity();
  SystemGroup group(this->world, "idle");
  group.AddShared(this->system);
  group.template Add<OnFirstRun>([&] { TimerAccess<TypeParam>::Start(this->world, e, 0.0f); });
  group.Init();

  group.Run();
  ASSERT_TRUE(this->Present(e));
  EXPECT_EQ(this->Timer(e).RemainSec(), 0.0f);

  group.Run();
  ASSERT_TRUE(this->Present(e));
  EXPECT_EQ(this->Timer(e).RemainSec(), -kStep);

  group.Run();
  EXPECT_FALSE(this->Present(e));
}

TYPED_TEST(CountdownTest, EveryTimerIsVisitedOncePerStepWhileOthersAreRemoved) {
  // Completing timers are spread among running ones, and some entities end
  // with their timer, so removals happen all through the iteration.
  struct Tracked {
    Entity Id;
    bool Completes;
  };
  std::vector<Tracked> tracked;
  for (int i = 0; i < 60; ++i) {
    bool completes = i % 3 != 1;
    Entity e = this->world.NewEntity();
    if (i % 2 == 0) this->world.template Get<KeepAlive>(e);
    TimerAccess<TypeParam>::Start(this->world, e, completes ? 0.0f : 1.0f);
    tracked.push_back({e, completes});
  }

  float running = 1.0f;
  for (int step = 1; step <= 3; ++step) {
    this->system.Run();
    running -= kStep;
    for (const Tracked& t : tracked) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", entity " << t.Id.Index);
      if (t.Completes && step > 1) {
        EXPECT_FALSE(this->Present(t.Id));
        continue;
      }
      ASSERT_TRUE(this->Present(t.Id));
      EXPECT_EQ(this->Timer(t.Id).RemainSec(), t.Completes ? -kStep : running);
    }
  }
}

// --- Buffs -------------------------------------------------------------------

template <class T>
class PermanentBuffTest : public TimerTickTest {};

using TickedBuffTypes =
    ::testing::Types<AttackSpeedBuff, AttackDamageBuff, GoldIncomeBuff, ExperienceIncomeBuff>;
TYPED_TEST_SUITE(PermanentBuffTest, TickedBuffTypes);

TYPED_TEST(PermanentBuffTest, NegativeLengthIsNeverCountedDownNorRemoved) {
  Entity e = this->NewEntity();
  this->world.template Get<TypeParam>(e).Initialize(-1.0f, 25.0f, 0.0f);

  // Its countdown reads as run out from the start; only the flag keeps it.
  for (int step = 0; step < 600; ++step)
    this->system.Run();

  ASSERT_TRUE(this->world.template Has<TypeParam>(e));
  const Buff& buff = this->world.template Get<TypeParam>(e).Buff;
  EXPECT_TRUE(buff.Permanent);
  EXPECT_EQ(buff.Timer.RemainSec(), -1.0f);
  EXPECT_EQ(buff.Percent, 25.0f);
}

template <class T>
class TimedBuffTest : public TimerTickTest {};
TYPED_TEST_SUITE(TimedBuffTest, TickedBuffTypes);

TYPED_TEST(TimedBuffTest, ARunOutBuffEndsItsEntity) {
  // A buff entity as the buff spells make it: the buff and the group it is for, nothing else.
  Entity buff = this->world.NewEntity();
  this->world.template Get<TypeParam>(buff).Initialize(0.5f, 25.0f, 0.0f);
  this->world.template Get<BuffTargetComponent>(buff).Target = BuffTarget::Heroes;
  const size_t before = this->world.EntityCount();

  for (int step = 0; step < 60; ++step)
    this->system.Run();

  EXPECT_FALSE(buff.IsAlive());
  EXPECT_EQ(this->world.EntityCount(), before - 1);
}

TYPED_TEST(TimedBuffTest, ARunOutBuffLeavesTheGroupOfAnEntityThatCarriesMore) {
  // A tower names its group as well; losing a buff must not take that from it.
  Entity tower = this->NewEntity();
  this->world.template Get<TypeParam>(tower).Initialize(0.5f, 25.0f, 0.0f);
  this->world.template Get<BuffTargetComponent>(tower).Target = BuffTarget::StaticTowers;

  for (int step = 0; step < 60; ++step)
    this->system.Run();

  ASSERT_TRUE(tower.IsAlive());
  EXPECT_FALSE(this->world.template Has<TypeParam>(tower));
  EXPECT_TRUE(this->world.template Has<BuffTargetComponent>(tower));
}

// --- The death timer ---------------------------------------------------------

TEST_F(TimerTickTest, DeathTimerRunningIsTickedWithoutRequest) {
  Entity e = NewEntity();
  world.Replace(e, MakeTimer<DeathTimer>(0.0f));

  system.Run();

  ASSERT_TRUE(world.Has<DeathTimer>(e));
  EXPECT_EQ(world.Get<DeathTimer>(e).Timer.RemainSec(), -kStep);
  EXPECT_FALSE(world.Has<IsDestroyEntityRequest>(e));
}

TEST_F(TimerTickTest, DeathTimerRunOutIsReplacedByDestroyRequest) {
  Entity e = NewEntity();
  world.Replace(e, MakeTimer<DeathTimer>(0.0f));
  system.Run();

  system.Run();

  EXPECT_FALSE(world.Has<DeathTimer>(e));
  EXPECT_TRUE(world.Has<IsDestroyEntityRequest>(e));
}

TEST_F(TimerTickTest, DeathTimerAsTheOnlyComponentStillLeavesTheRequest) {
  // A spent bullet may carry nothing else; the entity must not end before it
  // is marked.
  Entity e = world.NewEntity();
  world.Replace(e, MakeTimer<DeathTimer>(0.0f));
  system.Run();

  system.Run();

  ASSERT_TRUE(e.IsAlive());
  EXPECT_EQ(world.ComponentCount(e), 1u);
  EXPECT_TRUE(world.Has<IsDestroyEntityRequest>(e));
}

TEST_F(TimerTickTest, DeathTimerRunOutDestroysTheEntityInTheSameStepAfterItsView) {
  EntityDestroySystem destroy(world);
  Entity e = world.NewEntity();
  RecordingView view(world);
  view.AttachTo(e);
  world.Replace(e, MakeTimer<DeathTimer>(0.0f));

  system.Run();
  destroy.Run();
  ASSERT_TRUE(e.IsAlive());
  EXPECT_EQ(view.DestroyCalls, 0);

  system.Run();
  destroy.Run();
  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(view.DestroyCalls, 1);
  EXPECT_TRUE(view.AliveAtDestroy);
  EXPECT_TRUE(view.MarkedAtDestroy);
}

// --- Order of the timer types -----------------------------------------------

template <class... T>
struct TypeList {};

using TickOrder =
    TypeList<AttackCooldownTimer, Stunned, Slowed, AlternativeFire, AbilityCooldownTimer,
             RecoveryTimer, PubIncomeTimer, AttackSpeedBuff, AttackDamageBuff, GoldIncomeBuff,
             ExperienceIncomeBuff, DeathTimer, SimpleTimer>;
const std::vector<std::string> kTickOrderNames = {"AttackCooldownTimer",
                                                  "Stunned",
                                                  "Slowed",
                                                  "AlternativeFire",
                                                  "AbilityCooldownTimer",
                                                  "RecoveryTimer",
                                                  "PubIncomeTimer",
                                                  "AttackSpeedBuff",
                                                  "AttackDamageBuff",
                                                  "GoldIncomeBuff",
                                                  "ExperienceIncomeBuff",
                                                  "DeathTimer",
                                                  "SimpleTimer"};
constexpr int kDeathTimerPosition = 11;

template <class... T>
void ShareCountdown(World& world, Entity e, const SimpleTimer& shared, TypeList<T...>) {
  ((TimerAccess<T>::Of(world.Get<T>(e)) = shared), ...);
}

template <class... T>
std::vector<std::string> PresentTypes(World& world, Entity e, TypeList<T...>) {
  const std::vector<bool> present = {world.Has<T>(e)...};
  std::vector<std::string> names;
  for (size_t i = 0; i < present.size(); ++i) {
    if (present[i]) names.push_back(kTickOrderNames[i]);
  }
  return names;
}

// One countdown shared by a component of every type makes the order visible:
// each type ticks it in turn until it runs out, and every type processed after
// that point finds it complete and is removed. A countdown with room for k
// ticks thus keeps exactly the first k types.
class TickOrderTest : public TimerTickTest, public ::testing::WithParamInterface<int> {};

TEST_P(TickOrderTest, TypesAreProcessedInTheirFixedOrder) {
  const int ticks = GetParam();
  time.DeltaTime = 0.25f;
  Entity e = NewEntity();
  SimpleTimer shared(0.25f * static_cast<float>(ticks - 1));
  ShareCountdown(world, e, shared, TickOrder{});

  system.Run();

  const std::vector<std::string> expected(kTickOrderNames.begin(), kTickOrderNames.begin() + ticks);
  EXPECT_EQ(PresentTypes(world, e, TickOrder{}), expected);
  EXPECT_EQ(shared.RemainSec(), -0.25f);
  EXPECT_EQ(world.Has<IsDestroyEntityRequest>(e), ticks <= kDeathTimerPosition);
}

INSTANTIATE_TEST_SUITE_P(RoomForTicks, TickOrderTest, ::testing::Range(0, 14));

}  // namespace
}  // namespace bulwark
