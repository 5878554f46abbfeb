// The summon spell: calls a squad of player units onto the field for a while.
#pragma once

#include <cstdint>
#include <string>

#include "abilities/spell_kind.h"
#include "battle/battle_components.h"

namespace bulwark {

class UnitBlueprint;
struct SummonAbility;
struct SummonAbilityBalance;

struct SummonSpell {
  static constexpr std::string_view Name = "Summon";
  static constexpr AbilityType Type = AbilityType::SummonMinions;
  using Balance = SummonAbilityBalance;
  using Record = SummonAbility;

  // "Blueprint" (a unit blueprint of the player's team), "Count" (at least 1), "DamagePercent"
  // (default 100), "DamagePercentPerLevel", "Duration" (above 0), "Hp" (above 0),
  // "HpPercentPerLevel", "ReplaceEnemy" (default false).
  static void Read(ContentObject& object, const BlueprintDictionary& blueprints, Balance& balance);
  // The record copies the hero's attack stats as they are now.
  static Record Give(World& world, Entity hero, const Balance& balance, int32_t level);
  static void TakeAway(World& world, Entity hero);
  // Only the ability entity; the squad's call has no clip.
  static void Cast(World& world, const Record& record, IAbilityAnimation& animation);
  static const std::string& Icon(const Record& record);
  // "SummonAbility", whatever the balance.
  static std::string Id(const Record& record);
};

struct SummonAbilityBalance : AbilityBalance {
  // The unit; of the player's team.
  const UnitBlueprint* Blueprint = nullptr;
  int32_t Count = 1;
  // The units' damage in percent of the summoning hero's.
  float DamagePercent = 100.0f;
  float DamagePercentPerLevel = 0.0f;
  // Seconds of life: a drain kills the units shortly before.
  float Duration = 1.0f;
  float Hp = 1.0f;
  float HpPercentPerLevel = 0.0f;
  // The units first kill the enemy humanoids nearest to the wall and take their places.
  bool ReplaceEnemy = false;

  ::bulwark::AbilityType AbilityType() const override { return SummonSpell::Type; }
  // {0} = the count (untagged), {1} = the damage percent followed by "%", {2} = the duration
  // (untagged).
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetDamagePercent(int32_t level) const;
  // Hp × (HpPercentPerLevel × (level − 1) / 100 + 1).
  float GetHp(int32_t level) const;
};

// The hero's stats are copied at battle start, so a squad fights with that battle's numbers.
struct SummonAbility {
  using Kind = SummonSpell;

  const SummonAbilityBalance* AbilityBalance = nullptr;
  BattleAttackStats HeroAttackStats;
  int32_t Level = 1;
};

}  // namespace bulwark
