// Working out the damage package of each attack.
#include "battle/calculate_damage_system.h"

#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "buffs/battle_buff_system.h"
#include "frame/buff_components.h"

namespace bulwark {

CalculateDamageSystem::CalculateDamageSystem(World& world, BattleBuffSystem& buffs, Random& random)
    : _world(world),
      _buffs(buffs),
      _random(random),
      _attacking(world.GetFilter(Include<BattleAttackStats, CanAttack>{})) {}

// The draw is a whole number from 0 to 99, so a chance of 99 or more is always critical and a
// negative one never.
bool CalculateDamageSystem::IsCritical(float chance, Random& random) {
  const int32_t draw = random.Range(0, 100);
  return chance >= static_cast<float>(draw);
}

void CalculateDamageSystem::Run() {
  for (Entity entity : _attacking) {
    const BattleAttackStats& stats = _world.Get<BattleAttackStats>(entity);
    // Neutral values: an attacker without a BuffTargetComponent keeps its plain damage.
    float percent = 1.0f;
    float absolute = 0.0f;
    if (const auto* buffTarget = _world.TryGet<BuffTargetComponent>(entity)) {
      percent = _buffs.GetBuffPercent(BuffType::AttackDamage, buffTarget->Target);
      absolute = _buffs.GetBuffAbsoluteValue(BuffType::AttackDamage, buffTarget->Target);
    }

    float damage = 0.0f;
    // Both the AlternativeFire mark and its stats are needed; with only one of them the attack
    // counts as a normal one.
    const auto* volley = _world.TryGet<AlternativeFireStats>(entity);
    if (_world.Has<AlternativeFire>(entity) && volley != nullptr) {
      // One volley is one shot: the shots per period do not share it.
      damage = GetAlternativeFireDamage(stats.Damage, absolute, percent, volley->DamagePercent);
    } else {
      // The absolute bonus is added first, so the percentage raises it too: (10 + 5) * 1.2 = 18,
      // or 6 a shot with three shots per period.
      damage = (stats.Damage + absolute) * percent;
      if (stats.ShotsPerPeriod > 1) damage /= static_cast<float>(stats.ShotsPerPeriod);
    }

    bool critical = false;
    if (const auto* chance = _world.TryGet<CriticalChance>(entity)) {
      // Drawn once per attack, so all its shots share the result. Attackers without a
      // CriticalChance use up no random number.
      critical = IsCritical(chance->Chance, _random);
      if (critical) damage *= 2.0f;
    }

    // Overwrites the package of the previous attack. The damage is already doubled here;
    // BulletHitSystem passes the critical flag on without doubling again.
    _world.Get<ContainerDamageComponent>(entity).DamageRequest =
        MakeDamageRequest{damage, stats.Source, critical};
  }
}

}  // namespace bulwark
