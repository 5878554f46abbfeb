// Single tweens: values over time, delays, relative moves, loops, the order
// of callbacks, kill and complete, time bases and callbacks that kill.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "tween_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;

// Thirty steps cover half of the 1 s, so each is 1/60 s, which a float cannot hold exactly. The
// middle is therefore compared with a tolerance, but the end must be 0.7f itself and not a blend
// that comes close to it.
TEST(Tween, LandsExactlyOnTheEndInFrameSteps) {
  TweenManager tweens;
  float value = 0.1f;
  Tween t = TweenTo(tweens, value, 0.7f, 1.0f);
  Steps(tweens, 30);
  EXPECT_NEAR(value, 0.4f, 1e-5);
  EXPECT_TRUE(t.IsActive());
  Steps(tweens, 30);
  EXPECT_EQ(value, 0.7f);
  EXPECT_FALSE(t.IsActive());
  // A tween that has run out leaves the manager without a call to Kill.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Both tweens are halfway after 1 s. OutCubic gives 1 - 0.5^3 = 0.875, so 8.75. For OutElastic the
// usual formula with amplitude 1 and period 0.2 gives 1 + 2^-5 * sin(4.5 pi) = 1.03125, so
// 10.3125, beyond the end value as elastic curves go. A period taken as 0.4 of the whole curve
// would give another value.
TEST(Tween, EaseShapesTheWayAndPeriodIsInSeconds) {
  TweenManager tweens;
  float a = 0.0f;
  float b = 0.0f;
  TweenTo(tweens, a, 10.0f, 2.0f).SetEase(Ease::OutCubic);
  // 0.4 s of a 2 s tween is the curve's period 0.2.
  TweenTo(tweens, b, 10.0f, 2.0f).SetEase(Ease::OutElastic, 0.0f, 0.4f);
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_NEAR(a, 8.75f, 1e-5);
  EXPECT_NEAR(b, 10.3125f, 1e-4);
}

TEST(Tween, ReadsItsStartWhenTheDelayIsOver) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  TweenTo(tweens, value, 10.0f, 1.0f).SetDelay(0.5f).OnStart(log.Note("start"));
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(log.Events.empty());
  value = 4.0f;  // moved by something else while the tween waits
  // This update ends exactly with the delay. The tween starts and takes 4 as its start, but has no
  // time left to move.
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_THAT(log.Events, ElementsAre("start"));
  EXPECT_EQ(value, 4.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  // Halfway from 4 to 10. Had the start been read when the tween was created, this would be 5.
  EXPECT_FLOAT_EQ(value, 7.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_EQ(value, 10.0f);
}

// Unlike TweenTo, FromTo is given its start, so the 9 in the variable plays no part in the blend.
// It must stay untouched during the delay, though, and turn into 2 only when the delay is over.
TEST(Tween, FromToWritesItsStartWhenItStarts) {
  TweenManager tweens;
  float value = 9.0f;
  tweens.FromTo([&] { return value; }, [&](float v) { value = v; }, 2.0f, 4.0f, 1.0f)
      .SetDelay(0.5f);
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_EQ(value, 9.0f);
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_EQ(value, 2.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST(Tween, RelativeEndsAtStartPlusOffset) {
  TweenManager tweens;
  float value = 0.3f;
  TweenTo(tweens, value, 0.45f, 1.0f).SetRelative().SetDelay(0.2f);
  tweens.Update(TimeBase::Scaled, 0.1f);
  // Just 0.1 s of the 0.2 s delay has passed, so this value is the one the offset is added to.
  value = 1.3f;  // the start is read after the delay
  // 70 steps are about 1.17 s, more than the 0.1 s of delay left plus the 1 s of movement.
  Steps(tweens, 70);
  EXPECT_EQ(value, 1.3f + 0.45f);
}

// Two relative tweens on one value work together only if each adds what it moved since its last
// step. If each wrote its own start plus its share of the offset, the later one would wipe out the
// other's part.
TEST(Tween, TwoRelativeMovesOnOneValueAddUp) {
  TweenManager tweens;
  glm::vec3 position(10.0f, -3.0f, 0.5f);
  TweenTo(tweens, position, glm::vec3(2.5f, 1.0f, 0.0f), 1.0f).SetRelative().SetEase(Ease::OutSine);
  TweenTo(tweens, position, glm::vec3(-4.25f, 0.0f, 0.75f), 0.7f)
      .SetRelative()
      .SetEase(Ease::InOutCubic)
      .SetDelay(0.1f);
  Steps(tweens, 30);
  // Halfway both contribute: neither overwrites the other.
  EXPECT_GT(position.z, 0.5f);
  // z is moved by the second tween alone and y by the first alone, so these two checks show each
  // one's share separately.
  EXPECT_GT(position.y, -3.0f);
  Steps(tweens, 40);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // Each move lands its whole offset; the order the two add their steps in is the compiler's
  // (vectorised or not), so the last bits may differ.
  EXPECT_NEAR(position.x, 8.25f, 1e-5f);
  EXPECT_NEAR(position.y, -2.0f, 1e-5f);
  EXPECT_NEAR(position.z, 1.25f, 1e-5f);
}

struct LoopCase {
  LoopType Type;
  // The seconds passed in a single update, counted from the start of the first loop.
  float At;
  float Expected;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

// 1 -> 3 over 1 s, three loops, reached in one update.
TEST_P(TweenLoops, PlaceTheValueByLoopType) {
  const LoopCase& c = GetParam();
  TweenManager tweens;
  float value = 1.0f;
  TweenTo(tweens, value, 3.0f, 1.0f).SetLoops(3, c.Type);
  tweens.Update(TimeBase::Scaled, c.At);
  EXPECT_FLOAT_EQ(value, c.Expected) << "loop type " << static_cast<int>(c.Type) << " at " << c.At;
}

// Yoyo at 1.25 s is a quarter of the way back from 3, so 2.5; at 2.25 s it runs forwards again and
// gives 1.5. Incremental starts each loop where the last one ended: at 2.5 s that is 1 + 2 * 2 + 1
// = 6. Restart at 3.0 s stays on the end instead of wrapping to 1, and Incremental at 10 s stops
// at 7, the end of the third loop.
INSTANTIATE_TEST_SUITE_P(Table, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, 0.5f, 2.0f},
                                           LoopCase{LoopType::Restart, 1.25f, 1.5f},
                                           LoopCase{LoopType::Restart, 3.0f, 3.0f},
                                           LoopCase{LoopType::Yoyo, 0.5f, 2.0f},
                                           LoopCase{LoopType::Yoyo, 1.25f, 2.5f},
                                           LoopCase{LoopType::Yoyo, 2.25f, 1.5f},
                                           LoopCase{LoopType::Yoyo, 3.0f, 3.0f},
                                           LoopCase{LoopType::Incremental, 1.5f, 4.0f},
                                           LoopCase{LoopType::Incremental, 2.5f, 6.0f},
                                           LoopCase{LoopType::Incremental, 3.0f, 7.0f},
                                           LoopCase{LoopType::Incremental, 10.0f, 7.0f}));

TEST(Tween, YoyoReturnsExactlyToItsStartAfterTwoSteps) {
  TweenManager tweens;
  float value = 0.3f;
  int steps = 0;
  Tween t = TweenTo(tweens, value, 0.9f, 0.5f)
                .SetEase(Ease::OutSine)
                .SetLoops(2, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; });
  // 30 steps make one loop of 0.5 s. The turning point must be hit exactly, just like the end of a
  // tween without loops.
  Steps(tweens, 30);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(value, 0.9f);
  Steps(tweens, 30);
  EXPECT_EQ(steps, 2);
  // An even number of yoyo loops ends at the start value, so "complete" does not mean that the
  // value is at its target.
  EXPECT_EQ(value, 0.3f);
  EXPECT_FALSE(t.IsActive());
}

// -1 loops means without end. Four loops of +2 take 5 to 13, and the tween stays active. The count
// of 4 must hold although 240 rounded steps of 1/60 s have been added up.
TEST(Tween, IncrementalRelativeKeepsGoing) {
  TweenManager tweens;
  float value = 5.0f;
  Tween t = TweenTo(tweens, value, 2.0f, 1.0f).SetRelative().SetLoops(-1, LoopType::Incremental);
  Steps(tweens, 60 * 4);
  EXPECT_NEAR(value, 13.0f, 1e-4);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.CompletedLoops(), 4);
}

TEST(Tween, ABigDeltaFiresEveryCallbackInOrderAndLandsOnTheEnd) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  TweenTo(tweens, value, 1.0f, 1.0f)
      .SetLoops(2, LoopType::Restart)
      .OnStart(log.Note("start"))
      .OnUpdate(log.Note("update"))
      .OnStepComplete(log.Note("step"))
      .OnComplete(log.Note("complete"))
      .OnKill(log.Note("kill"));
  tweens.Update(TimeBase::Scaled, 100.0f);
  EXPECT_EQ(value, 1.0f);
  // One update passes both loops. Each loop gives its own step, but the update callback runs once
  // per call, after the steps and before complete; kill comes last.
  EXPECT_THAT(log.Events, ElementsAre("start", "step", "step", "update", "complete", "kill"));
}

