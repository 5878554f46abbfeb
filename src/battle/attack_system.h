// The attack itself: at its start the animation is triggered (or, for a fighter without one, the
// blow lands at once); at each hit frame a melee blow lands on the target or a ranged fighter
// asks for its bullet.
#pragma once

#include "battle/battle_components.h"
#include "battle/battle_tally.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class AttackSystem : public ISystem {
 public:
  // With a tally, every attack a tower begins is counted in it.
  explicit AttackSystem(World& world, BattleTally* tally = nullptr);

  // First the attacks that start, then the hit frames that arrived since the last step.
  void Run() override;

 private:
  // Adds the package to what the target takes this step.
  void AddDamage(Entity target, const MakeDamageRequest& package);

  World& _world;
  BattleTally* _tally;
  Filter& _starting;
  Filter& _hitFrames;
};

}  // namespace bulwark
