// Where the mixed sound goes. A machine without sound is not an error: the
// front end falls back to the null device and the game plays on in silence.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace bulwark {

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // Starts sending the mixer's output to the speakers; false when that is
  // not possible (use a NullAudioDevice then). The mixer must outlive the
  // device or be stopped first.
  virtual bool Start(AudioMixer& mixer) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  // Once per frame with the frame's real seconds. A device the system pulls
  // from on its own thread ignores it; one fed from the main thread mixes here.
  virtual void Update(float realSeconds) { (void)realSeconds; }
};

// Moves playback on in real time without working out a sample, so sounds
// still start and end when they would with speakers (a jingle that is over is
// not playing), and a clip made when first heard is never made.
class NullAudioDevice final : public IAudioDevice {
 public:
  // A long stall (a breakpoint, a suspended laptop) skips rather than
  // mixing minutes of sound in one frame.
  static constexpr float MaxCatchUpSeconds = 1.0f;

  bool Start(AudioMixer& mixer) override;
  void Stop() override;
  bool IsRunning() const override { return _mixer != nullptr; }
  void Update(float realSeconds) override;

  // Frames of playback taken from the mixer so far.
  uint64_t FramesMixed() const { return _framesMixed; }

 private:
  AudioMixer* _mixer = nullptr;
  double _pending = 0.0;  // frames owed, with the fraction kept
  uint64_t _framesMixed = 0;
};

}  // namespace bulwark