// 0.5 s plus 2 s is two whole loops and half of a third, so a single update has to count more than
// one loop and carry the rest over.
TEST(Tween, ADeltaSpanningTwoLoopsCompletesTwoSteps) {
  TweenManager tweens;
  float value = 0.0f;
  int steps = 0;
  Tween t = TweenTo(tweens, value, 1.0f, 1.0f).SetLoops(-1).OnStepComplete([&] { ++steps; });
  tweens.Update(TimeBase::Scaled, 0.5f);
  tweens.Update(TimeBase::Scaled, 2.0f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(t.CompletedLoops(), 2);
  EXPECT_NEAR(value, 0.5f, 1e-6);
}

TEST(Tween, CallbacksFireInOrderOverFrames) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  TweenTo(tweens, value, 1.0f, 1.0f)
      .OnStart(log.Note("start"))
      .OnUpdate(log.Note("update"))
      .OnStepComplete(log.Note("step"))
      .OnComplete(log.Note("complete"))
      .OnKill(log.Note("kill"));
  // An update of zero length still starts the tween, and this first placing of the value counts as
  // progress: it gives "start" and the first "update".
  tweens.Update(TimeBase::Scaled, 0.0f);
  tweens.Update(TimeBase::Scaled, 0.0f);  // no progress, no update callback
  tweens.Update(TimeBase::Scaled, 0.5f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  tweens.Update(TimeBase::Scaled, 0.5f);  // already gone
  // The second "update" is from the first half second. The next one ends the loop and gives step,
  // update, complete and kill in one go.
  EXPECT_THAT(log.Events,
              ElementsAre("start", "update", "update", "step", "update", "complete", "kill"));
}

TEST(Tween, ColoursBlendPerChannelAndRotationsSlerp) {
  TweenManager tweens;
  glm::vec4 colour(1.0f);
  tweens.To([&] { return colour; }, [&](glm::vec4 c) { colour = c; },
            glm::vec4(1.0f, 0.0f, 0.0f, 0.5f), 1.0f);
  const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  // glm takes w first, so this is the identity rotation.
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  tweens.To([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, end, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_FLOAT_EQ(colour.g, 0.5f);
  EXPECT_FLOAT_EQ(colour.a, 0.75f);
  // Halfway along a 90 degree turn is 45 degrees. Rotations are compared by angle here because the
  // blended components carry rounding; the end must match exactly.
  EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3);
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_EQ(colour, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_EQ(rotation, end);
}

TEST(Tween, KillStopsWhereItStands) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  Tween t =
      TweenTo(tweens, value, 1.0f, 1.0f).OnComplete(log.Note("complete")).OnKill(log.Note("kill"));
  tweens.Update(TimeBase::Scaled, 0.25f);
  t.Kill();
  // The second call meets a handle that is already dead, so the kill callback must not run again.
  // A plain kill does not report complete.
  t.Kill();
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_THAT(log.Events, ElementsAre("kill"));
}

TEST(Tween, KillWithCompleteJumpsToTheEnd) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  Tween t =
      TweenTo(tweens, value, 1.0f, 1.0f).OnComplete(log.Note("complete")).OnKill(log.Note("kill"));
  tweens.Update(TimeBase::Scaled, 0.25f);
  // With true the tween is finished first, which writes the end value and runs the complete
  // callback, and then killed.
  t.Kill(true);
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_THAT(log.Events, ElementsAre("complete", "kill"));
}

// Completing must not skip what the delay still held back. The tween starts, reads 2 as its start,
// and both loops report their steps before complete.
TEST(Tween, CompleteDuringTheDelayStartsAndEnds) {
  TweenManager tweens;
  float value = 2.0f;
  EventLog log;
  Tween t = TweenTo(tweens, value, 6.0f, 1.0f)
                .SetDelay(3.0f)
                .SetLoops(2, LoopType::Yoyo)
                .OnStart(log.Note("start"))
                .OnStepComplete(log.Note("step"))
                .OnComplete(log.Note("complete"));
  tweens.Update(TimeBase::Scaled, 1.0f);
  t.Complete();
  // Two yoyo loops end where they began.
  EXPECT_EQ(value, 2.0f);
  EXPECT_THAT(log.Events, ElementsAre("start", "step", "step", "complete"));
  EXPECT_FALSE(t.IsActive());
}

TEST(Tween, CompleteOfAnEndlessLoopEndsTheCurrentLoop) {
  TweenManager tweens;
  float value = 0.0f;
  Tween t = TweenTo(tweens, value, 1.0f, 1.0f).SetLoops(-1, LoopType::Incremental);
  tweens.Update(TimeBase::Scaled, 1.5f);
  t.Complete();
  // At 1.5 s the second loop is running. There is no last loop to jump to, so completing ends this
  // one, and two increments of 1 give 2.
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(t.CompletedLoops(), 0);  // the handle is dead now
  EXPECT_FALSE(t.IsActive());
}

// A handle may outlive its tween, and a default one never had a tween. Setters can still be
// chained on both without effect, so callers need not ask IsActive() first. The callback set on
// the dead tween must never run, and Kill(true) must not complete it again.
TEST(Tween, DeadAndDefaultHandlesIgnoreEverything) {
  TweenManager tweens;
  float value = 0.0f;
  Tween t = TweenTo(tweens, value, 1.0f, 0.5f);
  tweens.Update(TimeBase::Scaled, 1.0f);
  ASSERT_FALSE(t.IsActive());
  int calls = 0;
  t.SetDelay(1.0f).SetLoops(3).SetEase(Ease::InExpo).OnComplete([&] { ++calls; });
  t.Complete();
  t.Kill(true);
  t.Pause();
  Tween none;
  none.Kill(true);
  none.Complete();
  none.SetRelative().Play();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.Duration(), 0.0f);
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(value, 1.0f);
}

