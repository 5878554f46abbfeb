// When a gun reloads: a table of a fighter's states against the loop, and the pause holding every
// gun, whatever it is doing, until the battle goes on.
#include "battle/gun_reload_sounds.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/battle_components.h"
#include "frame/components.h"
#include "frame/game_context.h"
#include "frame/gun_audio_component.h"
#include "frame/weapon.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/builtin_clips.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Puts one fighter with a gun into a world and checks what GunReloadSounds::Update does to that
// gun's reload loop. The flags combine into the parts Fighter gives the entity, and the update's
// argument says whether the battle is paused. The table settles each state twice, from a loop
// already running and from silence. The pause tests go through a sequence instead, changing
// components or the gun's object between updates, so each step there depends on the state left by
// the one before.
enum Part : unsigned {
  Actor = 1u << 0,
  Cooldown = 1u << 1,
  InRange = 1u << 2,
  Dying = 1u << 3,
  Marked = 1u << 4,
};

struct ReloadCase {
  std::string Name;
  GameActiveMode Mode;
  unsigned Parts;
  bool Reloads;
};

class GunReloadSoundsTest : public ::testing::TestWithParam<ReloadCase> {
 protected:
  GunReloadSoundsTest() {
    audio = std::make_shared<GunAudioComponent>(GunAudioServices{&mixer, &clips},
                                                GunAudioComponent::Clips{});
    gun->AttachBehaviour(audio);
    context.SetActiveMode(GameActiveMode::Battle);
  }
  // Get adds a component the entity lacks, so a bare call is enough to set a tag. Fighters are
  // given the fixture's one weapon, so a second fighter in a test would point at the same gun.
  Entity Fighter(unsigned parts) {
    Entity e = world.NewEntity();
    world.Get<WeaponViewComponent>(e).Weapon = &weapon;
    if (parts & Actor) world.Get<BattleActorTag>(e);
    if (parts & Cooldown) world.Replace(e, MakeTimer<AttackCooldownTimer>(1.0f));
    if (parts & InRange) world.Get<InAttackRange>(e);
    if (parts & Dying) world.Get<IsDeadAnimation>(e);
    if (parts & Marked) world.Get<IsDestroyEntityRequest>(e);
    return e;
  }

  AudioMixer mixer;
  ClipLibrary clips;
  World world;
  GameContext context;
  // Has to stay above weapon: members are initialised in the order they are declared, and weapon's
  // initialiser already calls AddBehaviour on this object.
  std::shared_ptr<SceneObject> gun = SceneObject::Create("Gun");
  Weapon& weapon = gun->AddBehaviour<Weapon>();
  std::shared_ptr<GunAudioComponent> audio;
  GunReloadSounds sounds{world, context};
};

TEST_P(GunReloadSoundsTest, TheLoopRunsOnlyWhileTheFighterIsBusyInABattle) {
  const ReloadCase& c = GetParam();
  context.SetActiveMode(c.Mode);
  Fighter(c.Parts);
  // Whatever the gun did before, one update settles it.
  audio->StartPlayReload();
  sounds.Update(false);
  EXPECT_EQ(audio->IsReloading(), c.Reloads);
  EXPECT_EQ(audio->ReloadSource()->IsPlaying(), c.Reloads);
  audio->StopPlayReload();
  sounds.Update(false);
  EXPECT_EQ(audio->ReloadSource()->IsPlaying(), c.Reloads) << "and from silence too";
}

// A cooldown or InRange is enough alone, but only for a battle actor in Battle mode. Dying and
// MarkedForDestruction are CoolingDown plus one flag, so that flag alone turns true into false.
INSTANTIATE_TEST_SUITE_P(
    Cases, GunReloadSoundsTest,
    ::testing::Values(
        ReloadCase{"CoolingDown", GameActiveMode::Battle, Actor | Cooldown, true},
        ReloadCase{"InRangeBetweenAttacks", GameActiveMode::Battle, Actor | InRange, true},
        ReloadCase{"Idle", GameActiveMode::Battle, Actor, false},
        ReloadCase{"Dying", GameActiveMode::Battle, Actor | Cooldown | Dying, false},
        ReloadCase{"DeadAndOutOfTheFight", GameActiveMode::Battle, Cooldown | InRange, false},
        ReloadCase{"MarkedForDestruction", GameActiveMode::Battle, Actor | Cooldown | Marked,
                   false},
        ReloadCase{"AfterTheBattle", GameActiveMode::PrepareBattle, Actor | Cooldown | InRange,
                   false},
        ReloadCase{"InTown", GameActiveMode::Town, Actor | Cooldown, false}),
    [](const ::testing::TestParamInfo<ReloadCase>& info) { return info.param.Name; });

// GetParam has no value outside TEST_P, so the tests of this suite choose their parts themselves.
class GunReloadPauseTest : public GunReloadSoundsTest {};

TEST_F(GunReloadPauseTest, ThePauseHoldsAReloadingGunAndAGunThatStartsWhileItLasts) {
  const Entity fighter = Fighter(Actor | Cooldown);
  sounds.Update(false);
  ASSERT_TRUE(audio->ReloadSource()->IsPlaying());
  sounds.Update(true);
  EXPECT_TRUE(audio->IsPaused());
  EXPECT_TRUE(audio->ReloadSource()->IsPaused());
  EXPECT_FALSE(audio->ReloadSource()->IsPlaying());

  // Its cooldown over while paused (a test can do what time cannot): it stops, and a new
  // cooldown then starts it held.
  world.Del<AttackCooldownTimer>(fighter);
  sounds.Update(true);
  EXPECT_FALSE(audio->IsReloading());
  world.Replace(fighter, MakeTimer<AttackCooldownTimer>(1.0f));
  sounds.Update(true);
  // IsReloading tells what the gun is doing and IsPlaying what is heard: under a pause the first
  // can be true while the second is false.
  EXPECT_TRUE(audio->IsReloading());
  EXPECT_FALSE(audio->ReloadSource()->IsPlaying()) << "it starts held";

  sounds.Update(false);
  EXPECT_FALSE(audio->IsPaused());
  EXPECT_TRUE(audio->ReloadSource()->IsPlaying());
}

TEST_F(GunReloadPauseTest, AHiddenGunOrOneWhoseViewIsGoneStaysSilent) {
  Fighter(Actor | Cooldown);
  gun->SetActive(false);
  sounds.Update(false);
  EXPECT_FALSE(audio->IsReloading()) << "a hidden gun is not started";
  gun->SetActive(true);
  sounds.Update(false);
  ASSERT_TRUE(audio->IsReloading());
  // The view destroyed while its behaviours are still held somewhere.
  std::shared_ptr<SceneBehaviour> held = weapon.shared_from_this();
  // The fighter's component still has the weapon's plain address, so held must keep the weapon
  // alive for the update that follows.
  gun->Destroy();
  sounds.Update(false);
  EXPECT_FALSE(audio->IsReloading()) << "destroying silenced it, and nothing starts it again";
}

}  // namespace
}  // namespace bulwark
