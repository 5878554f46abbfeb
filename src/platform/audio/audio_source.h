// A voice of the mixer: one clip played once or looped, plus fire-and-forget
// one-shots, in the music or the sound group.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace bulwark {

enum class AudioGroup { Music, Sound };

// Every operation is safe against a mixer rendering on the audio thread;
// changes are heard from the next block it renders.
class AudioSource {
 public:
  // At most this many one-shots sound at once; a new one replaces the oldest.
  static constexpr size_t MaxOneShots = 16;

  explicit AudioSource(AudioGroup group = AudioGroup::Sound) : _group(group) {}
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // A new clip stops what the source was playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> Clip() const;
  // 0..1 (outside values are clamped, not-a-number is 0).
  void SetVolume(float volume);
  float Volume() const;
  void SetLoop(bool loop);
  bool Loop() const;
  void SetGroup(AudioGroup group);
  AudioGroup Group() const;

  // Starts the clip from the beginning (also when paused or playing).
  void Play();
  // Silences the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip or a one-shot is sounding and the source is not paused.
  bool IsPlaying() const;
  bool IsPaused() const;
  // Plays `clip` once over whatever is playing, at Volume x volumeScale;
  // neither Loop nor SetClip touch it.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // Seconds into the clip.
  float Time() const;

  // Adds the next `frames` samples times `gain` into `out` and moves on;
  // the mixer calls it.
  void Render(float* out, int frames, float gain);
  // Moves on as Render would, without hearing a sample.
  void Skip(int frames);

  // Frames a silent device let pass, counted by the mixer for all of its sources at once.
  using Clock = std::atomic<uint64_t>;
  // The source moves on by what `clock` counts from now on (the frames it counted before are not
  // this source's): it catches up when next asked or changed, exactly as if it had been skipped
  // block by block. A source heeds one clock, the last given.
  void Follow(std::shared_ptr<const Clock> clock);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> Clip;
    size_t Position = 0;
    float Scale = 1.0f;
  };
  // Adds one voice; false once it has reached its end.
  static bool RenderVoice(Voice& voice, bool loop, float* out, int frames, float gain);
  // Moves one voice on as RenderVoice does; false once it has reached its end.
  static bool SkipVoice(Voice& voice, bool loop, uint64_t frames);
  // Under the source's lock.
  void SkipLocked(uint64_t frames) const;
  // Skips what the clock counted since the source last looked; under the source's lock. Skipping
  // a stretch at once leaves a voice where skipping it in pieces would (a wrap is a remainder),
  // and a paused source skips nothing.
  void CatchUp() const;

  mutable std::mutex _mutex;
  AudioGroup _group;
  float _volume = 1.0f;
  bool _loop = false;
  bool _paused = false;
  // What CatchUp moves on, also from a const question.
  mutable bool _playing = false;
  mutable Voice _main;
  mutable std::vector<Voice> _oneShots;
  std::shared_ptr<const Clock> _clock;
  mutable uint64_t _clockSeen = 0;
};

}  // namespace bulwark
