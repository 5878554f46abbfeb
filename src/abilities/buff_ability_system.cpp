// Turning buff spells into buffs.
#include "abilities/buff_ability_system.h"

#include "battle/spell_command.h"
#include "frame/buff_components.h"

namespace bulwark {

// Both components are required: heroes carry BuffAbility from battle start, and a filter on it
// alone would make Run destroy them.
BuffAbilitySystem::BuffAbilitySystem(World& world)
    : _world(world), _buff(world.GetFilter(Include<BuffAbility, ApplyAbility>{})) {}

void BuffAbilitySystem::Run() {
  for (Entity cast : _buff) {
    CreateBuff(_world.Get<BuffAbility>(cast));
    // Destroyed after CreateBuff, which reads the component on this entity, and even when no buff
    // came of it, so a cast is handled once.
    _world.Destroy(cast);
  }
}

void BuffAbilitySystem::CreateBuff(const BuffAbility& ability) {
  if (ability.AbilityBalance == nullptr) return;
  // Turns the runtime kind into the buff type that the template needs at compile time.
  switch (ability.AbilityBalance->BuffType) {
    case BuffType::AttackSpeed:
      CreateTalentBuff<AttackSpeedBuff>(ability);
      break;
    case BuffType::AttackDamage:
      CreateTalentBuff<AttackDamageBuff>(ability);
      break;
    case BuffType::GoldIncome:
      CreateTalentBuff<GoldIncomeBuff>(ability);
      break;
    case BuffType::ExperienceIncome:
      CreateTalentBuff<ExperienceIncomeBuff>(ability);
      break;
    case BuffType::AbilityCooldown:
      CreateTalentBuff<AbilityCooldownBuff>(ability);
      break;
    case BuffType::EnergyRegeneration:
      CreateTalentBuff<EnergyRegenerationBuff>(ability);
      break;
    case BuffType::Health:
      CreateTalentBuff<HealthBuff>(ability);
      break;
    // Kinds without a case create no buff.
    default:
      break;
  }
}

}  // namespace bulwark
