// Applying the attack-speed buff to the towers' cooldowns.
#include "battle/attack_speed_buff_system.h"

#include "battle/battle_components.h"
#include "buffs/battle_buff_system.h"
#include "frame/buff_components.h"

namespace bulwark {

AttackSpeedBuffSystem::AttackSpeedBuffSystem(World& world, BattleBuffSystem& buffs)
    : _world(world),
      _buffs(buffs),
      _towers(world.GetFilter(Include<BattleAttackStats, BuffTargetComponent, PlayerTag>{})) {}

void AttackSpeedBuffSystem::Run() {
  for (Entity tower : _towers) {
    const float factor =
        _buffs.GetBuffPercent(BuffType::AttackSpeed, _world.Get<BuffTargetComponent>(tower).Target);
    AttackCooldown& cooldown = _world.Get<AttackCooldown>(tower);
    const float base = _world.Get<BattleAttackStats>(tower).AttackCooldown;
    // Only a broken balance can take the factor to zero or below; dividing by it would stop the
    // tower for good or turn its cooldown negative, so the tower keeps its unbuffed pace.
    if (!(factor > 0.0f)) {
      cooldown = AttackCooldown{base, 1.0f};
      continue;
    }
    cooldown = AttackCooldown{base / factor, factor};
  }
}

}  // namespace bulwark
