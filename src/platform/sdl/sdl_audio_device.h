// The speakers: SDL pulls the mixer's output on its own audio thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_device.h"

namespace bulwark {

class SdlAudioDevice final : public IAudioDevice {
 public:
  // Samples per callback: about 23 ms at 44.1 kHz, short enough that a click is heard with its tap.
  static constexpr int BufferFrames = 1024;

  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // False, with the reason in Error(), when the machine has no sound output: the caller keeps
  // the null device and the game plays on in silence.
  bool Start(AudioMixer& mixer) override;
  void Stop() override;
  bool IsRunning() const override { return _device != 0; }

  const std::string& Error() const { return _error; }
  const std::string& DriverName() const { return _driver; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  AudioMixer* _mixer = nullptr;
  uint32_t _device = 0;
  bool _subsystem = false;
  std::string _error;
  std::string _driver;
};

}  // namespace bulwark
