// When the guns reload. A gun's reload loop runs while its fighter is busy with a battle's
// fighting: from its first attack for as long as its attack cooldown runs, and on while a target
// stays within its range (it attacks again as soon as the cooldown allows, so the loop does not
// stutter between two attacks). It stops once the fighter has nothing in range after its
// cooldown, dies, or the battle ends; and every gun holds still while the battle is paused.
//
// This is the view's side of the fight, run with the per-frame work: it reads the world and
// changes nothing in it, so a battle plays the same with or without it.
#pragma once

#include "frame/game_context.h"
#include "platform/ecs/world.h"

namespace bulwark {

class GunAudioComponent;

class GunReloadSounds {
 public:
  GunReloadSounds(World& world, const GameContext& context);

  // Brings every gun up to date: reloading or not, paused or not.
  void Update(bool paused);

  // Whether the gun of `fighter` should be reloading now.
  bool ShouldReload(Entity fighter) const;

 private:
  World& _world;
  const GameContext& _context;
  Filter& _armed;
};

}  // namespace bulwark
