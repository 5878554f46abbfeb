// The easing curves: exact ends and known values of the classic equations.
#include "platform/tween/ease.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

// Checks EaseValue in two value-parameterised suites. Every curve in this array goes through
// EaseEnds, which pins the two ends, the points just inside them and input out of range; a curve
// missing from the array gets none of those checks. EaseValues then compares single points, given
// as EasePoint rows, with results worked out from the equations. Neither suite keeps state between
// cases, so order does not matter.
constexpr Ease kAllEases[] = {
    Ease::Linear,       Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
    Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic, Ease::InExpo,
    Ease::OutExpo,      Ease::InOutExpo, Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
};

class EaseEnds : public ::testing::TestWithParam<Ease> {};

TEST_P(EaseEnds, StartAtExactlyZeroAndEndAtExactlyOne) {
  Ease ease = GetParam();
  // Exact comparison on purpose: a tween that finishes must land on its end value, so even a
  // last-bit error here would show.
  EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
  EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
  // Elastic shapes must not move their ends either.
  EXPECT_EQ(EaseValue(ease, 0.0f, 3.0f, 0.7f), 0.0f);
  EXPECT_EQ(EaseValue(ease, 1.0f, 3.0f, 0.7f), 1.0f);
  // The pinned ends are where the curve itself goes: no jump just inside.
  // (Exponential decay leaves 2^-10 by definition, times the amplitude.)
  EXPECT_NEAR(EaseValue(ease, 1e-5f), 0.0f, 2e-3);
  EXPECT_NEAR(EaseValue(ease, 1.0f - 1e-5f), 1.0f, 2e-3);
  // The wider tolerance follows from amplitude 3: 2^-10 is about 0.00098, times 3 is about 0.0029,
  // which is over 2e-3 but under 4e-3.
  EXPECT_NEAR(EaseValue(ease, 1e-5f, 3.0f, 0.7f), 0.0f, 4e-3);
  EXPECT_NEAR(EaseValue(ease, 1.0f - 1e-5f, 3.0f, 0.7f), 1.0f, 4e-3);
  // Outside [0, 1] and NaN are clamped, not extrapolated.
  EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
  EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f);
  // NaN fails every ordered comparison, so a clamp has to be written to catch it; the result is
  // the start of the curve.
  EXPECT_EQ(EaseValue(ease, std::nanf("")), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseEnds, ::testing::ValuesIn(kAllEases));

// Amplitude and Period of 0 ask for the curve's defaults; curves that are not elastic are listed
// with zeros.
struct EasePoint {
  Ease Curve;
  float T;
  float Amplitude;
  float Period;
  double Expected;
};

class EaseValues : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseValues, MatchTheClassicEquations) {
  const EasePoint& p = GetParam();
  EXPECT_NEAR(EaseValue(p.Curve, p.T, p.Amplitude, p.Period), p.Expected, 1e-6)
      << "ease " << static_cast<int>(p.Curve) << " at " << p.T;
}

// In-curves mirror out-curves: InBounce at 0.5 is 1 - 0.765625 = 0.234375. In-out curves squeeze
// both into halves: InOutBounce at 0.75 is 0.5 + 0.765625 / 2 = 0.8828125.
INSTANTIATE_TEST_SUITE_P(
    KnownPoints, EaseValues,
    ::testing::Values(EasePoint{Ease::Linear, 0.25f, 0, 0, 0.25},
                      EasePoint{Ease::InSine, 0.5f, 0, 0, 1.0 - std::sqrt(0.5)},
                      EasePoint{Ease::OutSine, 0.5f, 0, 0, std::sqrt(0.5)},
                      EasePoint{Ease::InOutSine, 0.5f, 0, 0, 0.5},
                      EasePoint{Ease::InOutSine, 0.25f, 0, 0, (1.0 - std::sqrt(0.5)) / 2.0},
                      EasePoint{Ease::InCubic, 0.5f, 0, 0, 0.125},
                      EasePoint{Ease::OutCubic, 0.5f, 0, 0, 0.875},
                      EasePoint{Ease::InOutCubic, 0.25f, 0, 0, 0.0625},
                      EasePoint{Ease::InOutCubic, 0.75f, 0, 0, 0.9375},
                      EasePoint{Ease::InExpo, 0.5f, 0, 0, 0.03125},
                      EasePoint{Ease::OutExpo, 0.5f, 0, 0, 0.96875},
                      EasePoint{Ease::InOutExpo, 0.25f, 0, 0, 0.015625},
                      EasePoint{Ease::InOutExpo, 0.75f, 0, 0, 0.984375},
                      // Default elastic: amplitude 1, period 0.3 (0.45 in-out).
                      EasePoint{Ease::InElastic, 0.5f, 0, 0, -0.015625},
                      EasePoint{Ease::OutElastic, 0.5f, 0, 0, 1.015625},
                      EasePoint{Ease::InOutElastic, 0.5f, 0, 0, 0.5},
                      // Amplitude 2 shifts the phase by asin(1/2); below 1 means 1.
                      EasePoint{Ease::OutElastic, 0.5f, 2.0f, 0, 0.96875},
                      EasePoint{Ease::InElastic, 0.5f, 2.0f, 0, -0.0625},
                      EasePoint{Ease::OutElastic, 0.5f, 0.5f, 0, 1.015625},
                      EasePoint{Ease::OutElastic, 0.5f, 0, 0.2f, 1.03125},
                      EasePoint{Ease::OutBounce, 0.25f, 0, 0, 0.47265625},
                      EasePoint{Ease::OutBounce, 0.5f, 0, 0, 0.765625},
                      EasePoint{Ease::OutBounce, 0.75f, 0, 0, 0.97265625},
                      EasePoint{Ease::OutBounce, 1.0f / 2.75f, 0, 0, 1.0},
                      EasePoint{Ease::InBounce, 0.5f, 0, 0, 0.234375},
                      EasePoint{Ease::InOutBounce, 0.25f, 0, 0, 0.1171875},
                      EasePoint{Ease::InOutBounce, 0.75f, 0, 0, 0.8828125}));

}  // namespace
}  // namespace bulwark
