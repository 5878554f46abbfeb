// A sound in memory: mono float samples at the engine's one sample rate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bulwark {

struct AudioClip {
  static constexpr int SampleRate = 44100;
  // Longer requests are cut here: a broken length must not eat the memory.
  static constexpr float MaxSeconds = 600.0f;

  std::string Name;
  std::vector<float> Samples;  // -1..1

  size_t Frames() const { return Samples.size(); }
  float LengthSeconds() const {
    return static_cast<float>(Samples.size()) / static_cast<float>(SampleRate);
  }
};

// Frames in `seconds` (rounded to the nearest frame); not finite or not
// positive gives 0, more than MaxSeconds gives MaxSeconds' worth.
size_t FramesFor(float seconds);

}  // namespace bulwark
