// The buff spell: creates one buff of the buff model for a while.
#pragma once

#include <cstdint>
#include <string>

#include "abilities/spell_kind.h"
#include "frame/buff_components.h"

namespace bulwark {

struct BuffAbility;
struct BuffAbilityBalance;

struct BuffSpell {
  static constexpr std::string_view Name = "Buff";
  static constexpr AbilityType Type = AbilityType::TimedBuff;
  using Balance = BuffAbilityBalance;
  using Record = BuffAbility;

  // "BuffType" (a kind with a buff family: AttackSpeed, AttackDamage, GoldIncome,
  // ExperienceIncome, AbilityCooldown, EnergyRegeneration, Health), "BuffTarget",
  // "TimeInSeconds" (negative = until the buffs are rebuilt), "TimeInSecondsPerLevel",
  // "PercentValue", "PercentValuePerLevel", "AbsoluteValue", "AbsoluteValuePerLevel" (values
  // default to 0).
  static void Read(ContentObject& object, const BlueprintDictionary& blueprints, Balance& balance);
  static Record Give(World& world, Entity hero, const Balance& balance, int32_t level);
  static void TakeAway(World& world, Entity hero);
  // An ability entity with the record and ApplyAbility, and the caster's ability clip for the
  // spell's time.
  static void Cast(World& world, const Record& record, IAbilityAnimation& animation);
  static const std::string& Icon(const Record& record);
  // The balance's id.
  static std::string Id(const Record& record);
};

struct BuffAbilityBalance : AbilityBalance {
  ::bulwark::BuffType BuffType = ::bulwark::BuffType::AttackSpeed;
  ::bulwark::BuffTarget BuffTarget = ::bulwark::BuffTarget::Heroes;
  // A negative time makes the buff last until the buffs are rebuilt.
  float TimeInSeconds = 0.0f;
  float TimeInSecondsPerLevel = 0.0f;
  float AbsoluteValue = 0.0f;
  float AbsoluteValuePerLevel = 0.0f;
  float PercentValue = 0.0f;
  float PercentValuePerLevel = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return BuffSpell::Type; }
  // {0} = the percent followed by "%", {1} = the time.
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetTime(int32_t level) const;
  float GetAbsoluteValue(int32_t level) const;
  float GetPercentValue(int32_t level) const;
};

// Sits on its hero from battle start and, for the step of a cast, on an ability entity with
// ApplyAbility.
struct BuffAbility {
  using Kind = BuffSpell;

  const BuffAbilityBalance* AbilityBalance = nullptr;
  int32_t Level = 1;
  Entity HeroEntity;
};

}  // namespace bulwark
