// The damage package of every attack that starts this step: the attacker's damage with its damage
// buffs, shared out over its shots or scaled by the alternative fire, and doubled on a critical
// hit. The package stays on the attacker and is dealt at each hit frame of the attack.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"

namespace bulwark {

class BattleBuffSystem;

class CalculateDamageSystem : public ISystem {
 public:
  // `random` is the game's generator; it decides the critical hits.
  CalculateDamageSystem(World& world, BattleBuffSystem& buffs, Random& random);

  void Run() override;

  // An attack is critical when the chance (percent) is at least a whole number drawn from 0 to
  // 99, so a chance of 0 still doubles one attack in a hundred.
  static bool IsCritical(float chance, Random& random);

 private:
  World& _world;
  BattleBuffSystem& _buffs;
  Random& _random;
  Filter& _attacking;
};

}  // namespace bulwark
