// A gun's two sources: the shot heard once over whatever plays, the reload loop started and
// stopped, both held by a pause, a copy with sources of its own, and silence once hidden.
#include "frame/gun_audio_component.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/builtin_clips.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// One gun with its audio behaviour, played through a device that makes no sound. Time passes for
// the sources when a test calls Listen, so positions and ends are exact and need no waiting.
class GunAudioComponentTest : public ::testing::Test {
 protected:
  GunAudioComponentTest() {
    device.Start(mixer);
    gun->AttachBehaviour(audio);
  }
  // The device is stopped while the mixer and the sources it plays still exist.
  ~GunAudioComponentTest() override { device.Stop(); }
  void Listen(float seconds) { device.Update(seconds); }

  AudioMixer mixer;
  ClipLibrary clips;
  NullAudioDevice device;
  std::shared_ptr<SceneObject> gun = SceneObject::Create("Gun");
  // The services hold the addresses of mixer and clips, so both are declared above and outlive the
  // behaviour. An empty Clips{} picks the built-in shot and reload sounds, as the tests below rely
  // on.
  std::shared_ptr<GunAudioComponent> audio = std::make_shared<GunAudioComponent>(
      GunAudioServices{&mixer, &clips}, GunAudioComponent::Clips{});
};

TEST_F(GunAudioComponentTest, TheShotPlaysOnceAtItsVolumeAndEnds) {
  const AudioSource& shot = *audio->ShotSource();
  EXPECT_EQ(shot.Clip(), clips.Get(BuiltInClip::Shot));
  EXPECT_EQ(shot.Group(), AudioGroup::Sound) << "muted with the sound switch";
  audio->PlayShoot();
  // The second shot comes with no time in between, so the two overlap and neither may cut off the
  // other.
  audio->PlayShoot();
  EXPECT_TRUE(shot.IsPlaying());
  EXPECT_EQ(audio->ShotsPlayed(), 2);
  // Both shots are heard, each at a quarter of the clip's own loudness.
  std::vector<float> samples(2048, 0.0f);
  mixer.Mix(samples.data(), static_cast<int>(samples.size()));
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.0f);
  // Both shots start together, so at worst their peaks add up: two quarters give 0.5. The small
  // extra allows for float rounding.
  EXPECT_LE(loudest, 2.0f * GunAudioComponent::ShotVolume + 1e-6f);
  // Just past the clip's length, which is enough for the shots to end but would leave a looping
  // source playing.
  Listen(BuiltInClipSeconds(BuiltInClip::Shot) + 0.05f);
  EXPECT_FALSE(shot.IsPlaying()) << "a shot is heard once";
  EXPECT_FALSE(audio->ReloadSource()->IsPlaying());
}

TEST_F(GunAudioComponentTest, TheReloadLoopsUntilStoppedAndASecondStartDoesNotRestartIt) {
  const AudioSource& reload = *audio->ReloadSource();
  EXPECT_EQ(reload.Clip(), clips.Get(BuiltInClip::Reload));
  EXPECT_TRUE(reload.Loop());
  audio->StartPlayReload();
  Listen(0.1f);
  const float into = reload.Time();
  EXPECT_GT(into, 0.0f);
  audio->StartPlayReload();
  EXPECT_FLOAT_EQ(reload.Time(), into) << "already running: left where it is";
  // Three clip lengths would have ended a sound that plays once.
  Listen(3.0f * BuiltInClipSeconds(BuiltInClip::Reload));
  EXPECT_TRUE(reload.IsPlaying()) << "it loops";
  audio->StopPlayReload();
  EXPECT_FALSE(audio->IsReloading());
  EXPECT_FALSE(reload.IsPlaying());
}

TEST_F(GunAudioComponentTest, PauseHoldsBothSourcesAndUnPauseLetsThemGoOn) {
  audio->StartPlayReload();
  audio->PlayShoot();
  Listen(0.05f);
  audio->Pause();
  const AudioSource& reload = *audio->ReloadSource();
  const AudioSource& shot = *audio->ShotSource();
  EXPECT_TRUE(reload.IsPaused());
  EXPECT_TRUE(shot.IsPaused());
  const float heldAt = reload.Time();
  // A whole second passes for the device, yet the position has to stay where the pause left it.
  Listen(1.0f);
  EXPECT_FLOAT_EQ(reload.Time(), heldAt);
  EXPECT_FALSE(reload.IsPlaying());
  // A shot while paused waits with the rest.
  audio->PlayShoot();
  EXPECT_FALSE(shot.IsPlaying());
  audio->UnPause();
  EXPECT_TRUE(reload.IsPlaying());
  EXPECT_TRUE(shot.IsPlaying());
  Listen(0.05f);
  EXPECT_GT(reload.Time(), heldAt);
}

TEST_F(GunAudioComponentTest, ACopyHasSourcesOfItsOwnAndStartsSilent) {
  audio->StartPlayReload();
  // The original is both reloading and paused when it is cloned, so the copy is shown to take over
  // neither state, just the clips.
  audio->Pause();
  std::shared_ptr<SceneObject> copy = gun->Clone();
  auto* other = copy->GetBehaviour<GunAudioComponent>();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->ReloadSource(), audio->ReloadSource());
  EXPECT_NE(other->ShotSource(), audio->ShotSource());
  EXPECT_FALSE(other->IsReloading());
  EXPECT_FALSE(other->IsPaused());
  EXPECT_FALSE(other->ReloadSource()->IsPlaying());
  EXPECT_EQ(other->ReloadSource()->Clip(), clips.Get(BuiltInClip::Reload));
}

TEST_F(GunAudioComponentTest, AHiddenGunIsSilentAndAGunWithoutClipsOrMixerStillCounts) {
  audio->StartPlayReload();
  audio->PlayShoot();
  // Hiding the gun also ends the reload itself, not just its sound: IsReloading is false
  // afterwards.
  gun->SetActive(false);
  EXPECT_FALSE(audio->IsReloading());
  EXPECT_FALSE(audio->ReloadSource()->IsPlaying());
  EXPECT_FALSE(audio->ShotSource()->IsPlaying());

  // Two explicitly empty clips mean no sources at all, unlike the plain Clips{} of the fixture,
  // which means the built-in ones.
  GunAudioComponent quiet(GunAudioServices{&mixer, &clips}, GunAudioComponent::Clips{{}, {}});
  EXPECT_EQ(quiet.ShotSource(), nullptr);
  EXPECT_EQ(quiet.ReloadSource(), nullptr);
  // With no services there is nothing to play on, but the calls still have to work and keep the
  // shot count and the reload state.
  GunAudioComponent unplugged;
  unplugged.PlayShoot();
  unplugged.StartPlayReload();
  unplugged.Pause();
  EXPECT_EQ(unplugged.ShotsPlayed(), 1);
  EXPECT_TRUE(unplugged.IsReloading());
  EXPECT_EQ(unplugged.ReloadSource(), nullptr);
}

}  // namespace
}  // namespace bulwark
