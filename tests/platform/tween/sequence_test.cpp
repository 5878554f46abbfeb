// Sequences: timing of appended, joined and inserted items, intervals and
// callbacks, nesting, sequence loops, and killing from inside.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/tween/tween_manager.h"
#include "tween_test_support.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;

// Builds sequences on a local TweenManager, moves time on with Steps (many frames) or one Update,
// and compares the animated locals and the logged events with a timeline worked out by hand. Items
// are placed while the sequence is being built; after the first update it accepts no more.
// Children follow their sequence's clock, loops and end, yet can still be killed one by one. The
// table-driven suites take a time and the values expected then, and the later tests cover calls
// made from callbacks while an update is under way.
struct Sample {
  float At;  // seconds since the start
  float X, Y, Z;
};

class SequenceTiming : public ::testing::TestWithParam<Sample> {};

// x: 0 -> 1 over [0, 1], then 1 -> 3 over [2, 3];
// y: 0 -> 1 over [0, 2] (joined with the first x);
// z: 0 -> 1 over [0.5, 1] (inserted).
TEST_P(SequenceTiming, AppendJoinAndInsertPlaceItems) {
  const Sample& s = GetParam();
  TweenManager tweens;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  Sequence seq = tweens.NewSequence();
  // The second x tween takes its start when its turn comes, not when it is built: at 2.5 s x is 2,
  // halfway from 1 to 3, where a start of 0 would give 1.5.
  seq.Append(TweenTo(tweens, x, 1.0f, 1.0f))
      .Join(TweenTo(tweens, y, 1.0f, 2.0f))
      .Append(TweenTo(tweens, x, 3.0f, 1.0f))
      .Insert(0.5f, TweenTo(tweens, z, 1.0f, 0.5f));
  // The joined y outlasts the first x, so the next Append begins at 2 and ends at 3. The inserted
  // z ends at 1 and adds no length.
  EXPECT_EQ(seq.Duration(), 3.0f);
  // Adding 0.5 rounds to the nearest frame, as the cast alone would cut down: 0.25 s is 15 frames.
  int frames = static_cast<int>(s.At * 60.0f + 0.5f);
  Steps(tweens, frames);
  EXPECT_NEAR(x, s.X, 1e-4);
  EXPECT_NEAR(y, s.Y, 1e-4);
  EXPECT_NEAR(z, s.Z, 1e-4) << "at " << s.At;
}

// The 1.5 s row falls in the gap between the two x tweens: x rests at 1 while y is still moving.
INSTANTIATE_TEST_SUITE_P(Timeline, SequenceTiming,
                         ::testing::Values(Sample{0.25f, 0.25f, 0.125f, 0.0f},
                                           Sample{0.75f, 0.75f, 0.375f, 0.5f},
                                           Sample{1.5f, 1.0f, 0.75f, 1.0f},
                                           Sample{2.5f, 2.0f, 1.0f, 1.0f},
                                           Sample{3.0f, 3.0f, 1.0f, 1.0f}));

// Callbacks, intervals and nested starts and ends, in timeline order; the
// same story whether the time comes in frames or in one jump.
std::vector<std::string> RunStory(bool oneJump) {
  TweenManager tweens;
  EventLog log;
  float a = 0.0f;
  float b = 0.0f;
  Sequence seq = tweens.NewSequence();
  // Timeline: "begin" at 0, a over [0, 1], pause to 1.5, "after pause" at 1.5, b over [1.5, 2.5].
  // The callback inserted at 2.0 is added last but falls in the middle of b.
  seq.AppendCallback(log.Note("begin"))
      .Append(TweenTo(tweens, a, 1.0f, 1.0f)
                  .OnStart(log.Note("a start"))
                  .OnComplete(log.Note("a complete")))
      .AppendInterval(0.5f)
      .AppendCallback(log.Note("after pause"))
      .Append(TweenTo(tweens, b, 1.0f, 1.0f)
                  .OnStart(log.Note("b start"))
                  .OnComplete(log.Note("b complete")))
      .InsertCallback(2.0f, log.Note("inside b"))
      .OnStart(log.Note("seq start"))
      .OnStepComplete(log.Note("seq step"))
      .OnComplete(log.Note("seq complete"))
      .OnKill(log.Note("seq kill"));
  // Both ways run past the end at 2.5 s: one update of 10 s, or 200 frames, about 3.3 s.
  if (oneJump) {
    tweens.Update(TimeBase::Scaled, 10.0f);
  } else {
    Steps(tweens, 200);
  }
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  return log.Events;
}

