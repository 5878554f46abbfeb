// Game time: the fixed step, the time scale and the deltas a frame sees.
#pragma once

#include <cstdint>

namespace bulwark {

struct Time {
  static constexpr float FixedStep = 1.0f / 60.0f;

  // Multiplies the real time that drives fixed steps and scaled frame work.
  float TimeScale = 1.0f;
  // Scaled delta: inside a fixed step it is the step length, otherwise the
  // frame's real time multiplied by TimeScale.
  float DeltaTime = 0.0f;
  // Real seconds of the current frame, untouched by TimeScale.
  float UnscaledDeltaTime = 0.0f;
  bool InFixedStep = false;

  uint64_t FixedStepCount = 0;
  uint64_t FrameCount = 0;
  double ScaledTime = 0.0;    // seconds of scaled frame time so far
  double UnscaledTime = 0.0;  // seconds of real frame time so far
};

}  // namespace bulwark
