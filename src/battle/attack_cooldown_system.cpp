// Restarting attack cooldowns.
#include "battle/attack_cooldown_system.h"

#include "battle/battle_components.h"
#include "battle/spell_command.h"

namespace bulwark {

AttackCooldownSystem::AttackCooldownSystem(World& world)
    : _world(world), _attacking(world.GetFilter(Include<AttackCooldown, CanAttack>{})) {}

void AttackCooldownSystem::Run() {
  for (Entity entity : _attacking) {
    float seconds = _world.Get<AttackCooldown>(entity).Cooldown;
    // The volley's pace is the ability's own, whatever the attack-speed buff does.
    if (_world.Has<AlternativeFire>(entity)) {
      if (const auto* volley = _world.TryGet<AlternativeFireStats>(entity)) {
        seconds = volley->AttackCooldown;
      }
    }
    _world.Replace(entity, MakeTimer<AttackCooldownTimer>(seconds));
  }
}

}  // namespace bulwark
