// Clips, sources, the mixer and the silent device.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/builtin_clips.h"
#include "platform/audio/synth.h"

namespace bulwark {
namespace {

// A clip whose samples are given directly.
std::shared_ptr<const AudioClip> Clip(std::vector<float> samples) {
  // Filled while still mutable, then handed out as a pointer to const, so a test can't alter
  // samples that a source may be reading.
  auto clip = std::make_shared<AudioClip>();
  clip->Samples = std::move(samples);
  return clip;
}

// Renders a block into a fresh buffer. Every frame starts at 99, far outside full scale, so a
// mixer that adds onto old contents or leaves frames unwritten fails the tests that expect
// silence.
std::vector<float> Mix(AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames), 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

struct DecibelCase {
  float Decibels;
  float Gain;
};

class DecibelTest : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(DecibelTest, ConvertsToLinearGain) {
  EXPECT_NEAR(DecibelsToGain(GetParam().Decibels), GetParam().Gain, 1e-4f);
}

// The conversion is 10^(dB/20): -6.0206 / 20 is -0.30103, which gives 0.5. At 200 dB the formula
// would give 10^10, so the expected 10 is the cap, equal to +20 dB.
INSTANTIATE_TEST_SUITE_P(
    Levels, DecibelTest,
    ::testing::Values(DecibelCase{0.0f, 1.0f}, DecibelCase{-6.0206f, 0.5f},
                      DecibelCase{-20.0f, 0.1f}, DecibelCase{6.0206f, 2.0f},
                      // At or below the floor: silence.
                      DecibelCase{-80.0f, 0.0f}, DecibelCase{-100.0f, 0.0f},
                      DecibelCase{-std::numeric_limits<float>::infinity(), 0.0f},
                      DecibelCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                      // Far above unity is held at the ceiling.
                      DecibelCase{200.0f, 10.0f}));

// Zero and negative gains have no logarithm, so both come back as the floor value instead of minus
// infinity or NaN.
TEST(DecibelTest, GainBackToDecibels) {
  EXPECT_NEAR(GainToDecibels(0.5f), -6.0206f, 1e-3f);
  EXPECT_EQ(GainToDecibels(0.0f), SilentDecibels);
  EXPECT_EQ(GainToDecibels(-1.0f), SilentDecibels);
}

TEST(AudioMixerTest, ExposesTheTwoVolumeParameters) {
  AudioMixer mixer;
  // A level below the floor is stored as given and read back as -100. The floor applies only when
  // the level is turned into a gain, which is why GroupGain is 0.
  EXPECT_TRUE(mixer.SetFloat("MusicVolume", -100.0f));
  EXPECT_TRUE(mixer.SetFloat("SoundVolume", -6.0206f));
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), -100.0f);
  EXPECT_FLOAT_EQ(mixer.GroupGain(AudioGroup::Music), 0.0f);
  EXPECT_NEAR(mixer.GroupGain(AudioGroup::Sound), 0.5f, 1e-4f);
  // An unknown name is refused by both calls: SetFloat returns false and GetFloat returns an empty
  // optional.
  EXPECT_FALSE(mixer.SetFloat("MasterVolume", 0.0f));
  EXPECT_FALSE(mixer.GetFloat("MasterVolume").has_value());
  // NaN is refused even for a known name, and the refusal leaves the earlier value in place.
  EXPECT_FALSE(mixer.SetFloat("SoundVolume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(mixer.GetFloat("SoundVolume"), -6.0206f);
}

TEST(AudioMixerTest, SumsSourcesWithVolumesAndGroupGains) {
  AudioMixer mixer;
  auto music = mixer.CreateSource(AudioGroup::Music);
  auto sound = mixer.CreateSource(AudioGroup::Sound);
  music->SetClip(Clip({0.2f, 0.2f, 0.2f, 0.2f}));
  sound->SetClip(Clip({0.1f, -0.3f}));
  sound->SetVolume(0.5f);
  mixer.SetFloat("MusicVolume", -6.0206f);
  music->Play();
  sound->Play();
  const std::vector<float> out = Mix(mixer, 4);
  EXPECT_NEAR(out[0], 0.1f + 0.05f, 1e-5f);
  EXPECT_NEAR(out[1], 0.1f - 0.15f, 1e-5f);
  // The short sound has ended; the rest is music alone.
  EXPECT_NEAR(out[2], 0.1f, 1e-5f);
  EXPECT_NEAR(out[3], 0.1f, 1e-5f);
  // Both have ended: the music clip is exactly as long as the block, so a source stops counting as
  // playing once its last sample is delivered, not on the next block.
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_FALSE(music->IsPlaying());
}

TEST(AudioMixerTest, ClampsTheSumToFullScale) {
  AudioMixer mixer;
  // The test has to hold the sources itself, because the mixer does not keep them alive.
  std::vector<std::shared_ptr<AudioSource>> sources;
  // The first samples add up to 0.8 + 0.7 - 2.7 = -1.2 and the second ones to a tenth of that,
  // -0.12.
  for (float s : {0.8f, 0.7f, -0.9f, -0.9f, -0.9f}) {
    auto source = mixer.CreateSource();
    source->SetClip(Clip({s, s * 0.1f}));
    source->Play();
    sources.push_back(source);
  }
  // +20 dB is a gain of 10. The second sample passes full scale only through it, -0.12 * 10 =
  // -1.2, which also shows that a source created without a group follows SoundVolume.
  mixer.SetFloat("SoundVolume", 20.0f);
  const std::vector<float> out = Mix(mixer, 3);
  EXPECT_FLOAT_EQ(out[0], -1.0f);
  EXPECT_FLOAT_EQ(out[1], -1.0f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);  // nothing playing: silence, not what was in the buffer
}

// The read position must carry over from one block to the next: the second block starts at 0.2,
// where the first one left off after wrapping.
TEST(AudioSourceTest, LoopingSourceWrapsAround) {
  AudioMixer mixer;
  auto source = mixer.CreateSource(AudioGroup::Music);
  source->SetClip(Clip({0.1f, 0.2f, 0.3f}));
  source->SetLoop(true);
  source->Play();
  const std::vector<float> first = Mix(mixer, 4);
  const std::vector<float> second = Mix(mixer, 4);
  EXPECT_THAT(first, ::testing::Pointwise(::testing::FloatEq(), {0.1f, 0.2f, 0.3f, 0.1f}));
  EXPECT_THAT(second, ::testing::Pointwise(::testing::FloatEq(), {0.2f, 0.3f, 0.1f, 0.2f}));
  EXPECT_TRUE(source->IsPlaying());
  // Eight frames over a clip of three leave the position at 8 mod 3 = 2. Time is the position
  // within the clip, not the total time played.
  EXPECT_NEAR(source->Time(), 2.0f / AudioClip::SampleRate, 1e-9f);
}

TEST(AudioSourceTest, StoppedPausedAndUnplayedSourcesAreSilent) {
  AudioMixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Clip({0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_THAT(Mix(mixer, 2), ::testing::Each(0.0f));  // never played

  source->Play();
  // Uses up one of the four samples, so the pause falls in the middle of the clip.
  Mix(mixer, 1);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_THAT(Mix(mixer, 2), ::testing::Each(0.0f));
  source->UnPause();
  // Carries on where it paused: three samples were left.
  EXPECT_THAT(Mix(mixer, 4), ::testing::Pointwise(::testing::FloatEq(), {0.5f, 0.5f, 0.5f, 0.0f}));

  // With looping on and a one-shot longer than the block, neither would run out within the four
  // frames below. The silence can therefore come only from Stop, which must end the clip and the
  // one-shots alike.
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(Clip({0.25f, 0.25f, 0.25f, 0.25f, 0.25f}));
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_THAT(Mix(mixer, 4), ::testing::Each(0.0f));
}

TEST(AudioSourceTest, OneShotsLayerOverTheClipAndEndOnTheirOwn) {
  AudioMixer mixer;
  auto source = mixer.CreateSource();
  source->SetVolume(0.5f);
  source->SetClip(Clip({0.2f, 0.2f, 0.2f}));
  source->SetLoop(true);
  source->Play();
  // A one-shot is scaled by its own volume and by the source's: 0.4 * 0.5 * 0.5 = 0.1. The looping
  // clip adds 0.2 * 0.5 = 0.1 beneath it, and in the third frame it is alone.
  source->PlayOneShot(Clip({0.4f, 0.4f}), 0.5f);
  EXPECT_THAT(Mix(mixer, 3),
              ::testing::Pointwise(::testing::FloatEq(), {0.1f + 0.1f, 0.1f + 0.1f, 0.1f}));
  // Three frames have brought the clip to its end, where it wrapped. With looping off, the next
  // three play it through once more and it stops.
  source->SetLoop(false);
  Mix(mixer, 3);
  EXPECT_FALSE(source->IsPlaying());
  // A one-shot alone keeps the source playing until it ends.
  source->PlayOneShot(Clip({0.4f}));
  EXPECT_TRUE(source->IsPlaying());
  Mix(mixer, 1);
  EXPECT_FALSE(source->IsPlaying());
}

// Volume is held to at most 1, and NaN becomes 0 so that it can't spread into the mix. Play with
// no clip, or with an empty one, leaves the source not playing.
TEST(AudioSourceTest, SettingsAreGuarded) {
  AudioSource source;
  source.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  source.SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
  source.Play();  // no clip
  EXPECT_FALSE(source.IsPlaying());
  source.SetClip(Clip({}));
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioMixerTest, DroppedSourcesStopBeingMixed) {
  AudioMixer mixer;
  auto source = mixer.CreateSource();
  source->SetClip(Clip({0.5f, 0.5f}));
  source->Play();
  // The source was already registered by CreateSource. A second entry would mix it twice and
  // double its level.
  mixer.Add(source);  // twice is once
  EXPECT_EQ(mixer.SourceCount(), 1u);
  // This was the last strong reference. The count falls at once, with no Mix call needed to clear
  // the entry out.
  source.reset();
  EXPECT_EQ(mixer.SourceCount(), 0u);
  EXPECT_THAT(Mix(mixer, 2), ::testing::Each(0.0f));
}

TEST(NullAudioDeviceTest, AdvancesPlaybackInRealTime) {
  AudioMixer mixer;
  NullAudioDevice device;
  auto jingle = mixer.CreateSource();
  // Half a second is 22050 frames, and an update of 1/60 s passes 735. After 29 updates 21315
  // frames have gone by, short of the end; the 30th reaches it, and the 31st leaves room for
  // rounding in 1/60.
  jingle->SetClip(std::make_shared<const AudioClip>(MakeSilence(0.5f)));
  jingle->Play();
  EXPECT_TRUE(device.Start(mixer));
  EXPECT_TRUE(device.IsRunning());
  // 29 frames of 1/60 s: not yet over.
  for (int i = 0; i < 29; ++i)
    device.Update(1.0f / 60.0f);
  EXPECT_TRUE(jingle->IsPlaying());
  device.Update(1.0f / 60.0f);
  device.Update(1.0f / 60.0f);
  EXPECT_FALSE(jingle->IsPlaying());
  // The fractions of a frame are kept, not lost each update.
  EXPECT_NEAR(static_cast<double>(device.FramesMixed()), 31.0 * 44100.0 / 60.0, 1.0);

  // Counted from here so that the totals below cover the stall alone.
  const uint64_t before = device.FramesMixed();
  // One update passes at most one second, 44100 frames, however much time it is given.
  device.Update(3600.0f);  // a long stall skips instead of catching up
  EXPECT_EQ(device.FramesMixed() - before, 44100u);
  device.Stop();
  // After Stop, updates are accepted but no frames pass, so the count stays where the stall left
  // it.
  device.Update(1.0f);
  EXPECT_EQ(device.FramesMixed() - before, 44100u);
}

// Frames asked of a source in turn, with or without looping: skipping them must leave it where
// rendering them would.
struct SkipCase {
  const char* Name;
  bool Loop;
  // Frames per call, in order. The position carries over between blocks, so the way a total is
  // split matters as well as its size.
  std::vector<int> Blocks;
};

class SkipTest : public ::testing::TestWithParam<SkipCase> {};

// Rendering serves as the reference for skipping. Two identical sources, used without a mixer,
// take the same blocks, one by Render and the other by Skip, and are compared after each block.
TEST_P(SkipTest, MovesOnExactlyAsRenderingWould) {
  // The clip has 7 samples and the one-shot 5, so the one-shot runs out while the clip is still
  // going and both endings get exercised.
  const std::shared_ptr<const AudioClip> clip = Clip(std::vector<float>(7, 0.25f));
  const std::shared_ptr<const AudioClip> shot = Clip(std::vector<float>(5, 0.5f));
  AudioSource rendered;
  AudioSource skipped;
  for (AudioSource* source : {&rendered, &skipped}) {
    source->SetClip(clip);
    source->SetLoop(GetParam().Loop);
    source->Play();
    source->PlayOneShot(shot);
  }
  for (int frames : GetParam().Blocks) {
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    rendered.Render(out.data(), frames, 1.0f);
    skipped.Skip(frames);
    // Exact equality, with no tolerance: both must stand on the same frame. ASSERT stops at the
    // first block that differs, since later ones would only repeat the difference.
    ASSERT_EQ(skipped.Time(), rendered.Time()) << "after a block of " << frames;
    ASSERT_EQ(skipped.IsPlaying(), rendered.IsPlaying()) << "after a block of " << frames;
  }
  // Both go on from the same place: the next samples heard are the same.
  std::vector<float> a(9, 0.0f);
  std::vector<float> b(9, 0.0f);
  // Nine frames are more than the clip holds, so a looping source has to wrap again, and one that
  // has finished must stay silent in both.
  rendered.Render(a.data(), 9, 1.0f);
  skipped.Render(b.data(), 9, 1.0f);
  EXPECT_EQ(a, b);
}

// In LoopManyTimes the blocks of 30, 2, 7 and 13 leave a clip of 7 at positions 2, 4, 4 and 3.
// OncePastTheEnd crosses the end inside its third block, and NothingAsked checks that zero frames
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SkipTest,
    ::testing::Values(SkipCase{"OnceInOne", false, {7}}, SkipCase{"OnceShortOfTheEnd", false, {6}},
                      SkipCase{"OncePastTheEnd", false, {3, 3, 3}},
                      SkipCase{"LoopToTheEnd", true, {7}}, SkipCase{"LoopOneOver", true, {7, 1}},
                      SkipCase{"LoopManyTimes", true, {30, 2, 7, 13}},
                      SkipCase{"LoopFrameByFrame", true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      SkipCase{"NothingAsked", true, {0}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A silent mixer lets frames pass without walking its sources: one left alone until asked must
// stand where one asked after every frame does, through changes made in between.
struct CatchUpStep {
  // Frames that pass before the change is applied, not after it.
  int Frames;
  // May be null when frames simply pass. It runs once on each of the two sources, so it must do
  // the same thing both times and keep no state between calls.
  std::function<void(AudioSource&)> Change;
};

struct CatchUpCase {
  const char* Name;
  bool Loop;
  std::vector<CatchUpStep> Steps;
};

class SilentCatchUpTest : public ::testing::TestWithParam<CatchUpCase> {};

TEST_P(SilentCatchUpTest, StandsWhereOneAskedEveryFrameStands) {
  const std::shared_ptr<const AudioClip> clip = Clip(std::vector<float>(7, 0.25f));
  const std::shared_ptr<const AudioClip> shot = Clip(std::vector<float>(5, 0.5f));
  AudioMixer watchedMixer;
  AudioMixer leftMixer;
  // Frames that pass before a source is added are not its own.
  watchedMixer.Advance(3);
  // The other mixer has passed 3 frames, not 5. A source that counted from its mixer's start
  // instead of from its own creation would end up two frames away from its twin.
  leftMixer.Advance(5);
  const std::shared_ptr<AudioSource> watched = watchedMixer.CreateSource();
  const std::shared_ptr<AudioSource> left = leftMixer.CreateSource();
  for (AudioSource* source : {watched.get(), left.get()}) {
    source->SetClip(clip);
    source->SetLoop(GetParam().Loop);
    source->Play();
    source->PlayOneShot(shot);
  }
  // The watched source is asked after each step and so settles its frames step by step. The other
  // is not touched until a change or the final checks, and has to settle everything at once.
  for (const CatchUpStep& s : GetParam().Steps) {
    watchedMixer.Advance(s.Frames);
    leftMixer.Advance(s.Frames);
    (void)watched->IsPlaying();
    // A change must take effect after the frames that have already passed. If SetLoop(false) were
    // applied before those were settled, frames that had looped would be counted as running off
    // the end.
    if (s.Change) {
      s.Change(*watched);
      s.Change(*left);
    }
  }
  EXPECT_EQ(left->Time(), watched->Time());
  EXPECT_EQ(left->IsPlaying(), watched->IsPlaying());
  EXPECT_EQ(left->IsPaused(), watched->IsPaused());
  // Both go on from the same place: the next samples heard are the same.
  leftMixer.Advance(2);
  watchedMixer.Advance(2);
  EXPECT_EQ(Mix(leftMixer, 9), Mix(watchedMixer, 9));
}

// LoopsLongUnasked passes 3,000,000,001 frames, beyond the 2,147,483,647 of a 32-bit int, and
// 3,000,000,001 mod 7 is 5. LoopTurnedOffMidway stands at 9 mod 7 = 2 when looping ends, so the
// next 5 frames bring it exactly to the end.
INSTANTIATE_TEST_SUITE_P(
    Changes, SilentCatchUpTest,
    ::testing::Values(
        CatchUpCase{"PlaysOnceThrough", false, {{3, nullptr}, {3, nullptr}, {3, nullptr}}},
        CatchUpCase{"StopsShortOfTheEnd", false, {{2, nullptr}, {4, nullptr}}},
        // More frames than an int holds pass unasked.
        CatchUpCase{"LoopsLongUnasked",
                    true,
                    {{1'000'000'000, nullptr}, {1'000'000'000, nullptr}, {1'000'000'001, nullptr}}},
        CatchUpCase{"PausedWhileFramesPass",
                    true,
                    {{2, [](AudioSource& s) { s.Pause(); }},
                     {10, nullptr},
                     {1, [](AudioSource& s) { s.UnPause(); }},
                     {3, nullptr}}},
        CatchUpCase{"LoopTurnedOffMidway",
                    true,
                    {{9, [](AudioSource& s) { s.SetLoop(false); }}, {4, nullptr}, {1, nullptr}}},
        CatchUpCase{"PlayedAgainAfterItEnded",
                    false,
                    {{8, nullptr}, {1, [](AudioSource& s) { s.Play(); }}, {2, nullptr}}},
        CatchUpCase{"OneShotsCrowdOut",
                    false,
                    {{1, [](AudioSource& s) {
                        // These one-shots last 1 to 20 frames. By the next change, 4 frames later,
                        // the shortest have run out, and both sources must agree on what is still
                        // sounding before another is added.
                        for (int i = 0; i < 20; ++i)
                          s.PlayOneShot(Clip(std::vector<float>(static_cast<size_t>(i + 1), 0.1f)));
                      }},
                     {4, [](AudioSource& s) { s.PlayOneShot(Clip({0.3f, 0.3f})); }},
                     {3, nullptr}}},
        CatchUpCase{"StoppedAndGivenANewClip",
                    true,
                    {{4, [](AudioSource& s) { s.Stop(); }},
                     {2, [](AudioSource& s) {
                        // Two frames have passed since Stop. They must not count towards the new
                        // clip, which starts from its first sample.
                        s.SetClip(Clip({0.2f, 0.4f, 0.6f}));
                        s.Play();
                      }},
                     {5, nullptr}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The length is declared up front and the maker runs on the first call to Heard. Asking for Frames
// or IsMade must not set it off.
TEST(AudioClipTest, ClipMadeWhenHeardIsMadeOnceAtItsLength) {
  int made = 0;
  // The maker holds a reference to the counter, so the counter has to outlive the clip; it is
  // declared first for that reason.
  const auto clip = AudioClip::MadeWhenHeard("tone", 4, [&made] {
    ++made;
    AudioClip longer;
    longer.Samples = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    return longer;
  });
  EXPECT_EQ(clip->Frames(), 4u);
  EXPECT_FALSE(clip->IsMade());
  EXPECT_EQ(made, 0);
  // The maker returned six samples but four were declared, so the surplus is cut off. The declared
  // length wins, because playback may already have relied on it.
  EXPECT_THAT(clip->Heard(), ::testing::ElementsAre(0.1f, 0.2f, 0.3f, 0.4f));
  // A second call reuses the stored samples, which is why the count below is still 1.
  EXPECT_THAT(clip->Heard(), ::testing::SizeIs(4u));
  EXPECT_TRUE(clip->IsMade());
  EXPECT_EQ(made, 1);

  const auto shorter = AudioClip::MadeWhenHeard("blip", 3, [] {
    AudioClip one;
    one.Samples = {0.7f};
    return one;
  });
  // A maker that returns too little is padded with silence up to the declared three frames.
  EXPECT_THAT(shorter->Heard(), ::testing::ElementsAre(0.7f, 0.0f, 0.0f));
}

TEST(NullAudioDeviceTest, PlaysAClipThroughWithoutMakingIt) {
  AudioMixer mixer;
  NullAudioDevice device;
  int made = 0;
  auto jingle = mixer.CreateSource();
  // The declared length must match what the maker would return, 22050 frames, so that the timing
  // is the same as for a clip made in advance.
  jingle->SetClip(AudioClip::MadeWhenHeard("jingle", FramesFor(0.5f), [&made] {
    ++made;
    return MakeSilence(0.5f);
  }));
  jingle->Play();
  device.Start(mixer);
  for (int i = 0; i < 29; ++i)
    device.Update(1.0f / 60.0f);
  EXPECT_TRUE(jingle->IsPlaying());
  device.Update(1.0f / 60.0f);
  device.Update(1.0f / 60.0f);
  EXPECT_FALSE(jingle->IsPlaying());
  // The silent device moves the source on by the declared length alone: the jingle has ended
  // although its samples were never made.
  EXPECT_EQ(made, 0);
  // Speakers hear it: then it is made.
  jingle->Play();
  Mix(mixer, 16);
  EXPECT_EQ(made, 1);
}

struct LengthCase {
  const char* Name;
  // Held by value, so each synth runs while the parameter list is built and the test body only
  // inspects the result.
  AudioClip Clip;
  size_t Frames;
};

class ClipLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ClipLengthTest, HasTheLengthAsked) {
  EXPECT_EQ(GetParam().Clip.Frames(), GetParam().Frames);
  for (float s : GetParam().Clip.Samples)
    ASSERT_TRUE(std::isfinite(s));
}

// Lengths are seconds times 44100: 0.25 s is 11025 frames, and 0.00001 s is 0.441 of a frame,
// which comes to none. Negative and NaN durations give an empty clip, and a huge one is cut to
// MaxSeconds rather than allocated in full.
INSTANTIATE_TEST_SUITE_P(
    Synths, ClipLengthTest,
    ::testing::Values(LengthCase{"Tone", MakeTone(440, 0.5f), 22050},
                      LengthCase{"OddLengthRounds", MakeTone(440, 0.00001f), 0},
                      LengthCase{"Chirp", MakeChirp(200, 800, 0.25f), 11025},
                      LengthCase{"Chord", MakeChord({261.63f, 329.63f}, 1.0f), 44100},
                      LengthCase{"Noise", MakeNoise(0.1f, 0.5f, 3, 0.5f), 4410},
                      LengthCase{"NegativeIsEmpty", MakeSilence(-1.0f), 0},
                      LengthCase{"NotANumberIsEmpty",
                                 MakeSilence(std::numeric_limits<float>::quiet_NaN()), 0},
                      LengthCase{"HugeIsCapped", MakeSilence(1e9f),
                                 static_cast<size_t>(AudioClip::MaxSeconds * 44100)}),
    [](const auto& info) { return std::string(info.param.Name); });

// The parameter is a plain int because Range counts through numbers. The cast in the test needs
// the enumerators to run without gaps from 0 to BuiltInClipCount - 1.
class BuiltInClipTest : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInClipTest, HasItsLengthAndStaysInRange) {
  const auto id = static_cast<BuiltInClip>(GetParam());
  const AudioClip clip = MakeBuiltInClip(id);
  // The length must be known without making the clip, so BuiltInClipSeconds and the maker have to
  // agree to the frame. ClipLibrary gives out clips that report this length before they are made.
  EXPECT_EQ(clip.Frames(), FramesFor(BuiltInClipSeconds(id)));
  EXPECT_EQ(clip.Name, BuiltInClipName(id));
  // Names must be unique and convert back to the same id.
  EXPECT_EQ(ParseBuiltInClip(clip.Name), id);
  float peak = 0.0f;
  for (float s : clip.Samples) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::abs(s));
  }
  EXPECT_GT(peak, 0.1f) << "audible";
  EXPECT_LE(peak, 0.9f);
  // Deterministic: made again, the same samples.
  EXPECT_EQ(MakeBuiltInClip(id).Samples, clip.Samples);
}

// The clip names double as test names, so googletest requires them to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(All, BuiltInClipTest, ::testing::Range(0, BuiltInClipCount),
                         [](const auto& info) {
                           return std::string(
                               BuiltInClipName(static_cast<BuiltInClip>(info.param)));
                         });

// In a loop the last sample is followed directly by the first. With both within 0.01 of zero, the
// jump at the join is at most 0.02.
TEST(BuiltInClipTest, LoopingClipsJoinWithoutAClick) {
  for (BuiltInClip id : {BuiltInClip::MusicBed, BuiltInClip::Reload}) {
    const AudioClip clip = MakeBuiltInClip(id);
    EXPECT_NEAR(clip.Samples.front(), 0.0f, 0.01f) << clip.Name;
    EXPECT_NEAR(clip.Samples.back(), 0.0f, 0.01f) << clip.Name;
  }
  EXPECT_FALSE(ParseBuiltInClip("nope").has_value());
}

TEST(ClipLibraryTest, MakesEachClipOnceAndSharesIt) {
  ClipLibrary library;
  // Kept across the later Get calls, so making or fetching other clips must not invalidate it. The
  // comparisons are of addresses: the same clip object has to come back, not an equal copy.
  const auto& click = library.Get(BuiltInClip::Click);
  EXPECT_EQ(library.Get(BuiltInClip::Click).get(), click.get());
  EXPECT_NE(library.Get(BuiltInClip::Shot).get(), click.get());
}

TEST(ClipLibraryTest, GivesEachClipItsLengthAtOnceAndItsSoundWhenHeard) {
  ClipLibrary library;
  for (BuiltInClip id : {BuiltInClip::Click, BuiltInClip::MusicBed}) {
    const auto& clip = library.Get(id);
    EXPECT_EQ(clip->Frames(), FramesFor(BuiltInClipSeconds(id)));
    EXPECT_EQ(clip->Name, BuiltInClipName(id));
    // Still unmade after its length and name were read, so fetching a clip from the library costs
    // no synthesis.
    EXPECT_FALSE(clip->IsMade());
    // Compares with a clip made directly, which works only because making a clip is deterministic.
    EXPECT_EQ(clip->Heard(), MakeBuiltInClip(id).Samples);
  }
}

// The same seed must repeat exactly and a neighbouring seed must differ, so no global random state
// may take part.
TEST(SynthTest, NoiseDependsOnlyOnItsSeed) {
  EXPECT_EQ(MakeNoise(0.05f, 0.5f, 9).Samples, MakeNoise(0.05f, 0.5f, 9).Samples);
  EXPECT_NE(MakeNoise(0.05f, 0.5f, 9).Samples, MakeNoise(0.05f, 0.5f, 10).Samples);
  float peak = 0.0f;
  for (float s : MakeNoise(0.05f, 0.3f, 0).Samples)
    peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.0f);  // seed 0 still makes noise
  EXPECT_LE(peak, 0.3f);
}

TEST(SynthTest, ToneHasItsPitchAndEnvelopeShapesIt) {
  // 441 Hz at 44100 Hz: a cycle is exactly 100 frames.
  AudioClip tone = MakeTone(441.0f, 0.1f, Waveform::Sine, 0.5f);
  // A quarter of the cycle, where the sine is at its top; frame 75 is its lowest point, and frame
  // 125 is the top again one full cycle later.
  EXPECT_NEAR(tone.Samples[25], 0.5f, 1e-4f);
  EXPECT_NEAR(tone.Samples[75], -0.5f, 1e-4f);
  EXPECT_NEAR(tone.Samples[125], 0.5f, 1e-4f);

  // At 0 Hz the square wave never leaves its upper level, so every sample is 1 and what remains
  // after the envelope is the envelope itself.
  AudioClip flat = MakeTone(0.0f, 0.1f, Waveform::Square, 1.0f);
  // The attack of 0.01 s is 441 frames and rises to full level, so frame 220 stands at about 0.5.
  // With no time given to the decay, the level then drops to the sustain of 0.5 until the last
  // 0.01 s fades it out.
  ApplyEnvelope(flat, {0.01f, 0.0f, 0.5f, 0.01f});
  EXPECT_NEAR(flat.Samples[0], 0.0f, 1e-6f);
  EXPECT_NEAR(flat.Samples[441 / 2], 0.5f, 0.01f);  // half way up the attack
  EXPECT_NEAR(flat.Samples[2205], 0.5f, 1e-6f);     // sustaining
  EXPECT_NEAR(flat.Samples.back(), 0.0f, 1e-6f);    // released
}

TEST(SynthTest, MixIntoKeepsTheTargetLength) {
  AudioClip target = MakeSilence(0.01f);
  // Mixing starts 0.005 s in, about frame 220 of 441, so the first sample stays silent. The tone
  // is a full second long and is cut at the target's end, and its level is 0.5 * 2 = 1 with no
  // clamping needed.
  MixInto(target, MakeTone(0.0f, 1.0f, Waveform::Square, 0.5f), 0.005f, 2.0f);
  EXPECT_EQ(target.Frames(), 441u);
  EXPECT_FLOAT_EQ(target.Samples[0], 0.0f);
  EXPECT_FLOAT_EQ(target.Samples[440], 1.0f);
}

}  // namespace
}  // namespace bulwark
