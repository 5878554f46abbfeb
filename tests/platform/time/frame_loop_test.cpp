// The frame loop: step accumulation, the step cap, the per-frame order and hook removal.
#include "platform/time/frame_loop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

// Feeds FrameLoop made-up frame lengths, so no test waits for a real clock, and observes it
// through hooks that count calls or record the Time fields they see. RunFrame scales the frame,
// runs the fixed steps that fit and then the per-frame hooks; RunStep forces a single step, and
// RunFrameWork runs the per-frame hooks alone. The loop updates the Time object handed to its
// constructor, so hooks and assertions read the same state. The last tests change the hook lists
// from inside running hooks.
struct AccumulationCase {
  const char* Name;
  float TimeScale;
  float FrameSeconds;
  int Frames;
  int ExpectedSteps;
};

class FrameLoopAccumulation : public ::testing::TestWithParam<AccumulationCase> {};

TEST_P(FrameLoopAccumulation, RunsTheStepsTheScaledTimeAllows) {
  const auto& c = GetParam();
  Time time;
  time.TimeScale = c.TimeScale;
  FrameLoop loop(time);
  int stepsSeen = 0;
  loop.SetFixedStep([&] { ++stepsSeen; });
  int stepsReported = 0;
  // Steps are counted three ways: by the callback, by RunFrame's return value and by Time.
  // FrameCount must grow on each call, even when the game is paused and no step runs.
  for (int i = 0; i < c.Frames; ++i)
    stepsReported += loop.RunFrame(c.FrameSeconds);
  EXPECT_EQ(stepsSeen, c.ExpectedSteps);
  EXPECT_EQ(stepsReported, c.ExpectedSteps);
  EXPECT_EQ(time.FixedStepCount, static_cast<uint64_t>(c.ExpectedSteps));
  EXPECT_EQ(time.FrameCount, static_cast<uint64_t>(c.Frames));
}

// Expected steps are frames times scaled frame length over the step. SlowMotion gives 110 * 0.02 =
// 2.2, so 2 steps, far enough from a whole number that rounding cannot tip it. ShortFramesAddUp
// gives 8 / 4 = 2, which needs the remainder carried between frames. A negative scale or frame
// length must not run time backwards.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameLoopAccumulation,
    ::testing::Values(AccumulationCase{"OneStepPerFrame", 1.0f, Time::FixedStep, 60, 60},
                      AccumulationCase{"HalfSpeed", 0.5f, Time::FixedStep, 60, 30},
                      AccumulationCase{"DoubleSpeed", 2.0f, Time::FixedStep, 30, 60},
                      AccumulationCase{"Paused", 0.0f, Time::FixedStep, 60, 0},
                      AccumulationCase{"NegativeScaleIsPause", -1.0f, Time::FixedStep, 60, 0},
                      AccumulationCase{"SlowMotion", 0.02f, Time::FixedStep, 110, 2},
                      // 0.02 s frames: 0.02, 0.04, 0.06, 0.08 s hold 1, 2, 3, 4 steps.
                      AccumulationCase{"UnevenFrames", 1.0f, 0.02f, 4, 4},
                      AccumulationCase{"ShortFramesAddUp", 1.0f, Time::FixedStep / 4, 8, 2},
                      AccumulationCase{"NegativeFrameIsNothing", 1.0f, -1.0f, 10, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FrameLoop, CapsStepsPerFrameAndDropsTheBacklog) {
  Time time;
  FrameLoop loop(time);
  int steps = 0;
  loop.SetFixedStep([&] { ++steps; });
  EXPECT_EQ(loop.RunFrame(2.0f), FrameLoop::MaxStepsPerFrame);
  EXPECT_EQ(steps, FrameLoop::MaxStepsPerFrame);
  // Hitting the cap clears the accumulator completely, including any fraction of a step. Otherwise
  // one long stall would keep the following frames at the cap as well.
  EXPECT_EQ(loop.Accumulator(), 0.0f);
  // Nothing of the stall is caught up later.
  EXPECT_EQ(loop.RunFrame(0.0f), 0);
  EXPECT_EQ(steps, FrameLoop::MaxStepsPerFrame);
}

TEST(FrameLoop, KeepsTheFractionOfAStepWhenUnderTheCap) {
  Time time;
  FrameLoop loop(time);
  EXPECT_EQ(loop.RunFrame(8.5f * Time::FixedStep), 8);
  // Half a step is left over from 8.5. The tolerance covers float rounding, and the next half step
  // completes the ninth step.
  EXPECT_NEAR(loop.Accumulator(), 0.5f * Time::FixedStep, 1e-6f);
  EXPECT_EQ(loop.RunFrame(0.5f * Time::FixedStep), 1);
}

TEST(FrameLoop, FrameWorkFollowsTheStepsInPhaseOrder) {
  Time time;
  FrameLoop loop(time);
  std::vector<std::string> order;
  // Registered backwards so that only the phase decides the order.
  for (int p = static_cast<int>(FramePhase::Count) - 1; p >= 0; --p) {
    loop.Add(static_cast<FramePhase>(p),
             [&order, p] { order.push_back("phase" + std::to_string(p)); });
  }
  loop.AddBeforeFixedStep([&] { order.push_back("before"); });
  loop.SetFixedStep([&] { order.push_back("step"); });

  loop.RunFrame(2.0f * Time::FixedStep);

  // The before-step hook runs ahead of each fixed step, not once per frame, and all steps finish
  // before the first phase starts.
  std::vector<std::string> expected = {"before", "step", "before", "step"};
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    expected.push_back("phase" + std::to_string(p));
  }
  EXPECT_EQ(order, expected);
}

