// The silent device.
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace bulwark {

// Turns elapsed seconds into whole frames and advances the mixer by them, between Start and Stop.
bool NullAudioDevice::Start(AudioMixer& mixer) {
  _mixer = &mixer;
  _pending = 0.0;
  return true;
}

void NullAudioDevice::Stop() {
  _mixer = nullptr;
}

void NullAudioDevice::Update(float realSeconds) {
  if (_mixer == nullptr || !(realSeconds > 0.0f) || !std::isfinite(realSeconds)) return;
  const float seconds = std::min(realSeconds, MaxCatchUpSeconds);
  // At 144 updates a second each one owes 306.25 frames, so roughly every fourth advances 307
  // instead of 306.
  _pending += static_cast<double>(seconds) * AudioMixer::SampleRate;
  const auto frames = static_cast<int>(std::floor(_pending));
  _pending -= static_cast<double>(frames);
  _mixer->Advance(frames);
  _framesMixed += static_cast<uint64_t>(frames);
}

}  // namespace bulwark
