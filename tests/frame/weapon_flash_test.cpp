// A weapon's shot: the muzzle flash shows its delay after the shot, for a moment, and the shot's
// sound plays at once.
#include "frame/weapon.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/time/time.h"
#include "ui/ports/gui_port.h"

namespace bulwark {
namespace {

class RecordingSound : public ISoundController {
 public:
  void Play(Sound) override {}
  void PlayEffectClip(const std::string& clip, float volume) override {
    Clips.push_back(clip);
    Volumes.push_back(volume);
  }
  std::vector<std::string> Clips;
  std::vector<float> Volumes;
};

class WeaponFlashTest : public ::testing::Test {
 protected:
  WeaponFlashTest() {
    std::shared_ptr<SceneObject> flash = SceneObject::Create("Flash");
    flash->SetParent(gun.get(), false);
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
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  std::shared_ptr<SceneObject> gun = SceneObject::Create("Gun");
  Weapon& weapon = gun->AddBehaviour<Weapon>();
  RecordingSound sound;
};

TEST_F(WeaponFlashTest, TheFlashFollowsTheShotByItsDelayForAMoment) {
  weapon.Shot(&scheduler, &sound);
  EXPECT_EQ(sound.Clips, std::vector<std::string>{Weapon::ShotClip});
  EXPECT_FLOAT_EQ(sound.Volumes.front(), Weapon::ShotVolume);
  EXPECT_FALSE(Shown()) << "not before its delay";
  Frames(4);  // 0.067 s
  EXPECT_TRUE(Shown());
  Frames(5);
  EXPECT_FALSE(Shown()) << "gone after a moment";
  EXPECT_EQ(weapon.Shots(), 1);
}

TEST_F(WeaponFlashTest, WithoutASchedulerOrAFlashAShotStillCountsAndSounds) {
  weapon.Shot(nullptr, &sound);
  EXPECT_FALSE(Shown()) << "shown and hidden at once";
  weapon.Flash.reset();
  weapon.Shot(&scheduler, nullptr);
  EXPECT_EQ(weapon.Shots(), 2);
  EXPECT_EQ(sound.Clips.size(), 1u);
}

}  // namespace
}  // namespace bulwark