TEST(FrameLoop, HooksOfOnePhaseRunInTheOrderAdded) {
  Time time;
  FrameLoop loop(time);
  std::vector<int> order;
  for (int i = 0; i < 5; ++i)
    loop.Add(FramePhase::Behaviours, [&order, i] { order.push_back(i); });
  // RunFrameWork runs the phase hooks without fixed steps, and zero deltas are enough since only
  // the order matters.
  loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(FrameLoop, RunStepUsesTheStepAsEveryDelta) {
  Time time;
  time.TimeScale = 0.02f;  // the console's step ignores the time scale
  FrameLoop loop(time);
  // The starting values are ones a correct run cannot leave behind: -1 for the deltas and the
  // opposite of the expected flag. A hook that never ran would therefore fail the test.
  float inStep = -1.0f;
  bool flagInStep = false;
  float frameScaled = -1.0f;
  float frameUnscaled = -1.0f;
  bool flagInFrame = true;
  loop.SetFixedStep([&] {
    inStep = time.DeltaTime;
    flagInStep = time.InFixedStep;
  });
  loop.Add(FramePhase::Behaviours, [&] {
    frameScaled = time.DeltaTime;
    frameUnscaled = time.UnscaledDeltaTime;
    flagInFrame = time.InFixedStep;
  });
  loop.RunStep();
  EXPECT_EQ(inStep, Time::FixedStep);
  EXPECT_TRUE(flagInStep);
  EXPECT_EQ(frameScaled, Time::FixedStep);
  EXPECT_EQ(frameUnscaled, Time::FixedStep);
  EXPECT_FALSE(flagInFrame);
  EXPECT_EQ(time.FixedStepCount, 1u);
  EXPECT_EQ(time.FrameCount, 1u);
}

TEST(FrameLoop, RunFrameScalesOnlyTheScaledDelta) {
  Time time;
  time.TimeScale = 2.0f;
  FrameLoop loop(time);
  std::vector<float> stepDeltas;
  float frameScaled = -1.0f;
  float frameUnscaled = -1.0f;
  loop.SetFixedStep([&] { stepDeltas.push_back(time.DeltaTime); });
  loop.Add(FramePhase::TweensUnscaled, [&] {
    frameScaled = time.DeltaTime;
    frameUnscaled = time.UnscaledDeltaTime;
  });
  loop.RunFrame(0.03f);  // 0.06 s of game time: three steps and a fraction
  // Inside a step DeltaTime is exactly the fixed step, whatever the time scale. The frame hook
  // sees the full 0.03 * 2 = 0.06 s, including the part that did not fill a step.
  EXPECT_EQ(stepDeltas, (std::vector<float>{Time::FixedStep, Time::FixedStep, Time::FixedStep}));
  EXPECT_FLOAT_EQ(frameScaled, 0.06f);
  EXPECT_FLOAT_EQ(frameUnscaled, 0.03f);
  EXPECT_FLOAT_EQ(static_cast<float>(time.ScaledTime), 0.06f);
  EXPECT_FLOAT_EQ(static_cast<float>(time.UnscaledTime), 0.03f);
}

TEST(FrameLoop, HookRemovedByAnEarlierHookDoesNotRun) {
  Time time;
  FrameLoop loop(time);
  std::vector<std::string> ran;
  // The first hook captures this by reference, because the id it removes is known only after the
  // later Add.
  LoopHookId later = 0;
  loop.Add(FramePhase::Behaviours, [&] {
    ran.push_back("first");
    loop.Remove(later);
  });
  later = loop.Add(FramePhase::Behaviours, [&] { ran.push_back("later"); });
  loop.Add(FramePhase::Behaviours, [&] { ran.push_back("last"); });
  loop.RunFrameWork(0.0f, 0.0f);
  // The second pass removes the same id again, which must do nothing. "last" runs in both passes,
  // so the removal does not make the loop skip the hook that follows.
  loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "last", "first", "last"}));
}

