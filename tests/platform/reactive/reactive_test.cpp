// Timers, next-step callbacks, routines and disposables driven by the frame loop.
#include "platform/reactive/reactive.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Disposable, RunsItsCallbackOnceAcrossCopies) {
  int calls = 0;
  Disposable d([&] { ++calls; });
  // Copies share one state, so disposing either marks both, and the callback runs for the first
  // Dispose alone.
  Disposable copy = d;
  EXPECT_FALSE(d.IsDisposed());
  copy.Dispose();
  d.Dispose();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(d.IsDisposed());
  EXPECT_TRUE(copy.IsDisposed());
}

TEST(Disposable, DefaultHandleIsHarmless) {
  Disposable d;
  d.Dispose();
  EXPECT_TRUE(d.IsDisposed());
}

TEST(DisposableGroup, DisposesEveryMemberAndLateComers) {
  std::vector<std::string> disposed;
  DisposableGroup group;
  group.Add(Disposable([&] { disposed.push_back("a"); }));
  group.Add(Disposable([&] { disposed.push_back("b"); }));
  group.Dispose();
  EXPECT_TRUE(group.IsDisposed());
  EXPECT_THAT(disposed, ElementsAre("a", "b"));
  // A disposed group disposes a newcomer inside Add, so work registered too late is still
  // cancelled. Members disposed earlier are not run again by the second Dispose.
  group.Add(Disposable([&] { disposed.push_back("late"); }));
  EXPECT_THAT(disposed, ElementsAre("a", "b", "late"));
  group.Dispose();
  EXPECT_EQ(disposed.size(), 3u);
}

TEST(DisposableGroup, ClearDisposesAndReopens) {
  int disposed = 0;
  DisposableGroup group;
  group.Add(Disposable([&] { ++disposed; }));
  // Clear disposes the members but leaves the group open, so a later Add keeps its member alive
  // until the next Clear or Dispose.
  group.Clear();
  EXPECT_EQ(disposed, 1);
  EXPECT_FALSE(group.IsDisposed());
  Disposable kept([&] { ++disposed; });
  group.Add(kept);
  EXPECT_FALSE(kept.IsDisposed());
  group.Dispose();
  EXPECT_EQ(disposed, 2);
}

TEST(DisposableGroup, MemberAddingToTheGroupWhileItIsDisposedIsDisposedToo) {
  DisposableGroup group;
  Disposable added([] {});
  // This Add happens while the group is walking its own members. The newcomer must neither upset
  // that walk nor stay behind undisposed.
  group.Add(Disposable([&] { group.Add(added); }));
  group.Dispose();
  EXPECT_TRUE(added.IsDisposed());
}

// A long-lived group (a hero's, gathering a timer per spell) must not grow with every member
// it ever held: what has ended by itself is let go of, and what may still be cancelled stays.
TEST(DisposableGroup, LetsGoOfMembersThatEndedByThemselves) {
  DisposableGroup group;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> tokenSeen = token;
  int cancelled = 0;
  Disposable pending([&] { ++cancelled; });
  group.Add(pending);
  for (int i = 0; i < 1000; ++i) {
    auto watched = std::make_shared<int>(i);
    // The second argument is an object whose lifetime stands for the member's: when its last
    // shared_ptr goes, the member has ended by itself. The handle must not keep it alive, or
    // nothing would ever end here.
    group.Add(Disposable([token] { (void)token; }, watched));
    // `watched` goes here, as a fired timer's item does.
  }
  // With the test's own copy gone, the use count is the number of callbacks still held. It must be
  // below Size(), because pending is a member too and holds no token.
  token.reset();
  // The group may let go in batches, so the bound is loose: under 64 left of the 1001 added.
  EXPECT_LT(group.Size(), 64u);
  // A member let go of releases what its callback held.
  EXPECT_LT(static_cast<size_t>(tokenSeen.use_count()), group.Size());
  EXPECT_FALSE(pending.IsDisposed());
  group.Dispose();
  EXPECT_EQ(cancelled, 1);
}

TEST(DisposableGroup, KeepsEveryMemberThatMayStillBeCancelled) {
  DisposableGroup group;
  std::vector<std::shared_ptr<int>> alive;
  int cancelled = 0;
  // These members have a watched object too, but alive keeps it in existence, so none has ended
  // and Clear must reach all 200.
  for (int i = 0; i < 200; ++i) {
    alive.push_back(std::make_shared<int>(i));
    group.Add(Disposable([&] { ++cancelled; }, alive.back()));
  }
  group.Clear();
  EXPECT_EQ(cancelled, 200);
}

