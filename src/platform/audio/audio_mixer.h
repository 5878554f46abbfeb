// Sums the playing sources into one mono stream, with the two volume
// parameters the game exposes: music and sound, in decibels.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"

namespace bulwark {

// 0 dB is unity gain; at or below SilentDecibels nothing is heard. Gains above
// MaxDecibels are held there (a broken setting must not blow the speakers).
inline constexpr float SilentDecibels = -80.0f;
inline constexpr float MaxDecibels = 20.0f;
float DecibelsToGain(float decibels);
float GainToDecibels(float gain);

// The mixer may render on the audio device's thread while the game changes
// sources and parameters on the main thread.
class AudioMixer {
 public:
  static constexpr int SampleRate = AudioClip::SampleRate;
  static constexpr std::string_view MusicVolume = "MusicVolume";
  static constexpr std::string_view SoundVolume = "SoundVolume";

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A new source the mixer plays; it is held weakly, so it stops being mixed
  // when its last owner lets go.
  std::shared_ptr<AudioSource> CreateSource(AudioGroup group = AudioGroup::Sound);
  void Add(const std::shared_ptr<AudioSource>& source);
  size_t SourceCount() const;

  // False (and nothing changed) for an unknown name or a value that is not a
  // number.
  bool SetFloat(std::string_view name, float decibels);
  std::optional<float> GetFloat(std::string_view name) const;
  float GroupGain(AudioGroup group) const;

  // Writes `frames` mono samples: the sum of every playing source times its
  // volume and its group's gain, clamped to -1..1. Playback moves on.
  void Mix(float* out, int frames);
  // Playback moves on as Mix would, and nothing is heard or worked out: for a device that
  // throws the sound away. The sources are not walked: each catches up with the frames let pass
  // when it is next asked, changed or mixed.
  void Advance(int frames);

 private:
  // The sources still owned, with the gains of their groups; the expired ones are dropped.
  std::vector<std::shared_ptr<AudioSource>> LiveSources(float& musicGain, float& soundGain);

  mutable std::mutex _mutex;
  std::vector<std::weak_ptr<AudioSource>> _sources;
  // The frames Advance let pass, which every source added follows.
  const std::shared_ptr<AudioSource::Clock> _skipped = std::make_shared<AudioSource::Clock>(0);
  float _musicDecibels = 0.0f;
  float _soundDecibels = 0.0f;
};

}  // namespace bulwark
