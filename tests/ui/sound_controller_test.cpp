// The sound controller: mute switches through the mixer and the preferences, the looping music,
// and the music's volume around the battle jingles, with frames advanced one by one.
#include "ui/sound_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/reactive/reactive.h"
#include "platform/storage/preferences.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {
namespace {

// A short clip: a source playing it stays playing until the mixer renders past its end, and no
// device renders here unless a test mixes a block itself.
std::shared_ptr<AudioSource> SourceWithClip(AudioMixer& mixer, AudioGroup group) {
  // Runs the sound controller with a real mixer, in-memory preferences and a tween manager, all
  // stepped by a frame loop that the tests advance by hand. A request starts one audio source,
  // while changes of the music's volume are spread over frames, so a typical test makes a call,
  // runs some seconds and reads volumes and playing flags. Preferences a test needs must be stored
  // before Make, because starting the controller reads them and writes them back. One controller
  // at a time is the live instance, so each fixture destroys its own at the end.
  auto clip = std::make_shared<AudioClip>();
  clip->Name = "tone";
  // A constant level makes a mixed block easy to predict: one source at full volume gives 0.5.
  clip->Samples.assign(AudioClip::SampleRate, 0.5f);  // one second
  std::shared_ptr<AudioSource> source = mixer.CreateSource(group);
  source->SetClip(clip);
  return source;
}

class SoundControllerTest : public ::testing::Test {
 public:
  SoundControllerTest() { tweens.HookInto(loop); }
  ~SoundControllerTest() override {
    // The controller goes while the tween manager is still hooked into the loop. Left to the
    // member destructors, it would go only after Unhook had run.
    controller.reset();
    tweens.Unhook();
  }

  SoundSources Sources() {
    // The list is positional and the sources share one type, so a swapped pair would still
    // compile. The last two entries are the effect voices and the clip library, which the test of
    // effect clips fills in itself.
    return {music, openWindow, click, lose, battleStart, battleWon, upgradeBought, talentUp, {},
            nullptr};
  }
  void Make(SoundSources sources) {
    // Call this once per test: the new controller is built before the old one is released, and a
    // controller built while another is alive stands aside.
    controller =
        std::make_unique<SoundController>("SoundController", mixer, prefs, tweens, sources);
    controller->HookInto(loop);
    controller->Start();
  }
  void Make() { Make(Sources()); }

  // Frames of 1/60 s of real time; the game's own time runs at `timeScale`.
  void Run(float seconds, float timeScale = 1.0f) {
    // Rounding keeps the count right when the float product falls just short of a whole number:
    // 0.15 s is 9 frames and 1.3 s is 78.
    const int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i)
      loop.RunFrameWork(Time::FixedStep * timeScale, Time::FixedStep);
  }

  // Members are constructed in this order, and it matters: the loop takes the clock, the scheduler
  // takes the loop, and the sources are created from the mixer.
  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  Preferences prefs;  // in memory
  AudioMixer mixer;
  std::shared_ptr<AudioSource> music = SourceWithClip(mixer, AudioGroup::Music);
  std::shared_ptr<AudioSource> openWindow = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> click = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> lose = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> battleStart = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> battleWon = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> upgradeBought = SourceWithClip(mixer, AudioGroup::Sound);
  std::shared_ptr<AudioSource> talentUp = SourceWithClip(mixer, AudioGroup::Sound);
  std::unique_ptr<SoundController> controller;
};

TEST_F(SoundControllerTest, WithMusicStoredOffTheMusicPlaysButTheMixerKeepsItSilent) {
  prefs.SetInt("Music", 0);
  Make();
  Run(1.0f / 60.0f);
  EXPECT_TRUE(music->IsPlaying());
  // Muting leaves the source's own volume at 0.5. Only the mixer's parameter for the music group
  // goes down to -100.
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), -100.0f);
  EXPECT_EQ(mixer.GetFloat("SoundVolume"), 0.0f);
  EXPECT_EQ(prefs.GetInt("Music", 1), 0);
  // Nothing of the music reaches the output, while an effect does.
  std::vector<float> out(256, 1.0f);
  // The buffer was filled with ones, so zeros afterwards show that the mixer wrote silence and did
  // not merely leave the block alone.
  mixer.Mix(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));
  controller->Click();
  mixer.Mix(out.data(), static_cast<int>(out.size()));
  // The click's samples are 0.5 and its group is at 0 dB. The music is still playing, so any leak
  // of it would add to this value.
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

// Start brings whatever is stored to 0 or 1 and writes it back: 5 becomes 1, -3 becomes 0, and a
// missing entry becomes 1. Both switches get the same stored value in a case.
struct StoredSwitch {
  std::string Name;
  std::optional<int32_t> Stored;  // none: never stored
  float Decibels;
  int32_t StoredAfterStart;
};