// Member order matters: the loop is built on _time and the scheduler on the loop, and destruction
// runs the other way round, so the scheduler goes first.
class SchedulerTest : public ::testing::Test {
 protected:
  Time _time;
  FrameLoop _loop{_time};
  Scheduler _scheduler{_loop};

  // Console steps until the flag is set; returns how many were needed.
  int StepsUntil(const bool& flag, int limit = 100000) {
    // The flag is a reference to a local that a callback sets during RunStep, so it is read again
    // after each step. Counting starts at 1, and -1 means the limit ran out.
    for (int i = 1; i <= limit; ++i) {
      _loop.RunStep();
      if (flag) return i;
    }
    return -1;
  }
};

struct TimerCase {
  float Seconds;
  int Steps;
};

class SchedulerTimer : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

// Counted in steps of 1/60 s, a timer fires on the step its time is reached,
// never a step early or late.
TEST_P(SchedulerTimer, FiresOnceWhenItsTimeIsReached) {
  int fired = 0;
  bool done = false;
  _scheduler.After(GetParam().Seconds, [&] {
    ++fired;
    done = true;
  });
  EXPECT_EQ(StepsUntil(done), GetParam().Steps);
  // Five more seconds of steps would expose a timer that repeats.
  for (int i = 0; i < 300; ++i)
    _loop.RunStep();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
}

// Zero, negative and NaN times all mean the next step. 0.02 s is 1.2 steps, so it fires on step 2.
// 0.1f is stored slightly above 0.1, so an exact ceiling of 0.1f times 60 would give 7, yet 6 is
// required. The long times catch rounding errors that build up over many steps.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimer,
    ::testing::Values(TimerCase{0.0f, 1}, TimerCase{-1.0f, 1}, TimerCase{NAN, 1},
                      TimerCase{1.0f / 60.0f, 1}, TimerCase{0.02f, 2}, TimerCase{0.1f, 6},
                      TimerCase{0.5f, 30}, TimerCase{1.0f, 60}, TimerCase{4.0f, 240},
                      TimerCase{7.3f, 438}, TimerCase{241.0f / 60.0f, 241},
                      TimerCase{497.0f / 60.0f, 497}, TimerCase{60.0f, 3600}),
    [](const auto& info) {
      // Test names must be unique and free of signs and dots. Four cases share one step, so the
      // index tells them apart, as in 0_Steps1 and 3_Steps1.
      return std::to_string(info.index) + "_Steps" + std::to_string(info.param.Steps);
    });

TEST_F(SchedulerTest, HandleIsOverOnceItsTimerFiredOrWasDisposed) {
  bool fired = false;
  Disposable timer = _scheduler.After(0.1f, [&] { fired = true; });
  Disposable cancelled = _scheduler.After(0.1f, [] {});
  EXPECT_FALSE(timer.IsOver());
  cancelled.Dispose();
  EXPECT_TRUE(cancelled.IsOver());
  StepsUntil(fired);
  // IsOver covers both ways to end, firing and being disposed, while IsDisposed tells of the
  // second alone.
  EXPECT_TRUE(timer.IsOver());
  // Nothing is left to cancel, and the handle says it was not disposed.
  EXPECT_FALSE(timer.IsDisposed());
  timer.Dispose();
  EXPECT_TRUE(fired);
}

TEST_F(SchedulerTest, ZeroTimerNeverFiresSynchronously) {
  int fired = 0;
  _scheduler.After(0.0f, [&] { ++fired; });
  EXPECT_EQ(fired, 0);
  // Even a frame with no time in it fires a timer that is due.
  _loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimerStartedInsideFrameWorkWaitsForTheNextFrame) {
  std::vector<std::string> log;
  _scheduler.After(0.0f, [&] {
    log.push_back("outer");
    // Unscaled timers run after scaled ones in a frame, so the unscaled inner timer could still be
    // reached in this same pass. Both must wait, although the delta of 1.0 is more than enough
    // time.
    _scheduler.After(0.0f, [&] { log.push_back("scaled inner"); });
    _scheduler.After(
        0.0f, [&] { log.push_back("unscaled inner"); }, TimeBase::Unscaled);
  });
  _loop.RunFrameWork(1.0f, 1.0f);
  EXPECT_THAT(log, ElementsAre("outer"));
  _loop.RunFrameWork(1.0f, 1.0f);
  EXPECT_THAT(log, ElementsAre("outer", "scaled inner", "unscaled inner"));
}

