// Marking the fighters that attack this step.
#include "battle/can_attack_system.h"

#include "battle/battle_components.h"

namespace bulwark {

CanAttackSystem::CanAttackSystem(World& world)
    : _world(world),
      _ready(world.GetFilter(Include<BattleTarget, InAttackRange>{},
                             Exclude<AttackCooldownTimer, Stunned>{})) {}

void CanAttackSystem::Run() {
  for (Entity entity : _ready)
    _world.Get<CanAttack>(entity);
}

}  // namespace bulwark
