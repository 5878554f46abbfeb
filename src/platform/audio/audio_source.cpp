// Playback positions and per-voice rendering.
#include "platform/audio/audio_source.h"

#include <cmath>

namespace bulwark {
namespace {

// Keeps one main voice and a list of one-shots, and moves them on either by rendering samples or
// by skipping frames. Skipped frames are settled lazily: CatchUp compares the followed clock with
// the last count seen and moves the voices by the difference. Methods that depend on or change
// playback therefore take the lock, call CatchUp, and only then act. RenderVoice and SkipVoice
// must leave a voice at the same position for the same number of frames.
float ClampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;
  return volume < 1.0f ? volume : 1.0f;
}

}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(_mutex);
  CatchUp();
  _main = Voice{std::move(clip), 0, 1.0f};
  _playing = false;
}

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
  std::lock_guard lock(_mutex);
  return _main.Clip;
}

void AudioSource::SetVolume(float volume) {
  std::lock_guard lock(_mutex);
  // Volume does not affect positions, so no catching up is needed first.
  _volume = ClampVolume(volume);
}

float AudioSource::Volume() const {
  std::lock_guard lock(_mutex);
  return _volume;
}

void AudioSource::SetLoop(bool loop) {
  std::lock_guard lock(_mutex);
  // The frames already passed have to be counted under the old loop setting, or a finished clip
  // could be revived by switching looping on.
  CatchUp();
  _loop = loop;
}

bool AudioSource::Loop() const {
  std::lock_guard lock(_mutex);
  return _loop;
}

void AudioSource::SetGroup(AudioGroup group) {
  std::lock_guard lock(_mutex);
  _group = group;
}

AudioGroup AudioSource::Group() const {
  std::lock_guard lock(_mutex);
  return _group;
}

void AudioSource::Play() {
  std::lock_guard lock(_mutex);
  // Settles the clock first, so frames from before this call are not charged to the restarted
  // clip.
  CatchUp();
  _main.Position = 0;
  _paused = false;
  _playing = _main.Clip != nullptr && _main.Clip->Frames() > 0;
}

void AudioSource::Stop() {
  std::lock_guard lock(_mutex);
  CatchUp();
  _playing = false;
  _paused = false;
  _main.Position = 0;
  _oneShots.clear();
}

void AudioSource::Pause() {
  std::lock_guard lock(_mutex);
  CatchUp();
  // Tested after catching up, so a source whose sounds have already run out is not marked paused.
  if (_playing || !_oneShots.empty()) _paused = true;
}

void AudioSource::UnPause() {
  std::lock_guard lock(_mutex);
  // Catching up while still paused throws away the frames that passed during the pause.
  CatchUp();
  _paused = false;
}

bool AudioSource::IsPlaying() const {
  std::lock_guard lock(_mutex);
  CatchUp();
  return !_paused && (_playing || !_oneShots.empty());
}

bool AudioSource::IsPaused() const {
  std::lock_guard lock(_mutex);
  return _paused;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (clip == nullptr || clip->Frames() == 0) return;
  std::lock_guard lock(_mutex);
  CatchUp();
  // One-shots are appended, so the front is the oldest.
  if (_oneShots.size() >= MaxOneShots) _oneShots.erase(_oneShots.begin());
  _oneShots.push_back(Voice{std::move(clip), 0, ClampVolume(volumeScale)});
}

float AudioSource::Time() const {
  std::lock_guard lock(_mutex);
  CatchUp();
  return static_cast<float>(_main.Position) / static_cast<float>(AudioClip::SampleRate);
}

bool AudioSource::RenderVoice(Voice& voice, bool loop, float* out, int frames, float gain) {
  // For a clip not made yet, this works out the samples now, while the source's lock is held.
  const std::vector<float>& samples = voice.Clip->Heard();
  const size_t length = samples.size();
  if (length == 0) return false;
  const float g = gain * voice.Scale;
  for (int i = 0; i < frames; ++i) {
    if (voice.Position >= length) {
      if (!loop) return false;
      voice.Position = 0;
    }
    out[i] += samples[voice.Position++] * g;
  }
  // A clip that ended exactly at the block's end is over too.
  return loop || voice.Position < length;
}

bool AudioSource::SkipVoice(Voice& voice, bool loop, uint64_t frames) {
  const size_t length = voice.Clip->Frames();
  if (length == 0) return false;
  // With length 10, position 8 and 5 frames, end is 13 and a looping voice lands on (13 - 1) % 10
  // + 1 = 3, just as rendering samples 8, 9, 0, 1, 2 would. An end of 20 gives 10, resting at the
  // end.
  const size_t end = voice.Position + static_cast<size_t>(frames);
  if (!loop) {
    voice.Position = end;
    return end < length;
  }
  // A looping voice wraps to the start only when it needs a sample past the end, so it may
  // rest at `length`, as RenderVoice leaves it.
  voice.Position = end <= length ? end : (end - 1) % length + 1;
  return true;
}

void AudioSource::Skip(int frames) {
  std::lock_guard lock(_mutex);
  CatchUp();
  if (frames > 0) SkipLocked(static_cast<uint64_t>(frames));
}

void AudioSource::Follow(std::shared_ptr<const Clock> clock) {
  std::lock_guard lock(_mutex);
  // Settles what the old clock counted before it is replaced. A null clock leaves the source
  // following none.
  CatchUp();
  _clock = std::move(clock);
  _clockSeen = _clock != nullptr ? _clock->load(std::memory_order_acquire) : 0;
}

void AudioSource::CatchUp() const {
  if (_clock == nullptr) return;
  const uint64_t now = _clock->load(std::memory_order_acquire);
  const uint64_t frames = now - _clockSeen;
  // Updated even when the source is paused, which is how paused time is dropped instead of saved
  // up.
  _clockSeen = now;
  if (frames > 0) SkipLocked(frames);
}

void AudioSource::SkipLocked(uint64_t frames) const {
  if (_paused) return;
  if (_playing && _main.Clip != nullptr) {
    if (!SkipVoice(_main, _loop, frames)) {
      _playing = false;
      _main.Position = 0;
    }
  }
  std::erase_if(_oneShots, [frames](Voice& voice) { return !SkipVoice(voice, false, frames); });
}

void AudioSource::Render(float* out, int frames, float gain) {
  std::lock_guard lock(_mutex);
  CatchUp();
  if (_paused || out == nullptr || frames <= 0) return;
  // A gain that is not finite mutes the block, but the voices still move on.
  const float g = std::isfinite(gain) ? gain * _volume : 0.0f;
  if (_playing && _main.Clip != nullptr) {
    if (!RenderVoice(_main, _loop, out, frames, g)) {
      _playing = false;
      _main.Position = 0;
    }
  }
  // The index moves on only when a voice stays, since erasing shifts the next one into its place.
  for (size_t i = 0; i < _oneShots.size();) {
    if (RenderVoice(_oneShots[i], false, out, frames, g)) {
      ++i;
    } else {
      _oneShots.erase(_oneShots.begin() + static_cast<long>(i));
    }
  }
}

}  // namespace bulwark