TEST_F(SchedulerTest, TimeBasesCountTheirOwnDelta) {
  // At half speed each frame adds 1/120 s of scaled time, so one scaled second takes 120 frames
  // and one unscaled second takes 60.
  _time.TimeScale = 0.5f;
  int scaledFrame = 0;
  int unscaledFrame = 0;
  _scheduler.After(1.0f, [&] { scaledFrame = static_cast<int>(_time.FrameCount); });
  _scheduler.After(
      1.0f, [&] { unscaledFrame = static_cast<int>(_time.FrameCount); }, TimeBase::Unscaled);
  for (int i = 0; i < 200; ++i)
    _loop.RunFrame(Time::FixedStep);
  EXPECT_EQ(unscaledFrame, 60);
  EXPECT_EQ(scaledFrame, 120);
}

TEST_F(SchedulerTest, PausedGameHoldsScaledTimersOnly) {
  _time.TimeScale = 0.0f;
  bool scaled = false;
  bool unscaled = false;
  _scheduler.After(0.5f, [&] { scaled = true; });
  _scheduler.After(
      0.5f, [&] { unscaled = true; }, TimeBase::Unscaled);
  for (int i = 0; i < 100; ++i)
    _loop.RunFrame(Time::FixedStep);
  EXPECT_TRUE(unscaled);
  EXPECT_FALSE(scaled);
  // The paused frames added nothing to the scaled timer, so it still needs its full 0.5 s, which
  // is 30 frames.
  _time.TimeScale = 1.0f;
  for (int i = 0; i < 30; ++i)
    _loop.RunFrame(Time::FixedStep);
  EXPECT_TRUE(scaled);
}

TEST_F(SchedulerTest, ScaledTimersRunBeforeUnscaledInOneFrame) {
  std::vector<std::string> order;
  // The unscaled timer is started first on purpose: the order follows the time base, not the order
  // of starting. Both run between the PointerInput and Navigation phases.
  _scheduler.After(
      0.0f, [&] { order.push_back("unscaled"); }, TimeBase::Unscaled);
  _scheduler.After(0.0f, [&] { order.push_back("scaled"); });
  _loop.Add(FramePhase::PointerInput, [&] { order.push_back("input"); });
  _loop.Add(FramePhase::Navigation, [&] { order.push_back("navigation"); });
  _loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_THAT(order, ElementsAre("input", "scaled", "unscaled", "navigation"));
}

TEST_F(SchedulerTest, NextFixedStepRunsOnceBeforeTheGameStep) {
  std::vector<std::string> order;
  _loop.SetFixedStep([&] { order.push_back("step"); });
  _scheduler.NextFixedStep([&] { order.push_back("callback"); });
  _loop.RunFrameWork(0.0f, 0.0f);  // frame work alone is not a fixed step
  EXPECT_THAT(order, IsEmpty());
  _loop.RunStep();
  _loop.RunStep();
  EXPECT_THAT(order, ElementsAre("callback", "step", "step"));
}

TEST_F(SchedulerTest, NextFixedStepScheduledInAStepWaitsForTheFollowingOne) {
  std::vector<uint64_t> ranAtStep;
  _loop.SetFixedStep([&] {
    // FixedStepCount is still 0 during the first step, so the game step schedules its callback
    // just once.
    if (_time.FixedStepCount == 0) {
      _scheduler.NextFixedStep([&] { ranAtStep.push_back(_time.FixedStepCount); });
    }
  });
  _scheduler.NextFixedStep([&] {
    ranAtStep.push_back(_time.FixedStepCount);
    _scheduler.NextFixedStep([&] { ranAtStep.push_back(_time.FixedStepCount); });
  });
  for (int i = 0; i < 4; ++i)
    _loop.RunStep();
  // The first callback runs at step 0 and schedules one more; the game step of step 0 then
  // schedules another. Both run at step 1, never in the step that scheduled them.
  EXPECT_THAT(ranAtStep, ElementsAre(0u, 1u, 1u));
}

TEST_F(SchedulerTest, NextFixedStepWaitsThroughFramesWithoutSteps) {
  int ran = 0;
  _scheduler.NextFixedStep([&] { ++ran; });
  // At time scale 0 RunFrame makes no fixed step, so the callback stays queued until the scale is
  // back.
  _time.TimeScale = 0.0f;
  for (int i = 0; i < 10; ++i)
    _loop.RunFrame(Time::FixedStep);
  EXPECT_EQ(ran, 0);
  _time.TimeScale = 1.0f;
  _loop.RunFrame(Time::FixedStep);
  EXPECT_EQ(ran, 1);
}

