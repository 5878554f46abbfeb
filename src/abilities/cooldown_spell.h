// The cooldown spell: brings the other heroes' running ability cooldowns forward.
#pragma once

#include <cstdint>
#include <string>

#include "abilities/spell_kind.h"

namespace bulwark {

struct CooldownAbility;
struct CooldownAbilityBalance;

struct CooldownSpell {
  static constexpr std::string_view Name = "Cooldown";
  static constexpr AbilityType Type = AbilityType::Cooldown;
  using Balance = CooldownAbilityBalance;
  using Record = CooldownAbility;

  // "TimeInSeconds" (at least 0), "TimeInSecondsPerLevel" (at least 0, default 0).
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

struct CooldownAbilityBalance : AbilityBalance {
  float TimeInSeconds = 0.0f;
  float TimeInSecondsPerLevel = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return CooldownSpell::Type; }
  // {0} = the time.
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetTime(int32_t level) const;
};

// Sits on its hero from battle start (so the other heroes' cooldown shortening can skip it) and,
// for the step of a cast, on an ability entity with ApplyAbility.
struct CooldownAbility {
  using Kind = CooldownSpell;

  const CooldownAbilityBalance* AbilityBalance = nullptr;
  int32_t Level = 1;
  Entity HeroEntity;
};

}  // namespace bulwark