TEST(Tween, PauseHoldsAndPlayResumes) {
  TweenManager tweens;
  float value = 0.0f;
  Tween t = TweenTo(tweens, value, 1.0f, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.25f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Play();
  tweens.Update(TimeBase::Scaled, 0.5f);
  // The 0.5 s spent in pause is not made up: 0.25 + 0.5 = 0.75.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST(Tween, KillAllFindsEveryTweenOfItsTarget) {
  TweenManager tweens;
  int portrait = 0;
  int other = 0;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  TweenTo(tweens, a, 1.0f, 1.0f).SetTarget(&portrait);
  TweenTo(tweens, b, 1.0f, 1.0f).SetTarget(&portrait);
  TweenTo(tweens, c, 1.0f, 1.0f).SetTarget(&other);
  // The target is just an address to group tweens by. It has nothing to do with the value being
  // changed, which here is a separate float.
  EXPECT_TRUE(tweens.IsTweening(&portrait));
  tweens.Update(TimeBase::Scaled, 0.5f);
  // The return value counts the tweens killed by the call, and a and b then stay at 0.5.
  EXPECT_EQ(tweens.KillAll(&portrait), 2);
  EXPECT_FALSE(tweens.IsTweening(&portrait));
  EXPECT_EQ(tweens.KillAll(nullptr), 0);
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(c, 0.75f);
  // With true the matching tweens are completed before they go, so c jumps from 0.75 to 1.
  EXPECT_EQ(tweens.KillAll(&other, true), 1);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// KillAll looks a target up instead of walking every tween: what it finds
// must follow every way a tween comes to have a target or stops having one.
TEST(Tween, KillAllFollowsTargetsThroughKillsSweepsRetargetsAndNesting) {
  TweenManager tweens;
  EventLog log;
  int hero = 0;
  int wall = 0;
  int flag = 0;
  float v[8] = {};
  // Swept before the others: every slot after them moves down.
  TweenTo(tweens, v[0], 1.0f, 0.1f).SetTarget(&hero).OnKill(log.Note("done early"));
  TweenTo(tweens, v[1], 1.0f, 1.0f).SetTarget(&wall).OnKill(log.Note("killed early"));
  // Given the wall first, then the hero.
  TweenTo(tweens, v[2], 1.0f, 1.0f).SetTarget(&wall).SetTarget(&hero).OnKill(log.Note("moved"));
  // In a sequence inside a sequence: the hero set before it went in, the
  // flag after.
  Tween deep = TweenTo(tweens, v[3], 1.0f, 1.0f).SetTarget(&hero).OnKill(log.Note("deep"));
  Tween flagged = TweenTo(tweens, v[4], 1.0f, 1.0f).OnKill(log.Note("flagged"));
  Sequence inner = tweens.NewSequence();
  // Join puts the second tween beside the first, so both play at the same time inside the inner
  // sequence.
  inner.Append(deep).Join(flagged);
  Sequence outer = tweens.NewSequence();
  outer.Append(inner).OnKill(log.Note("outer"));
  // Set through the handle after the tween went into the sequence; the lookup by target has to
  // learn of it there too.
  flagged.SetTarget(&flag);
  // A later top-level one of the hero.
  TweenTo(tweens, v[5], 1.0f, 1.0f).SetTarget(&hero).OnKill(log.Note("last"));

  EXPECT_EQ(tweens.KillAll(&wall), 1);  // the one left with the wall; not the moved one
  Steps(tweens, 12);                     // the first is done and swept along with it
  EXPECT_EQ(log.Events, (std::vector<std::string>{"killed early", "done early"}));
  log.Events.clear();

  EXPECT_TRUE(tweens.IsTweening(&flag));
  EXPECT_EQ(tweens.KillAll(&flag), 1);
  EXPECT_EQ(tweens.KillAll(&flag), 0);
  EXPECT_EQ(tweens.KillAll(&wall), 0);
  EXPECT_TRUE(tweens.IsTweening(&hero));
  // In list order, the nested one inside its sequence's turn.
  EXPECT_EQ(tweens.KillAll(&hero), 3);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"flagged", "moved", "deep", "last"}));
  EXPECT_FALSE(tweens.IsTweening(&hero));
  EXPECT_TRUE(outer.IsActive());  // its sequence plays on
  const float deepAt = v[3];
  Steps(tweens, 6);
  // The sequence goes on, but it must no longer move the value of the child that was killed inside
  // it.
  EXPECT_EQ(v[3], deepAt);

  // Added after the sweeps: the old targets do not come back with it.
  TweenTo(tweens, v[6], 1.0f, 1.0f).SetTarget(&wall);
  EXPECT_FALSE(tweens.IsTweening(&hero));
  EXPECT_EQ(tweens.KillAll(&hero), 0);
  EXPECT_EQ(tweens.KillAll(&wall), 1);
}

