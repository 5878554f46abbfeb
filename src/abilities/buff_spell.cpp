// The buff spell's data, reading, giving and casting.
#include "abilities/buff_spell.h"

#include "abilities/spell_commands.h"
#include "frame/buff_names.h"
#include "frame/content_fields.h"

namespace bulwark {

namespace {

// The buff kinds a spell can create; the others have no buff family to count them.
constexpr bool SpellCanCreate(BuffType type) {
  // This list decides which names Read accepts. A new buff kind is refused in spells until it is
  // added here, which should go together with a case for it in BuffAbilitySystem::CreateBuff.
  switch (type) {
    case BuffType::AttackSpeed:
    case BuffType::AttackDamage:
    case BuffType::GoldIncome:
    case BuffType::ExperienceIncome:
    case BuffType::AbilityCooldown:
    case BuffType::EnergyRegeneration:
    case BuffType::Health:
      return true;
    default:
      return false;
  }
}

// Built at compile time in two passes: the first counts the matching names to size the table, the
// second fills it. Both need the same predicate, or size and contents would disagree.
constexpr auto kSpellBuffTypes =
    SelectNames<CountNames(kBuffTypeNames, SpellCanCreate)>(kBuffTypeNames, SpellCanCreate);

}  // namespace

float BuffAbilityBalance::GetTime(int32_t level) const {
  return LevelValue(TimeInSeconds, TimeInSecondsPerLevel, level);
}

float BuffAbilityBalance::GetAbsoluteValue(int32_t level) const {
  return LevelValue(AbsoluteValue, AbsoluteValuePerLevel, level);
}

float BuffAbilityBalance::GetPercentValue(int32_t level) const {
  return LevelValue(PercentValue, PercentValuePerLevel, level);
}

std::string BuffAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                               const TermLookup& terms) const {
  // The absolute value has no placeholder, so a spell that sets only AbsoluteValue shows a percent
  // of 0.
  return FormatPlaceholders(GetRawDescription(id, terms),
                            {Tagged(FormatAbilityNumber(GetPercentValue(level))) + "%",
                             Tagged(FormatAbilityNumber(GetTime(level)))});
}

void BuffSpell::Read(ContentObject& object, const BlueprintDictionary&, Balance& balance) {
  ReadNamed(object, "BuffType", kSpellBuffTypes, "a buff kind a spell can create",
            balance.BuffType);
  ReadNamed(object, "BuffTarget", kBuffTargetNames, "a buff target", balance.BuffTarget);
  // Read without a lower bound, because a negative time has a meaning of its own.
  object.Required("TimeInSeconds", balance.TimeInSeconds);
  object.Optional("TimeInSecondsPerLevel", balance.TimeInSecondsPerLevel);
  object.Optional("PercentValue", balance.PercentValue);
  object.Optional("PercentValuePerLevel", balance.PercentValuePerLevel);
  object.Optional("AbsoluteValue", balance.AbsoluteValue);
  object.Optional("AbsoluteValuePerLevel", balance.AbsoluteValuePerLevel);
}

BuffAbility BuffSpell::Give(World& world, Entity hero, const Balance& balance, int32_t level) {
  // Only the level is stored. Time, percent and absolute value are worked out from it when
  // CreateTalentBuff makes the buff, so the balance must still exist then.
  return world.Get<BuffAbility>(hero) = BuffAbility{&balance, level, hero};
}

void BuffSpell::TakeAway(World& world, Entity hero) {
  // Buffs already cast are entities of their own and stay as they are.
  world.Del<BuffAbility>(hero);
}

void BuffSpell::Cast(World& world, const Record& record, IAbilityAnimation& animation) {
  // The cast works on a copy of the record on a separate entity, which BuffAbilitySystem consumes.
  // The hero keeps its own record for the next cast.
  CastTimedSpell(world, record, animation);
}

const std::string& BuffSpell::Icon(const Record& record) {
  return IconOf(record.AbilityBalance);
}

std::string BuffSpell::Id(const Record& record) {
  return IdOf(record.AbilityBalance);
}

}  // namespace bulwark