TEST(Sequence, FiresItsStoryInTimelineOrder) {
  // The sequence's own start comes before the callback at time 0, and its step, complete and kill
  // come after the last child has completed.
  const std::vector<std::string> story = {"seq start",   "begin",        "a start",  "a complete",
                                          "after pause", "b start",      "inside b", "b complete",
                                          "seq step",    "seq complete", "seq kill"};
  EXPECT_EQ(RunStory(false), story);
  EXPECT_EQ(RunStory(true), story);
}

TEST(Sequence, NestedSequencesPlayInPlace) {
  TweenManager tweens;
  float x = 0.0f;
  float y = 0.0f;
  Sequence inner = tweens.NewSequence();
  inner.Append(TweenTo(tweens, x, 1.0f, 1.0f)).Append(TweenTo(tweens, x, 0.0f, 1.0f));
  Sequence outer = tweens.NewSequence();
  outer.Append(TweenTo(tweens, y, 1.0f, 1.0f)).Append(inner).AppendInterval(0.5f);
  // y takes [0, 1], the inner sequence [1, 3] and the trailing interval [3, 3.5].
  EXPECT_EQ(outer.Duration(), 3.5f);
  Steps(tweens, 30);
  EXPECT_NEAR(y, 0.5f, 1e-5);
  EXPECT_EQ(x, 0.0f);  // the inner sequence waits its turn
  Steps(tweens, 60);
  EXPECT_EQ(y, 1.0f);
  EXPECT_NEAR(x, 0.5f, 1e-5);
  Steps(tweens, 60);
  EXPECT_NEAR(x, 0.5f, 1e-5);  // on the way back
  Steps(tweens, 30);
  EXPECT_EQ(x, 0.0f);
  // At 3 s all values are final, but the trailing interval keeps the outer sequence alive for
  // another 30 frames.
  EXPECT_TRUE(outer.IsActive());
  Steps(tweens, 30);
  EXPECT_FALSE(outer.IsActive());
  // The nested handle dies together with the outer sequence.
  EXPECT_FALSE(inner.IsActive());
}

// At counts from the start of the first loop; one loop lasts 2 s, so 4.0 is the end of both.
struct SequenceLoopCase {
  LoopType Type;
  float At;
  float Expected;
};

class SequenceLoops : public ::testing::TestWithParam<SequenceLoopCase> {};

// 1 -> 1.5 over 1 s, then on to 2 over 1 s; two loops.
TEST_P(SequenceLoops, ReplayTheirChildren) {
  const SequenceLoopCase& c = GetParam();
  TweenManager tweens;
  float scale = 1.0f;
  Sequence seq = tweens.NewSequence();
  seq.Append(TweenTo(tweens, scale, 1.5f, 1.0f))
      .Append(TweenTo(tweens, scale, 2.0f, 1.0f))
      .SetLoops(2, c.Type);
  int frames = static_cast<int>(c.At * 60.0f + 0.5f);
  Steps(tweens, frames);
  EXPECT_NEAR(scale, c.Expected, 1e-4)
      << "loop type " << static_cast<int>(c.Type) << " at " << c.At;
}

// Half a second into the second loop, Restart is back at 1.25. Yoyo runs the timeline backwards
// from 2 and stands at 1.75. Incremental adds the gain of one loop, 1, to 1.25 and gives 2.25.
INSTANTIATE_TEST_SUITE_P(Table, SequenceLoops,
                         ::testing::Values(SequenceLoopCase{LoopType::Restart, 1.5f, 1.75f},
                                           SequenceLoopCase{LoopType::Restart, 2.5f, 1.25f},
                                           SequenceLoopCase{LoopType::Restart, 3.5f, 1.75f},
                                           SequenceLoopCase{LoopType::Restart, 4.0f, 2.0f},
                                           SequenceLoopCase{LoopType::Yoyo, 2.5f, 1.75f},
                                           SequenceLoopCase{LoopType::Yoyo, 3.5f, 1.25f},
                                           SequenceLoopCase{LoopType::Yoyo, 4.0f, 1.0f},
                                           // Each loop carries on from where the last one ended.
                                           SequenceLoopCase{LoopType::Incremental, 2.5f, 2.25f},
                                           SequenceLoopCase{LoopType::Incremental, 3.5f, 2.75f},
                                           SequenceLoopCase{LoopType::Incremental, 4.0f, 3.0f}));

