// The guns' reload loops in a running game: heard while a gun fights, held by the battle's pause
// and let go by its resume, and silent once the battle is over. Playback is followed through the
// silent audio device, which moves every source on in real time as speakers would.
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_test_support.h"
#include "frame/blueprint.h"
#include "frame/gun_audio_component.h"
#include "frame/weapon.h"
#include "platform/audio/audio_source.h"

namespace bulwark {
namespace {

class GunReloadSoundTest : public console_test::ConsoleSessionTest {
 protected:
  GunReloadSoundTest() : ConsoleSessionTest(21) {}

  World& GameWorld() { return _session->GetGame().GetWorld(); }

  // The player's fighters' guns that have sounds.
  std::vector<const GunAudioComponent*> Guns() {
    std::vector<const GunAudioComponent*> guns;
    for (Entity e : GameWorld().GetFilter(
             Include<WeaponViewComponent, BlueprintRefComponent<TowerBlueprint>>{})) {
      const Weapon* weapon = GameWorld().Get<WeaponViewComponent>(e).Weapon;
      if (weapon != nullptr && weapon->Audio() != nullptr) guns.push_back(weapon->Audio());
    }
    return guns;
  }
  // The first gun whose reload loop is running, after up to `seconds` of battle.
  const GunAudioComponent* FirstReloading(double seconds) {
    for (double waited = 0.0; waited < seconds; waited += 0.25) {
      for (const GunAudioComponent* gun : Guns()) {
        if (gun->IsReloading()) return gun;
      }
      Run("wait 0.25");
    }
    return nullptr;
  }
  static float ReloadTime(const GunAudioComponent& gun) { return gun.ReloadSource()->Time(); }
};

TEST_F(GunReloadSoundTest, TheReloadLoopIsHeldByThePauseGoesOnAfterItAndStopsWithTheBattle) {
  ASSERT_FALSE(Guns().empty()) << "the starting defenders carry guns with sounds";
  for (const GunAudioComponent* gun : Guns())
    EXPECT_FALSE(gun->ReloadSource()->IsPlaying()) << "no reloading before a battle";

  ASSERT_EQ(Run("mode Battle")["ok"], true);
  const GunAudioComponent* gun = FirstReloading(60.0);
  ASSERT_NE(gun, nullptr) << "a defender fights within a minute";
  const AudioSource& reload = *gun->ReloadSource();
  EXPECT_TRUE(reload.IsPlaying());
  EXPECT_TRUE(reload.Loop());

  // Paused: the loop stands still however long the player looks at the pause panel.
  ASSERT_EQ(Run("pause")["ok"], true);
  EXPECT_TRUE(reload.IsPaused()) << "held at once, not on the next frame";
  EXPECT_FALSE(reload.IsPlaying());
  const float heldAt = ReloadTime(*gun);
  Run("wait 1.5");
  EXPECT_TRUE(reload.IsPaused());
  EXPECT_FLOAT_EQ(ReloadTime(*gun), heldAt) << "a paused loop does not move on";

  // Resumed: it goes on from where it stood, not from the start.
  ASSERT_EQ(Run("resume")["ok"], true);
  EXPECT_FALSE(reload.IsPaused());
  EXPECT_TRUE(reload.IsPlaying());
  Run("wait 0.1");
  EXPECT_NE(ReloadTime(*gun), heldAt) << "a resumed loop moves on";

  // Over: every gun is silent, and stays so.
  ASSERT_EQ(Run("end-battle")["ok"], true);
  Run("step 2");
  ASSERT_NE(State()["mode"], "Battle");
  Run("wait 1");
  for (const GunAudioComponent* any : Guns()) {
    EXPECT_FALSE(any->IsReloading());
    EXPECT_FALSE(any->ReloadSource()->IsPlaying()) << "no reloading after the battle";
    EXPECT_FALSE(any->ReloadSource()->IsPaused());
  }
}

}  // namespace
}  // namespace bulwark
