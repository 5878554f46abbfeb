// Decibel conversion and the mixing loop.
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace bulwark {

// Converts volumes between decibels and gain, and drives a list of weakly held sources in one of
// two ways. Mix locks the list just long enough to take owning pointers and both gains, then lets
// each source add itself to the buffer. Advance touches no source and only raises a shared
// counter, which each source was given in Add and reads later.
float DecibelsToGain(float decibels) {
  if (!(decibels > SilentDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

// Zero, negative and NaN gains give the silent floor, which also keeps them away from log10. A
// gain of 0.5 gives about -6 dB.
float GainToDecibels(float gain) {
  if (!(gain > 0.0f)) return SilentDecibels;
  return std::clamp(20.0f * std::log10(gain), SilentDecibels, MaxDecibels);
}

std::shared_ptr<AudioSource> AudioMixer::CreateSource(AudioGroup group) {
  auto source = std::make_shared<AudioSource>(group);
  Add(source);
  return source;
}

void AudioMixer::Add(const std::shared_ptr<AudioSource>& source) {
  if (source == nullptr) return;
  std::lock_guard lock(_mutex);
  // The mixer walks its list only here and when it mixes: the sources gone meanwhile go now.
  std::erase_if(_sources, [](const auto& s) { return s.expired(); });
  // A source listed twice would be rendered twice per block.
  for (const auto& s : _sources) {
    if (s.lock() == source) return;
  }
  _sources.push_back(source);
  source->Follow(_skipped);
}

size_t AudioMixer::SourceCount() const {
  std::lock_guard lock(_mutex);
  return static_cast<size_t>(
      std::count_if(_sources.begin(), _sources.end(), [](const auto& s) { return !s.expired(); }));
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  // Infinities are let through, because DecibelsToGain bounds them when the gain is worked out.
  if (std::isnan(decibels)) return false;
  std::lock_guard lock(_mutex);
  if (name == MusicVolume) {
    _musicDecibels = decibels;
  } else if (name == SoundVolume) {
    _soundDecibels = decibels;
  } else {
    return false;
  }
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
  std::lock_guard lock(_mutex);
  if (name == MusicVolume) return _musicDecibels;
  if (name == SoundVolume) return _soundDecibels;
  return std::nullopt;
}

float AudioMixer::GroupGain(AudioGroup group) const {
  std::lock_guard lock(_mutex);
  return DecibelsToGain(group == AudioGroup::Music ? _musicDecibels : _soundDecibels);
}

// The returned pointers keep the sources alive after the lock is released, even if their last
// outside owner lets go during the mix.
std::vector<std::shared_ptr<AudioSource>> AudioMixer::LiveSources(float& musicGain,
                                                                   float& soundGain) {
  std::vector<std::shared_ptr<AudioSource>> live;
  std::lock_guard lock(_mutex);
  std::erase_if(_sources, [](const auto& s) { return s.expired(); });
  for (const auto& s : _sources) {
    if (auto source = s.lock()) live.push_back(std::move(source));
  }
  musicGain = DecibelsToGain(_musicDecibels);
  soundGain = DecibelsToGain(_soundDecibels);
  return live;
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  // Called every frame by a silent device: the count is all it moves.
  _skipped->fetch_add(static_cast<uint64_t>(frames), std::memory_order_acq_rel);
}

void AudioMixer::Mix(float* out, int frames) {
  if (out == nullptr || frames <= 0) return;
  // Sources add into the buffer, so it has to start at zero.
  std::fill(out, out + frames, 0.0f);
  float musicGain = 0.0f;
  float soundGain = 0.0f;
  const std::vector<std::shared_ptr<AudioSource>> live = LiveSources(musicGain, soundGain);
  // Rendered outside the mixer's lock: a source only ever takes its own.
  for (const auto& source : live) {
    source->Render(out, frames, source->Group() == AudioGroup::Music ? musicGain : soundGain);
  }
  // Clamped after the sum, not per source: 0.8 and 0.7 add to 1.5 and come out as 1.
  for (int i = 0; i < frames; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace bulwark
