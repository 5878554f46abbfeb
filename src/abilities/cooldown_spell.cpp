// The cooldown spell's data, reading, giving and casting.
#include "abilities/cooldown_spell.h"

#include "abilities/spell_commands.h"
#include "frame/content_fields.h"

namespace bulwark {

float CooldownAbilityBalance::GetTime(int32_t level) const {
  return LevelValue(TimeInSeconds, TimeInSecondsPerLevel, level);
}

std::string CooldownAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                   const TermLookup& terms) const {
  return FormatPlaceholders(GetRawDescription(id, terms),
                            {Tagged(FormatAbilityNumber(GetTime(level)))});
}

void CooldownSpell::Read(ContentObject& object, const BlueprintDictionary&, Balance& balance) {
  // Negative times are refused for both fields. CooldownAbilitySystem would raise a negative
  // result to 0, and the description, which prints GetTime as it is, would then disagree with the
  // effect.
  ReadAtLeast(object, "TimeInSeconds", Presence::Required, 0.0f, balance.TimeInSeconds);
  ReadAtLeast(object, "TimeInSecondsPerLevel", Presence::Optional, 0.0f,
              balance.TimeInSecondsPerLevel);
}

CooldownAbility CooldownSpell::Give(World& world, Entity hero, const Balance& balance,
                                    int32_t level) {
  // While this record is on the hero, CooldownAbilitySystem passes over the hero's own cooldown,
  // even when another hero casts.
  return world.Get<CooldownAbility>(hero) = CooldownAbility{&balance, level, hero};
}

void CooldownSpell::TakeAway(World& world, Entity hero) {
  // From here on the hero's running cooldown can be shortened by other heroes' casts.
  world.Del<CooldownAbility>(hero);
}

void CooldownSpell::Cast(World& world, const Record& record, IAbilityAnimation& animation) {
  // No time is passed on to the other heroes here; CooldownAbilitySystem works it out from the
  // record's level when it runs.
  CastTimedSpell(world, record, animation);
}

const std::string& CooldownSpell::Icon(const Record& record) {
  return IconOf(record.AbilityBalance);
}

std::string CooldownSpell::Id(const Record& record) {
  return IdOf(record.AbilityBalance);
}

}  // namespace bulwark
