// Clip length arithmetic.
#include "platform/audio/audio_clip.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace bulwark {

// Lets a clip know its length before its samples exist, by keeping the recipe in a Later block
// that copies of the clip share. Heard runs the recipe once and drops it, while Frames and IsMade
// answer without triggering it.
struct AudioClip::Later {
  size_t Frames = 0;
  std::function<AudioClip()> Make;
  std::once_flag Once;
  std::atomic<bool> Made = false;
  std::vector<float> Samples;
};

std::shared_ptr<const AudioClip> AudioClip::MadeWhenHeard(std::string name, size_t frames,
                                                          std::function<AudioClip()> make) {
  auto clip = std::make_shared<AudioClip>();
  clip->Name = std::move(name);
  clip->_later = std::make_shared<Later>();
  clip->_later->Frames = frames;
  clip->_later->Make = std::move(make);
  return clip;
}

size_t AudioClip::Frames() const {
  return _later != nullptr ? _later->Frames : Samples.size();
}

const std::vector<float>& AudioClip::Heard() const {
  if (_later == nullptr) return Samples;
  Later& later = *_later;
  std::call_once(later.Once, [&later] {
    std::vector<float> samples;
    if (later.Make) samples = later.Make().Samples;
    // Forces the promised length, so Frames stays true whatever the recipe returned.
    samples.resize(later.Frames, 0.0f);
    later.Samples = std::move(samples);
    later.Make = nullptr;
    // Pairs with the acquire load in IsMade.
    later.Made.store(true, std::memory_order_release);
  });
  return later.Samples;
}

bool AudioClip::IsMade() const {
  return _later == nullptr || _later->Made.load(std::memory_order_acquire);
}

size_t FramesFor(float seconds) {
  // Written as a negation so that NaN also gives 0; infinity falls to the cap below.
  if (!(seconds > 0.0f)) return 0;
  if (seconds > AudioClip::MaxSeconds) seconds = AudioClip::MaxSeconds;
  return static_cast<size_t>(std::llround(static_cast<double>(seconds) * AudioClip::SampleRate));
}

}  // namespace bulwark
