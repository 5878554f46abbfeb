// Seeded generators: repeatable per seed, within their ranges, streams apart.
#include "platform/random/random.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

// Checks that a seeded generator repeats its output, keeps drawn values inside the requested
// range, and that the two streams of RandomStreams do not disturb each other. Draw collects
// consecutive raw outputs in a vector, so whole sequences can be compared with one expectation. It
// takes the generator by reference and advances it: a second Draw on the same object goes on where
// the first stopped, unless Reseed is called in between.
std::vector<uint32_t> Draw(Random& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i)
    out.push_back(r.NextUInt());
  return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  Random a(1234);
  Random b(1234);
  EXPECT_EQ(Draw(a, 1000), Draw(b, 1000));
}

TEST(Random, DifferentSeedsGiveDifferentSequences) {
  Random a(1);
  Random b(2);
  EXPECT_NE(Draw(a, 16), Draw(b, 16));
}

TEST(Random, ReseedRestartsTheSequence) {
  Random r(7);
  auto first = Draw(r, 50);
  r.Reseed(7);
  EXPECT_EQ(r.Seed(), 7u);
  EXPECT_EQ(Draw(r, 50), first);
}

// Saves replay the same battles only if the generator never changes under
// them: these are the first outputs for seed 42.
TEST(Random, SequenceIsPinned) {
  Random r(42);
  EXPECT_EQ(Draw(r, 4),
            (std::vector<uint32_t>{3270867926u, 1795671209u, 1924641435u, 1143034755u}));
}

TEST(Random, ValueStaysInTheUnitInterval) {
  Random r(99);
  // The extremes start swapped, so the first draw replaces both. The checks after the loop then
  // fail for a generator that stays in range but covers just part of it.
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

TEST(Random, FloatRangeStaysInsideItsBounds) {
  Random r(5);
  for (int i = 0; i < 10000; ++i) {
    float v = r.Range(-2.5f, 4.0f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LT(v, 4.0f);
  }
}

struct IntRangeCase {
  int32_t Min;
  int32_t Max;
};

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

// The upper bound is exclusive, so a case holds max - min values: {-3, 3} must yield -3 to 2, six
// in all. The fixed seed makes the coverage check come out the same on each run.
TEST_P(RandomIntRange, HitsEveryValueAndNothingOutside) {
  auto [min, max] = GetParam();
  Random r(11);
  std::set<int32_t> seen;
  for (int i = 0; i < 5000; ++i) {
    int32_t v = r.Range(min, max);
    ASSERT_GE(v, min);
    ASSERT_LT(v, max);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(max - min));
}

INSTANTIATE_TEST_SUITE_P(Table, RandomIntRange,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2},
                                           IntRangeCase{-3, 3}, IntRangeCase{10, 17},
                                           IntRangeCase{-100, -90}));

TEST(Random, EmptyIntRangeGivesItsMinimum) {
  Random r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
}

// The width hi - lo is 4294967295, which does not fit in int32_t. Seeing both signs shows that the
// draws are not stuck in one half.
TEST(Random, FullIntRangeDoesNotOverflow) {
  Random r(8);
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 1000; ++i) {
    int32_t v = r.Range(lo, hi);
    ASSERT_LT(v, hi);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(Random, ChanceAtItsEnds) {
  Random r(4);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_FALSE(r.Chance(0.0f));
    ASSERT_TRUE(r.Chance(1.0f));
  }
}

TEST(RandomStreams, DrawingLooksLeavesTheGameStreamAlone) {
  RandomStreams quiet(77);
  RandomStreams busy(77);
  std::vector<uint32_t> a;
  std::vector<uint32_t> b;
  for (int i = 0; i < 100; ++i) {
    a.push_back(quiet.Game.NextUInt());
    // Between 0 and 4 extra draws come before the busy game draw, so shared state would shift b
    // against a from i = 1 on.
    for (int k = 0; k < i % 5; ++k)
      busy.Looks.NextUInt();
    b.push_back(busy.Game.NextUInt());
  }
  EXPECT_EQ(a, b);
}

TEST(RandomStreams, StreamsDoNotRepeatEachOther) {
  RandomStreams streams(77, 77 + 1);
  EXPECT_NE(Draw(streams.Game, 16), Draw(streams.Looks, 16));
  RandomStreams defaults(0);
  EXPECT_NE(Draw(defaults.Game, 16), Draw(defaults.Looks, 16));
}

}  // namespace
}  // namespace bulwark