TEST(Sequence, YoyoLandsExactlyOnTheStart) {
  TweenManager tweens;
  float scale = 0.7f;
  Sequence seq = tweens.NewSequence();
  seq.Append(TweenTo(tweens, scale, 1.3f, 0.4f).SetEase(Ease::OutExpo))
      .Append(TweenTo(tweens, scale, 1.1f, 0.3f).SetEase(Ease::InOutSine))
      .SetLoops(2, LoopType::Yoyo);
  // Two loops of 0.4 + 0.3 s make 1.4 s, which is 84 frames.
  Steps(tweens, 84);
  EXPECT_FALSE(seq.IsActive());
  // Compared exactly: the way back has to end on the stored start, since a value rebuilt by
  // arithmetic could miss it in the last bits.
  EXPECT_EQ(scale, 0.7f);
}

TEST(Sequence, EndlessRestartResetsEveryLoopAndCompletesChildrenEachTime) {
  // The resource badge: grow, wiggle twice forth and back, shrink; forever.
  TweenManager tweens;
  float scale = 1.0f;
  float angle = 0.0f;
  int wiggleStarts = 0;
  int wiggleCompletes = 0;
  int loops = 0;
  Sequence seq = tweens.NewSequence();
  // In each loop the wiggle runs over [0.2, 0.7], the growth over [1, 1.25] and the shrinking over
  // [1.25, 1.5]. Join lines up with the start of the appended item before its delay, so the wiggle
  // does not wait for the 1 s.
  seq.Append(TweenTo(tweens, scale, 1.2f, 0.25f).SetDelay(1.0f))
      .Join(TweenTo(tweens, angle, -18.0f, 0.25f)
                .SetLoops(2, LoopType::Yoyo)
                .SetDelay(0.2f)
                .OnStart([&] { ++wiggleStarts; })
                .OnComplete([&] { ++wiggleCompletes; }))
      .Append(TweenTo(tweens, scale, 1.0f, 0.25f))
      .SetLoops(-1)
      .OnStepComplete([&] { ++loops; });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  const float step = 0.025f;
  Steps(tweens, 13, step);  // 0.325 s: the wiggle is halfway out
  EXPECT_NEAR(angle, -9.0f, 1e-3);
  EXPECT_EQ(scale, 1.0f);
  Steps(tweens, 32, step);  // 1.125 s: wiggle done, growing
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(scale, 1.1f, 1e-4);
  Steps(tweens, 15, step);  // 1.5 s: the first loop is over
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(scale, 1.0f);
  Steps(tweens, 13, step);  // and the second one wiggles again from the start
  EXPECT_NEAR(angle, -9.0f, 1e-3);
  EXPECT_EQ(scale, 1.0f);
  Steps(tweens, 47, step);
  EXPECT_EQ(loops, 2);
  // One update covers a whole loop, and the wiggle inside it still has to complete.
  tweens.Update(TimeBase::Scaled, 1.5f);
  EXPECT_EQ(loops, 3);
  // OnStart fires once in the child's life, while OnComplete fires again in each loop of the
  // sequence.
  EXPECT_EQ(wiggleStarts, 1);
  EXPECT_EQ(wiggleCompletes, 3);
  EXPECT_TRUE(seq.IsActive());
  // An endless sequence does not finish by itself; the kill takes its children along, so the count
  // drops to zero.
  seq.Kill();
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Sequence, AddingWhatAlreadyRunsIsIgnored) {
  TweenManager tweens;
  TweenManager elsewhere;
  float a = 0.0f;
  float b = 0.0f;
  Tween running = TweenTo(tweens, a, 1.0f, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  Tween foreign = TweenTo(elsewhere, b, 1.0f, 1.0f);
  Sequence seq = tweens.NewSequence();
  // Three items are refused: a tween that has already begun, one owned by another manager, and the
  // sequence itself. Only the interval counts, hence the duration of 1.
  seq.Append(running).Append(foreign).Append(seq).AppendInterval(1.0f);
  EXPECT_EQ(seq.Duration(), 1.0f);
  // Had the running tween been taken in as well, it could be moved twice or start over; 0.75 shows
  // a single advance.
  tweens.Update(TimeBase::Scaled, 0.25f);
  EXPECT_FLOAT_EQ(a, 0.75f);  // still on its own
  // Once it runs, the sequence takes nothing more.
  seq.Append(TweenTo(tweens, b, 1.0f, 5.0f));
  EXPECT_EQ(seq.Duration(), 1.0f);
}

TEST(Sequence, KilledChildStopsWhileTheSequencePlaysOn) {
  TweenManager tweens;
  int portrait = 0;
  float x = 0.0f;
  float y = 0.0f;
  Sequence seq = tweens.NewSequence();
  Tween moving = TweenTo(tweens, x, 1.0f, 1.0f).SetTarget(&portrait);
  seq.Append(moving).Join(TweenTo(tweens, y, 1.0f, 1.0f));
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_TRUE(tweens.IsTweening(&portrait));
  // KillAll finds a nested tween by the target set on the child, and its sequence is not counted.
  EXPECT_EQ(tweens.KillAll(&portrait), 1);
  EXPECT_FALSE(moving.IsActive());
  EXPECT_FALSE(tweens.IsTweening(&portrait));
  moving.Complete();  // a nested tween follows its sequence: nothing happens
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(y, 1.0f);
  // The dead child leaves its place on the timeline empty, and the sequence still ends at 1 s.
  EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, ACallbackInsideMayKillTheWholeSequence) {
  TweenManager tweens;
  EventLog log;
  float a = 0.0f;
  float b = 0.0f;
  Sequence seq = tweens.NewSequence();
  // The lambda holds seq by reference and kills it in the middle of an update that would otherwise
  // reach the end.
  seq.Append(TweenTo(tweens, a, 1.0f, 1.0f).OnComplete([&] {
       log.Events.push_back("a complete");
       seq.Kill();
     }))
      .Append(
          TweenTo(tweens, b, 1.0f, 1.0f).OnStart(log.Note("b start")).OnKill(log.Note("b kill")))
      .OnComplete(log.Note("seq complete"))
      .OnKill(log.Note("seq kill"));
  tweens.Update(TimeBase::Scaled, 5.0f);
  // b is killed without having started, so it logs a kill but no start, and its value stays 0.
  // Children report their kill before the sequence does.
  EXPECT_THAT(log.Events, ElementsAre("a complete", "b kill", "seq kill"));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, CompleteFromACallbackInsideFinishesEverything) {
  TweenManager tweens;
  EventLog log;
  float a = 0.0f;
  float b = 0.0f;
  Sequence seq = tweens.NewSequence();
  seq.AppendCallback([&] {
       log.Events.push_back("first");
       seq.Complete();
     })
      .Append(TweenTo(tweens, a, 1.0f, 1.0f))
      .AppendCallback(log.Note("middle"))
      .Append(TweenTo(tweens, b, 2.0f, 1.0f))
      .OnComplete(log.Note("seq complete"));
  // Only 0.1 s passes, yet Complete plays the remaining 2 s at once. The items still to come run
  // in order, and the callback that made the call is not fired again.
  tweens.Update(TimeBase::Scaled, 0.1f);
  EXPECT_THAT(log.Events, ElementsAre("first", "middle", "seq complete"));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, UnscaledSequenceIgnoresScaledUpdates) {
  TweenManager tweens;
  float x = 0.0f;
  Sequence seq = tweens.NewSequence();
  // The child is given no time base of its own; the one set on the sequence decides which updates
  // move it.
  seq.Append(TweenTo(tweens, x, 1.0f, 1.0f)).SetUpdate(TimeBase::Unscaled);
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_EQ(x, 0.0f);
  tweens.Update(TimeBase::Unscaled, 0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

}  // namespace
}  // namespace bulwark