class StoredSwitchTest : public SoundControllerTest,
                         public ::testing::WithParamInterface<StoredSwitch> {};

TEST_P(StoredSwitchTest, StartSetsBothMixerParametersFromThePreferences) {
  if (GetParam().Stored) {
    prefs.SetInt("Music", *GetParam().Stored);
    prefs.SetInt("Sound", *GetParam().Stored);
  }
  Make();
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), GetParam().Decibels);
  EXPECT_EQ(mixer.GetFloat("SoundVolume"), GetParam().Decibels);
  // -7 would mean that Start had stored nothing, which matters most for the case that begins with
  // an empty store.
  EXPECT_EQ(prefs.GetInt("Music", -7), GetParam().StoredAfterStart);
  EXPECT_EQ(prefs.GetInt("Sound", -7), GetParam().StoredAfterStart);
}

INSTANTIATE_TEST_SUITE_P(Preferences, StoredSwitchTest,
                         ::testing::Values(StoredSwitch{"NeverStored", std::nullopt, 0.0f, 1},
                                           StoredSwitch{"On", 1, 0.0f, 1},
                                           StoredSwitch{"Off", 0, -100.0f, 0},
                                           StoredSwitch{"Large", 5, 0.0f, 1},
                                           StoredSwitch{"Negative", -3, -100.0f, 0}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(SoundControllerTest, SwitchesStoreTheirPreferenceAndMoveOnlyTheirParameter) {
  Make();
  controller->SetMusicEnabled(false);
  EXPECT_EQ(prefs.GetInt("Music", 1), 0);
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), -100.0f);
  EXPECT_EQ(mixer.GetFloat("SoundVolume"), 0.0f);

  // The sound goes off while the music comes back on, so a switch that wrote to the other's key or
  // parameter would show up below.
  controller->SetSoundEnabled(false);
  controller->SetMusicEnabled(true);
  EXPECT_EQ(prefs.GetInt("Music", 0), 1);
  EXPECT_EQ(prefs.GetInt("Sound", 1), 0);
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), 0.0f);
  EXPECT_EQ(mixer.GetFloat("SoundVolume"), -100.0f);
}

