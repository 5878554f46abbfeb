// Small deterministic synthesisers for the game's interface sounds and music:
// tones, sweeps, noise, envelopes and the arithmetic to combine them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/audio/audio_clip.h"

namespace bulwark {

enum class Waveform { Sine, Triangle, Square, Saw };

// Attack, decay and release in seconds, sustain as a level 0..1; the release
// ends exactly at the end of the clip.
struct Envelope {
  float Attack = 0.005f;
  float Decay = 0.05f;
  float Sustain = 0.7f;
  float Release = 0.05f;
};

AudioClip MakeSilence(float seconds);
AudioClip MakeTone(float frequency, float seconds, Waveform wave = Waveform::Sine,
                   float amplitude = 0.5f);
// Frequency moves linearly from `startFrequency` to `endFrequency`.
AudioClip MakeChirp(float startFrequency, float endFrequency, float seconds,
                    Waveform wave = Waveform::Sine, float amplitude = 0.5f);
// Several tones at once, each at `amplitude`.
AudioClip MakeChord(std::initializer_list<float> frequencies, float seconds,
                    Waveform wave = Waveform::Sine, float amplitude = 0.2f);
// White noise from a fixed seed (the same seed, the same noise), softened by
// a one-pole low-pass: `smoothing` 0 is white, towards 1 a low rumble.
AudioClip MakeNoise(float seconds, float amplitude = 0.5f, uint32_t seed = 1,
                    float smoothing = 0.0f);

void ApplyEnvelope(AudioClip& clip, const Envelope& envelope);
// Exponential fade reaching -60 dB after `seconds`.
void ApplyDecay(AudioClip& clip, float seconds);
// Adds `source` times `gain` into `target` starting `atSeconds` in; what
// would run past the end of `target` is cut, so its length stays.
void MixInto(AudioClip& target, const AudioClip& source, float atSeconds, float gain = 1.0f);
// Scales so that the loudest sample is `peak` (a silent clip stays silent).
void Normalize(AudioClip& clip, float peak);

}  // namespace bulwark
