// A sound in memory: mono float samples at the engine's one sample rate.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bulwark {

struct AudioClip {
  static constexpr int SampleRate = 44100;
  // Longer requests are cut here: a broken length must not eat the memory.
  static constexpr float MaxSeconds = 600.0f;

  std::string Name;
  // -1..1. Empty in a clip made when first heard: Heard() gives its samples.
  std::vector<float> Samples;

  // A clip of `frames` frames whose samples `make` works out the first time they are heard
  // (cut or padded with silence to `frames`). Its length is known at once, so a silent device
  // can play it through without ever making it; synthesising every sound at start would cost
  // a game without speakers most of its start-up.
  static std::shared_ptr<const AudioClip> MadeWhenHeard(std::string name, size_t frames,
                                                        std::function<AudioClip()> make);

  size_t Frames() const;
  float LengthSeconds() const {
    return static_cast<float>(Frames()) / static_cast<float>(SampleRate);
  }
  // The samples, made now for a clip made when first heard; once only, safe from any thread.
  const std::vector<float>& Heard() const;
  // False for a clip made when first heard that nothing has heard yet.
  bool IsMade() const;

 private:
  struct Later;
  std::shared_ptr<Later> _later;
};

// Frames in `seconds` (rounded to the nearest frame); not finite or not
// positive gives 0, more than MaxSeconds gives MaxSeconds' worth.
size_t FramesFor(float seconds);

}  // namespace bulwark
