// The ability records, each both a component and the data of a spell command, and the mana's
// recovery pace.
#pragma once

#include <cstdint>

#include "abilities/ability_balances.h"
#include "battle/battle_components.h"
#include "platform/ecs/world.h"

namespace bulwark {

// Sits on its hero from battle start (so the other heroes' cooldown shortening can skip it) and,
// for the step of a cast, on an ability entity with ApplyAbility.
struct CooldownAbility {
  const CooldownAbilityBalance* AbilityBalance = nullptr;
  int32_t Level = 1;
  Entity HeroEntity;
};

// Sits on its hero from battle start and, for the step of a cast, on an ability entity with
// ApplyAbility.
struct BuffAbility {
  const BuffAbilityBalance* AbilityBalance = nullptr;
  int32_t Level = 1;
  Entity HeroEntity;
};

// The hero's stats are copied at battle start, so a squad fights with that battle's numbers.
struct SummonAbility {
  const SummonAbilityBalance* AbilityBalance = nullptr;
  BattleAttackStats HeroAttackStats;
  int32_t Level = 1;
};

// On its hero from battle start; the attack cycle reads its numbers there (AlternativeFireStats).
struct AlternativeFireAbility {
  const AlternativeFireAbilityBalance* Balance = nullptr;
  Entity HeroEntity;
};

// On a resource entity that refills by itself: seconds per regained point.
struct RecoveryComponent {
  float RecoveryDuration = 0.0f;
};

// Spell ids that do not come from the balance.
namespace SpellIds {
inline constexpr const char* Summon = "SummonAbility";
inline constexpr const char* AlternativeFire = "AlternativeFire";
}  // namespace SpellIds

}  // namespace bulwark
