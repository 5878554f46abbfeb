// A weapon's shot: the muzzle flash shows its delay after the shot, for a moment, and the gun's
// shot sound plays at once.
#include "frame/weapon.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/gun_audio_component.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/builtin_clips.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"

namespace bulwark {
namespace {

// Fires a weapon and steps a frame loop by hand to see when its flash appears and which gun sound
// it uses. Shot plays the sound during the call, while the flash is switched on and off by the
// scheduler, so time passes for it only through Frames. The flash starts hidden, and Shown reads
// its own active flag. The last test swaps and clones behaviours to show that the sound is looked
// up on the weapon's own object.
class WeaponFlashTest : public ::testing::Test {
 protected:
  WeaponFlashTest() {
    std::shared_ptr<SceneObject> flash = SceneObject::Create("Flash");
    flash->SetParent(gun.get(), false);
    // Flash is a weak reference; being a child of the gun keeps the object alive after this
    // constructor.
    weapon.Flash = flash;
    weapon.Delay = 0.05f;
    flash->SetActive(false);
  }
  // Frames of 1/60 s.
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      loop.RunFrameWork(Time::FixedStep, Time::FixedStep);
  }
  bool Shown() { return weapon.Flash.lock()->ActiveSelf(); }

  Time time;
  // The loop refers to time and the scheduler to the loop, so these three must keep their order.
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  std::shared_ptr<SceneObject> gun = SceneObject::Create("Gun");
  // A reference into gun, which owns the behaviour and must be declared first.
  Weapon& weapon = gun->AddBehaviour<Weapon>();
  AudioMixer mixer;
  ClipLibrary clips;
};

TEST_F(WeaponFlashTest, TheFlashFollowsTheShotByItsDelayForAMoment) {
  auto audio = std::make_shared<GunAudioComponent>(GunAudioServices{&mixer, &clips},
                                                   GunAudioComponent::Clips{});
  gun->AttachBehaviour(audio);
  weapon.Shot(&scheduler);
  EXPECT_EQ(weapon.Audio(), audio.get());
  EXPECT_EQ(audio->ShotsPlayed(), 1);
  EXPECT_TRUE(audio->ShotSource()->IsPlaying()) << "the shot sounds at once";
  EXPECT_FALSE(audio->ReloadSource()->IsPlaying()) << "a shot alone does not reload";
  EXPECT_FALSE(Shown()) << "not before its delay";
  // Three frames would end right at the delay of 0.05 s, so a fourth puts the check clearly past
  // it.
  Frames(4);  // 0.067 s
  EXPECT_TRUE(Shown());
  // Nine frames in all, 0.15 s after the shot.
  Frames(5);
  EXPECT_FALSE(Shown()) << "gone after a moment";
  EXPECT_EQ(weapon.Shots(), 1);
}

TEST_F(WeaponFlashTest, WithoutASchedulerOrAFlashOrAGunSoundAShotStillCounts) {
  // With no scheduler there is nothing to wait on, so the flash is already hidden again when Shot
  // returns.
  weapon.Shot(nullptr);
  EXPECT_FALSE(Shown()) << "shown and hidden at once";
  weapon.Flash.reset();
  weapon.Shot(&scheduler);
  EXPECT_EQ(weapon.Shots(), 2);
  EXPECT_EQ(weapon.Audio(), nullptr);
}

TEST_F(WeaponFlashTest, TheGunSoundIsTheOneOnTheWeaponNowAndACopyHearsItsOwn) {
  EXPECT_EQ(weapon.Audio(), nullptr);
  auto audio = std::make_shared<GunAudioComponent>(GunAudioServices{&mixer, &clips},
                                                   GunAudioComponent::Clips{});
  gun->AttachBehaviour(audio);
  EXPECT_EQ(weapon.Audio(), audio.get()) << "a sound added after a silent look is heard";

  std::shared_ptr<SceneObject> copy = gun->Clone();
  const Weapon* copied = copy->GetBehaviour<Weapon>();
  ASSERT_NE(copied, nullptr);
  const GunAudioComponent* copiedAudio = copy->GetBehaviour<GunAudioComponent>();
  ASSERT_NE(copiedAudio, nullptr);
  EXPECT_EQ(copied->Audio(), copiedAudio) << "not the original's sound";

  ASSERT_TRUE(gun->RemoveBehaviour(*audio));
  EXPECT_EQ(weapon.Audio(), nullptr) << "a removed sound is not played";
  auto again = std::make_shared<GunAudioComponent>(GunAudioServices{&mixer, &clips},
                                                   GunAudioComponent::Clips{});
  gun->AttachBehaviour(again);
  EXPECT_EQ(weapon.Audio(), again.get());
  EXPECT_EQ(copied->Audio(), copiedAudio) << "the copy keeps its own";
}

}  // namespace
}  // namespace bulwark
