// Oscillators and envelopes computed in double precision from the sample
// index alone, so a clip is the same on every machine and every run.
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bulwark {
namespace {

// Generates clips sample by sample, then shapes or combines them in place. MakeSilence fixes the
// length that the other generators fill: a tone is a chirp with equal ends, and a chord is a sum
// of tones. The shaping and mixing functions keep a clip's length, so they can be chained.
// Frequencies, amplitudes and gains that are not finite become 0 before use, which keeps NaN from
// spreading through the samples.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One cycle of the waveform at phase 0..1.
double Wave(Waveform wave, double phase) {
  // Taking the floor also wraps negative phases: -0.25 becomes 0.75.
  phase -= std::floor(phase);
  switch (wave) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Triangle:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Waveform::Square:
      return phase < 0.5 ? 1.0 : -1.0;
    case Waveform::Saw:
      return 2.0 * phase - 1.0;
  }
  return 0.0;
}

float Finite(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

}  // namespace

AudioClip MakeSilence(float seconds) {
  AudioClip clip;
  clip.Samples.assign(FramesFor(seconds), 0.0f);
  return clip;
}

AudioClip MakeChirp(float startFrequency, float endFrequency, float seconds, Waveform wave,
                    float amplitude) {
  AudioClip clip = MakeSilence(seconds);
  const size_t frames = clip.Frames();
  const double f0 = Finite(startFrequency, 0.0f);
  const double f1 = Finite(endFrequency, 0.0f);
  const double a = Finite(amplitude, 0.0f);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    clip.Samples[i] = static_cast<float>(a * Wave(wave, phase));
    // Dividing by frames - 1 makes the last frame land on the end frequency; a single frame would
    // divide by zero.
    const double t = frames > 1 ? static_cast<double>(i) / static_cast<double>(frames - 1) : 0.0;
    // The phase is accumulated rather than computed as frequency times time, which would sweep too
    // far. From 400 to 900 Hz the step halfway is that of 650 Hz.
    phase += (f0 + (f1 - f0) * t) / AudioClip::SampleRate;
    phase -= std::floor(phase);
  }
  return clip;
}

AudioClip MakeTone(float frequency, float seconds, Waveform wave, float amplitude) {
  return MakeChirp(frequency, frequency, seconds, wave, amplitude);
}

AudioClip MakeChord(std::initializer_list<float> frequencies, float seconds, Waveform wave,
                    float amplitude) {
  // Tones add up, so four at 0.15 can peak at up to 0.6.
  AudioClip clip = MakeSilence(seconds);
  for (float f : frequencies)
    MixInto(clip, MakeTone(f, seconds, wave, amplitude), 0.0f);
  return clip;
}

AudioClip MakeNoise(float seconds, float amplitude, uint32_t seed, float smoothing) {
  AudioClip clip = MakeSilence(seconds);
  // xorshift32: tiny, fast and fully specified, unlike the standard engines'
  // distributions. Zero is its one fixed point.
  uint32_t state = seed == 0 ? 0x9E3779B9u : seed;
  // Smoothing stays below 1 because at 1 the filter would take in no noise and remain at zero.
  const float keep = std::clamp(Finite(smoothing, 0.0f), 0.0f, 0.999f);
  const float a = Finite(amplitude, 0.0f);
  float filtered = 0.0f;
  for (float& sample : clip.Samples) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing the 32-bit state by 2^31 and subtracting 1 maps it onto -1 to 1.
    const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    filtered = keep * filtered + (1.0f - keep) * white;
    sample = a * filtered;
  }
  // The low-pass loses level; bring a smoothed noise back to the asked amplitude.
  if (keep > 0.0f) Normalize(clip, a);
  return clip;
}

void ApplyEnvelope(AudioClip& clip, const Envelope& envelope) {
  const size_t frames = clip.Frames();
  const double attack = static_cast<double>(FramesFor(envelope.Attack));
  const double decay = static_cast<double>(FramesFor(envelope.Decay));
  const double release = static_cast<double>(FramesFor(envelope.Release));
  const double sustain = std::clamp(static_cast<double>(Finite(envelope.Sustain, 0.0f)), 0.0, 1.0);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i);
    double level = sustain;
    if (t < attack) {
      // No zero check is needed: t is below attack only when attack is positive, and the decay
      // branch works the same way.
      level = t / attack;
    } else if (t < attack + decay) {
      // Falls in a line from 1 to the sustain level; with sustain 0.6 it is 0.8 halfway.
      level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    }
    const double left = static_cast<double>(frames - 1 - i);
    // The release scales whatever level was reached, so even a clip shorter than its attack ends
    // on zero when there is a release.
    if (left < release) level *= left / release;
    clip.Samples[i] = static_cast<float>(clip.Samples[i] * level);
  }
}

void ApplyDecay(AudioClip& clip, float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
  // The natural log of 1000 makes the factor 1/1000, or -60 dB, once the given time has passed.
  const double rate = std::log(1000.0) / (static_cast<double>(seconds) * AudioClip::SampleRate);
  for (size_t i = 0; i < clip.Frames(); ++i) {
    clip.Samples[i] =
        static_cast<float>(clip.Samples[i] * std::exp(-rate * static_cast<double>(i)));
  }
}

void MixInto(AudioClip& target, const AudioClip& source, float atSeconds, float gain) {
  const size_t start = FramesFor(atSeconds);
  const float g = Finite(gain, 0.0f);
  // A start past the end of the target fails this test at once, and nothing is added.
  for (size_t i = 0; i < source.Frames() && start + i < target.Frames(); ++i) {
    target.Samples[start + i] += source.Samples[i] * g;
  }
}

void Normalize(AudioClip& clip, float peak) {
  float loudest = 0.0f;
  for (float s : clip.Samples)
    loudest = std::max(loudest, std::abs(s));
  // A silent or empty clip would otherwise divide by zero.
  if (!(loudest > 0.0f)) return;
  const float scale = Finite(peak, 0.0f) / loudest;
  for (float& s : clip.Samples)
    s *= scale;
}

}  // namespace bulwark
