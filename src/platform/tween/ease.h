// Easing curves: how a tween's progress in time maps to progress in value.
#pragma once

namespace bulwark {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased progress at t in [0, 1] (clamped); exactly 0 at 0 and 1 at 1.
// Amplitude and period shape the elastic eases only. The amplitude is in units
// of the whole change and below 1 means 1; the period is a fraction of the
// duration, 0 (or less) picks the usual 0.3 (0.45 for InOutElastic).
float EaseValue(Ease ease, float t, float amplitude = 0.0f, float period = 0.0f);

}  // namespace bulwark
