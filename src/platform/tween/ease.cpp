// The classic Penner easing equations, normalised to a duration of 1.
#include "platform/tween/ease.h"

#include <cmath>

namespace bulwark {
namespace {

// Turns a tween's progress in time into eased progress, using closed formulas worked out in double
// and returned as float. EaseValue settles both ends first, so its switch sees only progress
// strictly between 0 and 1. The bounce curves all come from OutBounce by mirroring and halving,
// while the elastic ones first pass the caller's amplitude and period through Shape to get usable
// numbers. Elastic results can leave the range 0 to 1 on the way. No state is kept between calls.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Four parabolas of the same curvature, each moved to its own centre and lifted so that neighbours
// meet at 1. At t = 1/2.75 the first gives 7.5625 / 7.5625 = 1; the second dips to 0.75 at t =
// 1.5/2.75 and is back at 1 at t = 2/2.75.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double InBounce(double t) {
  return 1.0 - OutBounce(1.0 - t);
}

// Amplitude below the change is raised to it; the phase shift then makes the
// curve start and end at rest.
struct ElasticShape {
  double Amplitude;
  double Period;
  double Shift;
};

ElasticShape Shape(float amplitude, float period, double defaultPeriod) {
  ElasticShape s;
  s.Period = period > 0.0f && std::isfinite(period) ? period : defaultPeriod;
  // The arcsine needs an argument of at most 1, hence the split. At amplitude 1 it gives a quarter
  // turn, so both branches agree on Period / 4, for example 0.3 / 4 = 0.075. NaN and infinity take
  // the fallback.
  if (amplitude >= 1.0f && std::isfinite(amplitude)) {
    s.Amplitude = amplitude;
    s.Shift = s.Period / kTwoPi * std::asin(1.0 / s.Amplitude);
  } else {
    s.Amplitude = 1.0;
    s.Shift = s.Period / 4.0;
  }
  return s;
}

double InElastic(double t, const ElasticShape& s) {
  t -= 1.0;
  // At t = 1 the power is 1 and Shift makes the sine -1 / Amplitude, so the curve arrives at 1 for
  // any amplitude Shape returns.
  return -(s.Amplitude * std::pow(2.0, 10.0 * t) * std::sin((t - s.Shift) * kTwoPi / s.Period));
}

double OutElastic(double t, const ElasticShape& s) {
  return s.Amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - s.Shift) * kTwoPi / s.Period) + 1.0;
}

double InOutElastic(double t, const ElasticShape& s) {
  // Both halves share one wave over u from -1 to 1. At u = 0 it is -1 / Amplitude, so the first
  // formula tends to 0.5 and the second gives -0.5 + 1, and they join without a jump.
  double u = 2.0 * t - 1.0;
  double wave = std::sin((u - s.Shift) * kTwoPi / s.Period);
  if (u < 0.0) return -0.5 * s.Amplitude * std::pow(2.0, 10.0 * u) * wave;
  return 0.5 * s.Amplitude * std::pow(2.0, -10.0 * u) * wave + 1.0;
}

}  // namespace

float EaseValue(Ease ease, float t, float amplitude, float period) {
  // The ends are pinned so that a finished tween lands on its end value
  // whatever rounding the curve's formula has there (also catches NaN).
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const double x = t;
  // A value outside the enum matches no case and so eases linearly.
  double y = x;
  switch (ease) {
    case Ease::Linear:
      y = x;
      break;
    case Ease::InSine:
      y = 1.0 - std::cos(x * kPi / 2.0);
      break;
    case Ease::OutSine:
      y = std::sin(x * kPi / 2.0);
      break;
    case Ease::InOutSine:
      y = -(std::cos(kPi * x) - 1.0) / 2.0;
      break;
    case Ease::InCubic:
      y = x * x * x;
      break;
    case Ease::OutCubic: {
      double u = 1.0 - x;
      y = 1.0 - u * u * u;
      break;
    }
    case Ease::InOutCubic: {
      if (x < 0.5) {
        y = 4.0 * x * x * x;
      } else {
        double u = -2.0 * x + 2.0;
        y = 1.0 - u * u * u / 2.0;
      }
      break;
    }
    case Ease::InExpo:
      // Near x = 0 this is about 0.001, not 0, so the exact start comes from the early return
      // above.
      y = std::pow(2.0, 10.0 * x - 10.0);
      break;
    case Ease::OutExpo:
      y = 1.0 - std::pow(2.0, -10.0 * x);
      break;
    case Ease::InOutExpo:
      y = x < 0.5 ? std::pow(2.0, 20.0 * x - 10.0) / 2.0
                  : (2.0 - std::pow(2.0, -20.0 * x + 10.0)) / 2.0;
      break;
    case Ease::InElastic:
      y = InElastic(x, Shape(amplitude, period, 0.3));
      break;
    case Ease::OutElastic:
      y = OutElastic(x, Shape(amplitude, period, 0.3));
      break;
    case Ease::InOutElastic:
      y = InOutElastic(x, Shape(amplitude, period, 0.45));
      break;
    case Ease::InBounce:
      y = InBounce(x);
      break;
    case Ease::OutBounce:
      y = OutBounce(x);
      break;
    case Ease::InOutBounce:
      // Each half is a whole bounce at double speed and half height: x = 0.25 uses InBounce(0.5),
      // x = 0.75 uses OutBounce(0.5) lifted by 0.5.
      y = x < 0.5 ? InBounce(2.0 * x) * 0.5 : OutBounce(2.0 * x - 1.0) * 0.5 + 0.5;
      break;
  }
  return static_cast<float>(y);
}

}  // namespace bulwark