TEST_F(SoundControllerTest, TheMusicStartsAgainWheneverItHasEnded) {
  Make();
  // Start does not play the music. The controller's first frame does, by the same check that later
  // restarts an ended track.
  EXPECT_FALSE(music->IsPlaying());
  Run(1.0f / 60.0f);
  ASSERT_TRUE(music->IsPlaying());
  std::vector<float> out(4410);
  // These 4410 samples take the track to 0.1 s, so a needless restart in the next frame would show
  // as a time of 0.
  mixer.Mix(out.data(), static_cast<int>(out.size()));
  Run(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(music->Time(), 0.1f) << "a playing track is left alone";
  music->Stop();
  Run(1.0f / 60.0f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->Time(), 0.0f);
}

TEST_F(SoundControllerTest, BattleStartPlaysAtOnceAndSwellsTheMusicAfterwards) {
  Make();
  controller->OnBattleStart();
  EXPECT_TRUE(battleStart->IsPlaying());
  // The swell is pinned by three looks: still 0.5 at 0.7 s, somewhere between at 0.8 s, and the
  // full 0.75 at 0.9 s.
  Run(0.7f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  Run(0.1f);
  EXPECT_GT(music->Volume(), 0.5f);
  EXPECT_LT(music->Volume(), 0.75f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.75f);
}

TEST_F(SoundControllerTest, AWinDucksTheMusicForItsJingleAndRestoresIt) {
  Make();
  controller->OnBattleStart();
  // Long enough for the swell to finish, so that the win starts from the battle volume and not in
  // the middle of a fade.
  Run(10.0f);
  ASSERT_FLOAT_EQ(music->Volume(), 0.75f);

  controller->OnBattleWon();
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f) << "back to the town volume at once";
  // Times add up from the win: the music holds 0.5 until 1.1 s, falls to 0.1 by 1.3 s, is still
  // there at 3.8 s, is rising at 5.05 s and is back at 0.5 by 6.3 s. The jingle starts between
  // 1.25 s and 1.3 s.
  Run(1.1f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  Run(0.15f);
  EXPECT_FALSE(battleWon->IsPlaying()) << "the jingle waits for the music to duck";
  Run(0.05f);  // 1.3 s
  EXPECT_NEAR(music->Volume(), 0.1f, 1e-6f);
  EXPECT_TRUE(battleWon->IsPlaying());
  Run(2.5f);
  EXPECT_NEAR(music->Volume(), 0.1f, 1e-6f) << "quiet while the jingle plays";
  Run(1.25f);
  EXPECT_GT(music->Volume(), 0.1f);
  EXPECT_LT(music->Volume(), 0.5f);
  Run(1.25f);  // 6.3 s
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  // No tween may be left over that could move the volume again later.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SoundControllerTest, ALossDucksTheMusicUnderItsJingleAndRestoresIt) {
  Make();
  controller->OnBattleStart();
  Run(10.0f);

  controller->OnBattleLost();
  // Unlike the win jingle this one does not wait. The music falls beneath it within 0.2 s, is
  // still at 0.1 after 6.2 s and is back by 8.7 s.
  EXPECT_TRUE(lose->IsPlaying());
  Run(0.2f);
  EXPECT_NEAR(music->Volume(), 0.1f, 1e-6f);
  Run(6.0f);
  EXPECT_NEAR(music->Volume(), 0.1f, 1e-6f);
  Run(2.5f);  // 8.7 s
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SoundControllerTest, JingleTimingFollowsRealTimeWhileTheGameIsSlowed) {
  Make();
  controller->OnBattleWon();
  // At this scale 1.3 s of real time is only 0.026 s of game time, so a delay counted in game time
  // would barely have begun.
  Run(1.3f, 0.02f);
  EXPECT_TRUE(battleWon->IsPlaying());
  Run(5.0f, 0.02f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
}

struct Dispatch {
  std::string Name;
  Sound Played;
  // A pointer to member, because the cases are listed before any fixture object exists. Each test
  // applies it to its own instance.
  std::shared_ptr<AudioSource> SoundControllerTest::*Source;
};

class DispatchTest : public SoundControllerTest, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(DispatchTest, EachSoundPlaysItsOwnSource) {
  Make();
  controller->Play(GetParam().Played);
  // Long enough for the win jingle, which starts only after its delay. The other sources are still
  // playing by then, since no block is mixed that could carry them to their end.
  Run(3.0f);
  for (std::shared_ptr<AudioSource> SoundControllerTest::*source :
       {&SoundControllerTest::openWindow, &SoundControllerTest::click, &SoundControllerTest::lose,
        &SoundControllerTest::battleStart, &SoundControllerTest::battleWon,
        &SoundControllerTest::upgradeBought, &SoundControllerTest::talentUp}) {
    EXPECT_EQ((this->*source)->IsPlaying(), source == GetParam().Source);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, DispatchTest,
    ::testing::Values(
        Dispatch{"OpenWindow", Sound::OpenWindow, &SoundControllerTest::openWindow},
        Dispatch{"Click", Sound::Click, &SoundControllerTest::click},
        Dispatch{"UpgradeBought", Sound::UpgradeBought, &SoundControllerTest::upgradeBought},
        Dispatch{"TalentUp", Sound::TalentUp, &SoundControllerTest::talentUp},
        Dispatch{"BattleStart", Sound::BattleStart, &SoundControllerTest::battleStart},
        Dispatch{"BattleWon", Sound::BattleWon, &SoundControllerTest::battleWon},
        Dispatch{"BattleLost", Sound::BattleLost, &SoundControllerTest::lose}),
    [](const auto& info) { return info.param.Name; });

TEST_F(SoundControllerTest, MissingSourcesAreSilentAndTheJingleKeepsItsTime) {
  // Every source but the win jingle stays null, the music included.
  SoundSources onlyTheJingle;
  onlyTheJingle.BattleWon = battleWon;
  Make(onlyTheJingle);
  for (Sound sound : {Sound::OpenWindow, Sound::Click, Sound::UpgradeBought, Sound::TalentUp,
                      Sound::BattleStart, Sound::BattleLost, Sound::BattleWon}) {
    controller->Play(sound);
  }
  // The win was requested last, so its delay counts from here. It must start between 1.25 s and
  // 1.3 s as usual, though there is no music to duck and a battle start and a loss were requested
  // just before.
  Run(1.25f);
  EXPECT_FALSE(battleWon->IsPlaying());
  Run(0.05f);
  EXPECT_TRUE(battleWon->IsPlaying());
  EXPECT_EQ(controller->MusicVolume(), 0.0f);
}

TEST_F(SoundControllerTest, ASecondControllerStandsAsideAndTouchesNothing) {
  Make();
  AudioMixer otherMixer;
  // A switch sets this parameter to 0 or -100, so 3 survives only if the second controller never
  // writes to it.
  otherMixer.SetFloat("MusicVolume", 3.0f);
  std::shared_ptr<AudioSource> otherClick = SourceWithClip(otherMixer, AudioGroup::Sound);
  SoundSources otherSources;
  otherSources.Click = otherClick;
  SoundController second("Other", otherMixer, prefs, tweens, otherSources);
  EXPECT_TRUE(second.IsEliminated());
  second.Start();
  second.Play(Sound::Click);
  second.SetMusicEnabled(false);
  EXPECT_EQ(SoundController::Instance(), controller.get());
  EXPECT_FALSE(otherClick->IsPlaying());
  EXPECT_EQ(otherMixer.GetFloat("MusicVolume"), 3.0f);
  EXPECT_EQ(mixer.GetFloat("MusicVolume"), 0.0f);
  // The first controller stored 1 when it started. A 0 here would mean that the second one's
  // SetMusicEnabled had reached the shared preferences.
  EXPECT_EQ(prefs.GetInt("Music", 1), 1);
}

TEST_F(SoundControllerTest, FadesThatOutliveTheControllerLeaveTheMusicAlone) {
  Make();
  controller->OnBattleWon();
  Run(1.2f);  // ducking
  // At 1.2 s the music is halfway down and the jingle has yet to start. The tween manager stays
  // hooked and keeps running, so nothing still pending may reach the music or the jingle once the
  // controller is gone.
  controller.reset();
  const float volume = music->Volume();
  Run(6.0f);
  EXPECT_EQ(music->Volume(), volume);
  EXPECT_FALSE(battleWon->IsPlaying());
  EXPECT_EQ(SoundController::Instance(), nullptr);
}

TEST(BuiltInSoundSourcesTest, GiveEverySoundItsClipAndTheMusicItsGroup) {
  AudioMixer mixer;
  ClipLibrary clips;
  SoundSources sources = CreateBuiltInSoundSources(mixer, clips);
  // Eight is the music plus the seven sounds listed below; the effect voices come on top.
  EXPECT_EQ(mixer.SourceCount(), 8u + EffectVoices);
  EXPECT_EQ(sources.Effects.size(), static_cast<size_t>(EffectVoices));
  // The sources hold a pointer to the caller's library and not a copy, so the library must outlive
  // them.
  EXPECT_EQ(sources.Clips, &clips);
  ASSERT_NE(sources.Music, nullptr);
  EXPECT_EQ(sources.Music->Group(), AudioGroup::Music);
  EXPECT_TRUE(sources.Music->Loop());
  EXPECT_EQ(sources.Music->Clip(), clips.Get(BuiltInClip::MusicBed));
  const std::pair<std::shared_ptr<AudioSource>, BuiltInClip> effects[] = {
      {sources.OpenWindow, BuiltInClip::WindowOpen},
      {sources.Click, BuiltInClip::Click},
      {sources.Lose, BuiltInClip::LoseJingle},
      {sources.BattleStart, BuiltInClip::BattleStart},
      {sources.BattleWon, BuiltInClip::WinJingle},
      {sources.UpgradeBought, BuiltInClip::Upgrade},
      {sources.TalentUp, BuiltInClip::TalentUp}};
  for (const auto& [source, clip] : effects) {
    ASSERT_NE(source, nullptr) << BuiltInClipName(clip);
    EXPECT_EQ(source->Group(), AudioGroup::Sound) << BuiltInClipName(clip);
    EXPECT_EQ(source->Clip(), clips.Get(clip)) << BuiltInClipName(clip);
  }
}

TEST_F(SoundControllerTest, EffectClipsPlayByNameOnTheirVoicesInTurn) {
  ClipLibrary clips;
  SoundSources sources = Sources();
  sources.Effects = {SourceWithClip(mixer, AudioGroup::Sound), SourceWithClip(mixer, AudioGroup::Sound)};
  sources.Clips = &clips;
  Make(sources);
  controller->PlayEffectClip("explosion", 0.7f);
  EXPECT_TRUE(sources.Effects[0]->IsPlaying());
  EXPECT_EQ(sources.Effects[0]->Clip(), clips.Get(BuiltInClip::Explosion));
  EXPECT_FLOAT_EQ(sources.Effects[0]->Volume(), 0.7f);
  controller->PlayEffectClip("shot", 0.25f);
  EXPECT_EQ(sources.Effects[1]->Clip(), clips.Get(BuiltInClip::Shot));
  // An unknown name must not use up a voice. If it did, the next shot would go to the second voice
  // instead of coming round to the first.
  controller->PlayEffectClip("no such clip", 1.0f);
  controller->PlayEffectClip("shot", 0.25f);
  // Nothing has been mixed, so this voice was still playing the explosion: a busy voice is taken
  // over when its turn comes.
  EXPECT_EQ(sources.Effects[0]->Clip(), clips.Get(BuiltInClip::Shot)) << "the first voice again";
  EXPECT_EQ(controller->EffectsPlayed("shot"), 2);
  EXPECT_EQ(controller->EffectsPlayed("explosion"), 1);
  EXPECT_EQ(controller->EffectsPlayed("no such clip"), 0);
}

}  // namespace
}  // namespace bulwark