TEST_F(SchedulerTest, RoutineStepsNowThenAfterEachWait) {
  std::vector<uint64_t> frames;
  int calls = 0;
  _scheduler.StartRoutine([&] {
    frames.push_back(_time.FrameCount);
    switch (calls++) {
      case 0:
        return Wait::NextFrame();
      case 1:
        return Wait::Seconds(0.05f);  // three frames of 1/60 s
      case 2:
        return Wait::Seconds(0.0f);
      default:
        return Wait::Finish();
    }
  });
  // The first call happens inside StartRoutine, before a frame has run. NextFrame then leads to
  // frame 1, 0.05 s to frame 4, and a wait of zero still costs a frame, giving 5.
  EXPECT_THAT(frames, ElementsAre(0u));
  for (int i = 0; i < 20; ++i)
    _loop.RunStep();
  EXPECT_THAT(frames, ElementsAre(0u, 1u, 4u, 5u));
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, RoutineFinishingAtOnceLeavesNothingPending) {
  int calls = 0;
  Disposable d = _scheduler.StartRoutine([&] {
    ++calls;
    return Wait::Finish();
  });
  for (int i = 0; i < 5; ++i)
    _loop.RunStep();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
  // The handle of a routine that finished inside StartRoutine can still be disposed, with no
  // effect.
  d.Dispose();
}

TEST_F(SchedulerTest, UnscaledRoutineRunsWhilePaused) {
  _time.TimeScale = 0.0f;
  int scaled = 0;
  int unscaled = 0;
  // NextFrame waits for a frame and not for time, so a pause does not hold this scaled routine:
  // one call at the start plus 60 frames makes 61.
  _scheduler.StartRoutine([&] {
    ++scaled;
    return Wait::NextFrame();
  });
  _scheduler.StartRoutine(
      [&] {
        ++unscaled;
        return Wait::Seconds(0.1f);
      },
      TimeBase::Unscaled);
  for (int i = 0; i < 60; ++i)
    _loop.RunFrame(Time::FixedStep);
  EXPECT_EQ(scaled, 61);    // every frame work, even paused
  EXPECT_EQ(unscaled, 11);  // now, then every 6 frames
}

// What a handle cancels, in each kind of item.
enum class Kind { Timer, NextStep, Routine };

class SchedulerDispose : public SchedulerTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // The callbacks capture the caller's int through the reference, so it must outlive the scheduled
  // item. For a routine, calls is already 1 when Start returns.
  Disposable Start(int& calls) {
    switch (GetParam()) {
      case Kind::Timer:
        return _scheduler.After(0.1f, [&] { ++calls; });
      case Kind::NextStep:
        return _scheduler.NextFixedStep([&] { ++calls; });
      case Kind::Routine:
        break;
    }
    return _scheduler.StartRoutine([&] {
      ++calls;
      return Wait::NextFrame();
    });
  }
};

TEST_P(SchedulerDispose, DisposedItemNeverRunsAgain) {
  int calls = 0;
  Disposable d = Start(calls);
  int before = calls;  // a routine has run its first step already
  EXPECT_EQ(_scheduler.PendingCount(), 1u);
  d.Dispose();
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
  for (int i = 0; i < 20; ++i)
    _loop.RunStep();
  EXPECT_EQ(calls, before);
}

TEST_P(SchedulerDispose, DisposingAfterTheSchedulerIsGoneIsHarmless) {
  int calls = 0;
  Disposable d;
  {
    Time time;
    FrameLoop loop(time);
    // The scheduler sits in a unique_ptr so that it can be destroyed while the loop still runs.
    auto scheduler = std::make_unique<Scheduler>(loop);
    switch (GetParam()) {
      case Kind::Timer:
        d = scheduler->After(0.0f, [&] { ++calls; });
        break;
      case Kind::NextStep:
        d = scheduler->NextFixedStep([&] { ++calls; });
        break;
      case Kind::Routine:
        // This routine does not count its calls, since its first step runs at once and would spoil
        // the check for zero.
        d = scheduler->StartRoutine([&] { return Wait::NextFrame(); });
        break;
    }
    scheduler.reset();
    // Its hooks are gone from the loop: running it touches nothing freed.
    for (int i = 0; i < 3; ++i)
      loop.RunStep();
  }
  // The handle has outlived the scheduler, the loop and the time, so Dispose must not reach for
  // any of them.
  d.Dispose();
  EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SchedulerDispose,
                         ::testing::Values(Kind::Timer, Kind::NextStep, Kind::Routine));

