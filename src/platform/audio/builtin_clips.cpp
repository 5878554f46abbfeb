// Recipes for the built-in sounds. Notes are equal-tempered pitches; every
// clip keeps its peak under 0.9 so that a few of them together rarely clip.
#include "platform/audio/builtin_clips.h"

#include <initializer_list>

#include "platform/audio/synth.h"

namespace bulwark {
namespace {

// Synthesises the built-in sounds. Each recipe starts from silence or a first layer of full
// length, adds tones, chirps and noise with MixInto, and shapes them with an envelope or decay.
// MakeBuiltInClip takes the length from kInfo, runs the recipe for the id and scales the loudest
// sample to kPeak, so amplitudes in a recipe set only the balance between its layers. ClipLibrary
// puts that work off until a clip is heard and shares one instance per id.
constexpr float kPeak = 0.8f;

struct Info {
  std::string_view Name;
  float Seconds;
};

// Indexed by the value of BuiltInClip, so the rows must stay in enum order. A missing row would
// still compile and leave an empty name and a length of zero.
constexpr Info kInfo[BuiltInClipCount] = {
    {"click", 0.04f},     {"window_open", 0.25f}, {"upgrade", 0.45f},  {"talent_up", 0.6f},
    {"shot", 0.15f},      {"reload", 0.4f},       {"explosion", 0.9f}, {"battle_start", 1.2f},
    {"win_jingle", 1.8f}, {"lose_jingle", 2.0f},  {"music_bed", 8.0f},
};

// Note names used below.
constexpr float C3 = 130.81f, Eb3 = 155.56f, G3 = 196.0f;
constexpr float F3 = 174.61f, A3 = 220.0f, B3 = 246.94f;
constexpr float C4 = 261.63f, D4 = 293.66f, Eb4 = 311.13f, E4 = 329.63f, G4 = 392.0f;
constexpr float C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, B5 = 987.77f;
constexpr float C6 = 1046.5f, D6 = 1174.66f, G6 = 1567.98f;

AudioClip Note(float frequency, float seconds, Waveform wave, float amplitude,
               const Envelope& envelope) {
  AudioClip note = MakeTone(frequency, seconds, wave, amplitude);
  ApplyEnvelope(note, envelope);
  return note;
}

// Notes of equal length one after another from the start of `clip`.
void Arpeggio(AudioClip& clip, std::initializer_list<float> notes, float step, Waveform wave,
              float amplitude, const Envelope& envelope) {
  float at = 0.0f;
  for (float f : notes) {
    // The step is both length and spacing, so notes abut: 0.45 s split in three starts them at 0,
    // 0.15 and 0.3 s, each faded out by its own release before the next begins.
    MixInto(clip, Note(f, step, wave, amplitude, envelope), at);
    at += step;
  }
}

AudioClip Click(float seconds) {
  AudioClip clip = MakeTone(1800.0f, seconds, Waveform::Sine, 0.6f);
  MixInto(clip, MakeNoise(seconds, 0.3f, 7, 0.2f), 0.0f);
  ApplyDecay(clip, seconds);
  return clip;
}

AudioClip WindowOpen(float seconds) {
  AudioClip clip = MakeChirp(400.0f, 900.0f, seconds, Waveform::Triangle, 0.5f);
  ApplyEnvelope(clip, {0.01f, 0.05f, 0.6f, 0.1f});
  return clip;
}

AudioClip Upgrade(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  Arpeggio(clip, {C5, E5, G5}, seconds / 3.0f, Waveform::Triangle, 0.5f,
           {0.005f, 0.04f, 0.6f, 0.06f});
  return clip;
}

AudioClip TalentUp(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  Arpeggio(clip, {G5, B5, D6, G6}, seconds / 4.0f, Waveform::Sine, 0.5f,
           {0.005f, 0.05f, 0.5f, 0.08f});
  return clip;
}

AudioClip Shot(float seconds) {
  AudioClip clip = MakeNoise(seconds, 0.7f, 11, 0.35f);
  MixInto(clip, MakeChirp(180.0f, 60.0f, seconds, Waveform::Sine, 0.6f), 0.0f);
  ApplyDecay(clip, seconds * 0.8f);
  return clip;
}

AudioClip Reload(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  // The ticks are 0.2 s apart, and so are the last one and the first of the next round: 0.4 - 0.25
  // + 0.05 = 0.2. Another length in kInfo would make the loop uneven.
  for (float at : {0.05f, 0.25f}) {
    AudioClip tick = MakeNoise(0.03f, 0.6f, 23, 0.1f);
    MixInto(tick, MakeTone(2400.0f, 0.03f, Waveform::Square, 0.15f), 0.0f);
    ApplyDecay(tick, 0.03f);
    MixInto(clip, tick, at);
  }
  return clip;
}

AudioClip Explosion(float seconds) {
  AudioClip clip = MakeNoise(seconds, 0.8f, 31, 0.93f);
  MixInto(clip, MakeChirp(90.0f, 35.0f, seconds, Waveform::Sine, 0.7f), 0.0f);
  // With no decay and a sustain of 1 this only rounds off the first 4 ms and the last 50 ms; the
  // fall in loudness comes from ApplyDecay.
  ApplyEnvelope(clip, {0.004f, 0.0f, 1.0f, 0.05f});
  ApplyDecay(clip, seconds);
  return clip;
}

AudioClip BattleStart(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  const Envelope horn{0.03f, 0.1f, 0.7f, 0.15f};
  MixInto(clip, Note(G3, 0.4f, Waveform::Saw, 0.25f, horn), 0.0f);
  MixInto(clip, Note(G4, 0.4f, Waveform::Triangle, 0.25f, horn), 0.0f);
  // The chord fills what the 0.4 s notes leave, 0.8 s of 1.2 s, so the clip must be longer than
  // 0.4 s.
  AudioClip chord = MakeChord({C4, E4, G4}, seconds - 0.4f, Waveform::Saw, 0.12f);
  MixInto(chord, MakeTone(C3, seconds - 0.4f, Waveform::Triangle, 0.3f), 0.0f);
  ApplyEnvelope(chord, {0.03f, 0.2f, 0.6f, 0.3f});
  MixInto(clip, chord, 0.4f);
  return clip;
}

AudioClip WinJingle(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  Arpeggio(clip, {C5, E5, G5}, 0.2f, Waveform::Triangle, 0.4f, {0.005f, 0.05f, 0.6f, 0.05f});
  // Three notes of 0.2 s end at 0.6 s, where the chord takes over for the remaining 1.2 s; if the
  // note count or step changes, both 0.6 values must follow.
  AudioClip chord = MakeChord({C5, E5, G5, C6}, seconds - 0.6f, Waveform::Triangle, 0.15f);
  ApplyEnvelope(chord, {0.01f, 0.3f, 0.5f, 0.5f});
  MixInto(clip, chord, 0.6f);
  return clip;
}

AudioClip LoseJingle(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  Arpeggio(clip, {G4, Eb4, C4}, 0.35f, Waveform::Triangle, 0.4f, {0.01f, 0.08f, 0.6f, 0.08f});
  // Here the notes take 3 x 0.35 = 1.05 s, leaving 0.95 s for the chord.
  AudioClip chord = MakeChord({C3, Eb3, G3}, seconds - 1.05f, Waveform::Saw, 0.15f);
  ApplyEnvelope(chord, {0.02f, 0.3f, 0.5f, 0.5f});
  MixInto(clip, chord, 1.05f);
  return clip;
}

// Each chord swells in and out to silence, so the loop point has no click.
AudioClip MusicBed(float seconds) {
  AudioClip clip = MakeSilence(seconds);
  const float step = seconds / 4.0f;
  const Envelope pad{0.35f, 0.3f, 0.8f, 0.4f};
  const float chords[4][3] = {{C4, E4, G4}, {A3, C4, E4}, {F3, A3, C4}, {G3, B3, D4}};
  // Halving a pitch lowers it an octave, A3 / 2 being 110 Hz, which keeps each root below its
  // chord.
  const float roots[4] = {C3, A3 / 2.0f, F3 / 2.0f, G3 / 2.0f};
  for (int c = 0; c < 4; ++c) {
    const float* n = chords[c];
    AudioClip chord = MakeChord({n[0], n[1], n[2]}, step, Waveform::Sine, 0.12f);
    MixInto(chord, MakeChord({n[0], n[1], n[2]}, step, Waveform::Triangle, 0.04f), 0.0f);
    MixInto(chord, MakeTone(roots[c], step, Waveform::Triangle, 0.18f), 0.0f);
    // Applied after all layers are in, so that they reach silence together. In a 2 s step the
    // level holds from 0.65 s to 1.6 s.
    ApplyEnvelope(chord, pad);
    MixInto(clip, chord, step * static_cast<float>(c));
  }
  return clip;
}

}  // namespace

std::string_view BuiltInClipName(BuiltInClip clip) {
  return kInfo[static_cast<int>(clip)].Name;
}

std::optional<BuiltInClip> ParseBuiltInClip(std::string_view name) {
  for (int i = 0; i < BuiltInClipCount; ++i) {
    // The match is exact, case included; the row's index is the enum value.
    if (kInfo[i].Name == name) return static_cast<BuiltInClip>(i);
  }
  return std::nullopt;
}

float BuiltInClipSeconds(BuiltInClip clip) {
  return kInfo[static_cast<int>(clip)].Seconds;
}

AudioClip MakeBuiltInClip(BuiltInClip id) {
  const float seconds = BuiltInClipSeconds(id);
  AudioClip clip;
  switch (id) {
    case BuiltInClip::Click:
      clip = Click(seconds);
      break;
    case BuiltInClip::WindowOpen:
      clip = WindowOpen(seconds);
      break;
    case BuiltInClip::Upgrade:
      clip = Upgrade(seconds);
      break;
    case BuiltInClip::TalentUp:
      clip = TalentUp(seconds);
      break;
    case BuiltInClip::Shot:
      clip = Shot(seconds);
      break;
    case BuiltInClip::Reload:
      clip = Reload(seconds);
      break;
    case BuiltInClip::Explosion:
      clip = Explosion(seconds);
      break;
    case BuiltInClip::BattleStart:
      clip = BattleStart(seconds);
      break;
    case BuiltInClip::WinJingle:
      clip = WinJingle(seconds);
      break;
    case BuiltInClip::LoseJingle:
      clip = LoseJingle(seconds);
      break;
    case BuiltInClip::MusicBed:
      clip = MusicBed(seconds);
      break;
  }
  Normalize(clip, kPeak);
  // Set last, since the recipe's result replaces the whole clip, any earlier name included.
  clip.Name = std::string(BuiltInClipName(id));
  return clip;
}

const std::shared_ptr<const AudioClip>& ClipLibrary::Get(BuiltInClip clip) {
  std::shared_ptr<const AudioClip>& slot = _clips[static_cast<int>(clip)];
  if (slot == nullptr) {
    // Name and frame count are known without making samples. The lambda holds the id by value and
    // nothing of the library, so it can run after this call has returned.
    slot = AudioClip::MadeWhenHeard(std::string(BuiltInClipName(clip)),
                                    FramesFor(BuiltInClipSeconds(clip)),
                                    [clip] { return MakeBuiltInClip(clip); });
  }
  return slot;
}

// In enum order, not the order of asking, and including clips given out but not heard yet. The
// copied pointers share ownership.
std::vector<std::shared_ptr<const AudioClip>> ClipLibrary::Given() const {
  std::vector<std::shared_ptr<const AudioClip>> given;
  for (const auto& clip : _clips) {
    if (clip != nullptr) given.push_back(clip);
  }
  return given;
}

}  // namespace bulwark