// A kill callback may change the list of tweens while KillAll is walking it. Slots must keep their
// places until the outermost walk is over, or the walk would skip a tween or visit the wrong one.
TEST(Tween, KillCallbacksMayRetargetAndKillAgainDuringAKillAll) {
  TweenManager tweens;
  EventLog log;
  int hero = 0;
  int other = 0;
  float v[5] = {};
  // Declared first so that the callback can capture it by reference. It gets its tween further
  // down, before KillAll runs the callback.
  Tween later;
  TweenTo(tweens, v[0], 1.0f, 1.0f).SetTarget(&other).OnKill(log.Note("other"));
  TweenTo(tweens, v[1], 1.0f, 1.0f).SetTarget(&hero).OnKill([&] {
    log.Events.push_back("first");
    // Another bulk kill, or an update, sweeps nothing away under the one still walking.
    tweens.KillAll(&other);
    tweens.Update(TimeBase::Scaled, 0.0f);
    later.SetTarget(&hero);  // still ahead: this kill finds it
  });
  TweenTo(tweens, v[2], 1.0f, 1.0f).SetTarget(&hero).OnKill(log.Note("second"));
  later = TweenTo(tweens, v[3], 1.0f, 1.0f).OnKill(log.Note("later"));
  Tween behind = TweenTo(tweens, v[4], 1.0f, 1.0f).OnKill(log.Note("behind"));
  // Counts "first", "second" and "later". "other" was killed by the inner KillAll and belongs to
  // that call's count.
  EXPECT_EQ(tweens.KillAll(&hero), 3);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"first", "other", "second", "later"}));
  // Never had a target, so a kill by target passes it by.
  EXPECT_TRUE(behind.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST(Tween, UnscaledTweensRunWhileTheGameIsStopped) {
  Time time;
  // A scale of zero stops scaled time, while frames go on and unscaled time passes.
  time.TimeScale = 0.0f;
  FrameLoop loop(time);
  TweenManager tweens;
  tweens.HookInto(loop);
  float scaled = 0.0f;
  float unscaled = 0.0f;
  TweenTo(tweens, scaled, 1.0f, 0.8f);
  Tween arrow = TweenTo(tweens, unscaled, 1.0f, 0.8f).SetUpdate(TimeBase::Unscaled);
  // 48 frames of 1/60 s are 0.8 s, exactly the length of both tweens.
  for (int i = 0; i < 48; ++i)
    loop.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_FALSE(arrow.IsActive());
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  time.TimeScale = 1.0f;
  for (int i = 0; i < 48; ++i)
    loop.RunFrame(1.0f / 60.0f);
  // The frames at scale zero gave the scaled tween no time, so it needs the full 0.8 s now.
  EXPECT_EQ(scaled, 1.0f);
  tweens.Unhook();
  float late = 0.0f;
  TweenTo(tweens, late, 1.0f, 0.1f);
  // A frame much longer than the 0.1 s tween: once unhooked, the loop no longer drives the
  // manager.
  loop.RunFrame(1.0f);
  EXPECT_EQ(late, 0.0f);
}

TEST(Tween, KillingItselfInACallbackStopsAtOnce) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  Tween t;
  t = TweenTo(tweens, value, 1.0f, 1.0f)
          .SetLoops(3)
          .OnStepComplete([&] {
            log.Events.push_back("step");
            t.Kill();
          })
          .OnComplete(log.Note("complete"))
          .OnKill(log.Note("kill"));
  // 2.5 s would cover two loops and half of the third. The kill in the first step callback ends
  // the work within the same update, so there is no second step, no complete, and the value stays
  // at the end of the first loop.
  tweens.Update(TimeBase::Scaled, 2.5f);
  EXPECT_THAT(log.Events, ElementsAre("step", "kill"));
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST(Tween, CallbacksMayKillOthersAndStartNewOnes) {
  TweenManager tweens;
  int target = 0;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  Tween later;
  Tween started;
  TweenTo(tweens, a, 1.0f, 0.5f).SetTarget(&target).OnComplete([&] {
    later.Kill();
    // The usual "stop everything on it, then start the idle animation".
    tweens.KillAll(&target);
    started = TweenTo(tweens, c, 1.0f, 1.0f).SetTarget(&target);
  });
  later = TweenTo(tweens, b, 1.0f, 1.0f);  // its turn comes after the first one's
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);  // killed before its turn
  EXPECT_EQ(c, 0.0f);  // new tweens wait for the next update
  EXPECT_TRUE(started.IsActive());
  tweens.Update(TimeBase::Scaled, 0.5f);
  // The new tween gets its first time in this update, not what was left of the one that created
  // it.
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

// Complete() called inside an update callback moves the tween to its end and so runs that callback
// a second time. The Complete() in there must do nothing, or the two would call each other without
// end. This is why "update" is logged twice, but "complete" and "kill" once.
TEST(Tween, CompleteFromItsOwnUpdateFinishesOnce) {
  TweenManager tweens;
  float value = 0.0f;
  EventLog log;
  Tween t;
  t = TweenTo(tweens, value, 1.0f, 1.0f)
          .OnUpdate([&] {
            log.Events.push_back("update");
            t.Complete();
          })
          .OnComplete(log.Note("complete"))
          .OnKill(log.Note("kill"));
  tweens.Update(TimeBase::Scaled, 0.1f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_THAT(log.Events, ElementsAre("update", "update", "complete", "kill"));
}

TEST(Tween, BadNumbersDoNoHarm) {
  TweenManager tweens;
  float value = 0.0f;
  // A duration that is not a number counts as none, the negative delay holds nothing back, and
  // zero loops still let the tween reach its end.
  Tween t = TweenTo(tweens, value, 1.0f, std::nanf("")).SetDelay(-2.0f).SetLoops(0);
  tweens.Update(TimeBase::Scaled, std::nanf(""));
  EXPECT_EQ(value, 1.0f);  // no duration: done at once
  float other = 0.0f;
  TweenTo(tweens, other, 1.0f, 1.0f).SetLoops(-1);
  tweens.Update(TimeBase::Scaled, INFINITY);
  tweens.Update(TimeBase::Scaled, -5.0f);
  // Neither an infinite nor a negative delta may move time, so the endless tween still stands at
  // its start.
  EXPECT_EQ(other, 0.0f);
  // A billion loops of 1 s in one update. The endless tween must get through it in reasonable time
  // and still be active afterwards.
  tweens.Update(TimeBase::Scaled, 1e9f);  // a stall: no endless callback storm
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

}  // namespace
}  // namespace bulwark