TEST_F(SchedulerTest, CallbackMayDisposeItemsBeforeAndAfterItself) {
  std::vector<std::string> ran;
  Disposable first;
  Disposable third;
  first = _scheduler.After(0.0f, [&] { ran.push_back("first"); });
  // The handles are captured by reference because third is assigned only after this callback is
  // made. Timers that are due run in the order they were started, so third is still waiting when
  // it is disposed.
  _scheduler.After(0.0f, [&] {
    ran.push_back("second");
    first.Dispose();  // already ran: nothing happens
    third.Dispose();  // not yet run: it must not
  });
  third = _scheduler.After(0.0f, [&] { ran.push_back("third"); });
  _scheduler.After(0.0f, [&] { ran.push_back("fourth"); });
  for (int i = 0; i < 3; ++i)
    _loop.RunStep();
  EXPECT_THAT(ran, ElementsAre("first", "second", "fourth"));
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, ItemsMayDisposeThemselves) {
  int timerCalls = 0;
  int routineCalls = 0;
  Disposable timer;
  Disposable routine;
  timer = _scheduler.After(0.0f, [&] {
    ++timerCalls;
    timer.Dispose();
  });
  bool started = false;
  routine = _scheduler.StartRoutine([&] {
    ++routineCalls;
    // The first call comes before StartRoutine has returned, when routine is still an empty
    // handle, so disposing waits for the second call. The NextFrame returned after that must not
    // bring the routine back.
    if (started) routine.Dispose();
    started = true;
    return Wait::NextFrame();
  });
  for (int i = 0; i < 5; ++i)
    _loop.RunStep();
  EXPECT_EQ(timerCalls, 1);
  EXPECT_EQ(routineCalls, 2);
  EXPECT_EQ(_scheduler.PendingCount(), 0u);
}

// A callback that schedules many more while the list is being walked makes
// it reallocate; nothing may be skipped, run twice or touched after free.
TEST_F(SchedulerTest, SchedulingFromCallbacksIsSafe) {
  int spawned = 0;
  int nextSteps = 0;
  std::vector<Disposable> handles;
  _scheduler.After(0.0f, [&] {
    for (int i = 0; i < 200; ++i) {
      handles.push_back(_scheduler.After(0.0f, [&] { ++spawned; }));
      handles.push_back(_scheduler.NextFixedStep([&] { ++nextSteps; }));
    }
    // Timers sit at even indexes and next-step callbacks at odd ones, so every fourth handle is a
    // timer: 100 of the 400. That leaves 100 timers and 200 callbacks, the 300 pending below.
    for (size_t i = 0; i < handles.size(); i += 4)
      handles[i].Dispose();
  });
  // This timer is in the list before the first one makes it grow, and it must still run in the
  // same step, which gives spawned its first 1.
  _scheduler.After(0.0f, [&] { ++spawned; });
  _loop.RunStep();
  EXPECT_EQ(spawned, 1);
  EXPECT_EQ(_scheduler.PendingCount(), 300u);
  _loop.RunStep();
  EXPECT_EQ(spawned, 1 + 100);
  EXPECT_EQ(nextSteps, 200);
  // A third step changes neither count, so nothing ran twice.
  _loop.RunStep();
  EXPECT_EQ(spawned, 101);
  EXPECT_EQ(nextSteps, 200);
}

TEST_F(SchedulerTest, NextStepCallbackMayDisposeALaterOne) {
  std::vector<std::string> ran;
  Disposable later;
  _scheduler.NextFixedStep([&] {
    ran.push_back("first");
    later.Dispose();
  });
  // Both callbacks are due in the same step, so a disposed one must be skipped even when the walk
  // has already begun.
  later = _scheduler.NextFixedStep([&] { ran.push_back("later"); });
  _loop.RunStep();
  EXPECT_THAT(ran, ElementsAre("first"));
}

TEST_F(SchedulerTest, CallbackCapturesAreReleasedOnceDone) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  _scheduler.After(0.0f, [token] {});
  Disposable cancelled = _scheduler.After(5.0f, [token] {});
  // From here only the two callbacks hold the token. One is released by firing and the other by
  // being cancelled, even though its handle is still in scope.
  token.reset();
  cancelled.Dispose();
  _loop.RunStep();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace bulwark