TEST(FrameLoop, HookMayRemoveItselfAndHooksOfLaterPhases) {
  Time time;
  FrameLoop loop(time);
  int self = 0;
  int drawn = 0;
  LoopHookId selfId = 0;
  LoopHookId drawId = loop.Add(FramePhase::Draw, [&] { ++drawn; });
  selfId = loop.Add(FramePhase::PointerInput, [&] {
    ++self;
    // The hook goes on to read its captures after removing itself, so Remove must not destroy a
    // callable that is still running. The Draw hook was added first but belongs to a later phase,
    // so it is removed before its turn.
    loop.Remove(selfId);
    loop.Remove(drawId);
  });
  loop.RunFrameWork(0.0f, 0.0f);
  loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(drawn, 0);
}

TEST(FrameLoop, HookAddedWhileRunningWaitsForTheNextPass) {
  Time time;
  FrameLoop loop(time);
  int added = 0;
  // Without this flag the second pass would register another 64 hooks. With it, that pass runs
  // just the 64 waiting ones.
  bool once = false;
  loop.Add(FramePhase::Behaviours, [&] {
    if (once) return;
    once = true;
    // Enough additions to make the list reallocate under the running loop.
    for (int i = 0; i < 64; ++i)
      loop.Add(FramePhase::Behaviours, [&] { ++added; });
  });
  loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(added, 0);
  loop.RunFrameWork(0.0f, 0.0f);
  EXPECT_EQ(added, 64);
}

TEST(FrameLoop, BeforeFixedStepHookRemovedDuringAStepStops) {
  Time time;
  FrameLoop loop(time);
  int before = 0;
  LoopHookId id = loop.AddBeforeFixedStep([&] { ++before; });
  // The hook has already run when the first step removes it, so the count stays at 1 through the
  // second step. Remove takes ids from AddBeforeFixedStep as well as from Add.
  loop.SetFixedStep([&] { loop.Remove(id); });
  loop.RunStep();
  loop.RunStep();
  EXPECT_EQ(before, 1);
}

}  // namespace
}  // namespace bulwark
