// SDL audio start-up and the callback that feeds it from the mixer.
#include "platform/sdl/sdl_audio_device.h"

#include <cstring>

#include <SDL.h>

#include "platform/log/log.h"

namespace bulwark {

SdlAudioDevice::~SdlAudioDevice() {
  Stop();
}

bool SdlAudioDevice::Start(AudioMixer& mixer) {
  Stop();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _error = SDL_GetError();
    return false;
  }
  _subsystem = true;
  _mixer = &mixer;
  SDL_AudioSpec wanted{};
  wanted.freq = AudioMixer::SampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = BufferFrames;
  wanted.callback = &SdlAudioDevice::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
  // writes mono floats at the mixer's rate.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    _error = SDL_GetError();
    Stop();
    return false;
  }
  _device = device;
  const char* driver = SDL_GetCurrentAudioDriver();
  _driver = driver != nullptr ? driver : "";
  SDL_PauseAudioDevice(_device, 0);
  Log::Engine().info("Sound on the {} audio driver", _driver);
  return true;
}

void SdlAudioDevice::Stop() {
  if (_device != 0) {
    // Closing waits for a running callback, so the mixer is not touched afterwards.
    SDL_CloseAudioDevice(_device);
    _device = 0;
  }
  if (_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
  }
  _mixer = nullptr;
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float));
  if (device->_mixer == nullptr || frames <= 0) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  device->_mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace bulwark
