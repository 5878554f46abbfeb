// The summon spell's data, reading, giving and casting.
#include "abilities/summon_spell.h"

#include <fmt/format.h>

#include "abilities/spell_commands.h"
#include "battle/unit_blueprint.h"
#include "frame/content_fields.h"

namespace bulwark {

// Holds the summon spell's numbers by level and the steps from content to cast. Read fills a
// balance and reports entries the spell cannot work with, Give puts a record pointing at that
// balance on the hero, and Cast copies the record to an ability entity. The balance is never
// copied along the way, so it must outlive the records made from it.
float SummonAbilityBalance::GetDamagePercent(int32_t level) const {
  return LevelValue(DamagePercent, DamagePercentPerLevel, level);
}

// Level 1 gives plain Hp. With Hp 200 and 10 percent per level, level 3 gives 200 × 1.2 = 240.
float SummonAbilityBalance::GetHp(int32_t level) const {
  return Hp * (HpPercentPerLevel * (static_cast<float>(level) - 1.0f) / 100.0f + 1.0f);
}

std::string SummonAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                 const TermLookup& terms) const {
  // The order of the values is the placeholder numbering, so texts depend on it.
  return FormatPlaceholders(
      GetRawDescription(id, terms),
      {std::to_string(Count), Tagged(FormatAbilityNumber(GetDamagePercent(level))) + "%",
       FormatAbilityNumber(Duration)});
}

void SummonSpell::Read(ContentObject& object, const BlueprintDictionary& blueprints,
                       Balance& balance) {
  ContentValue blueprint = object.Field("Blueprint");
  std::string unitId;
  if (blueprint.Read(unitId)) {
    balance.Blueprint = blueprints.FindAs<UnitBlueprint>(unitId);
    // An id that is unknown and one that names another type of blueprint both end here, as FindAs
    // gives null.
    if (balance.Blueprint == nullptr) {
      blueprint.Fail(fmt::format("the id of a unit blueprint (\"{}\" is none)", unitId));
    } else if (balance.Blueprint->Team() != TeamId::Player) {
      blueprint.Fail(fmt::format("a unit of the player's team (\"{}\" is an enemy)", unitId));
    }
  }
  // SummonAbilitySystem spawns as many units as this says, so at least one always comes.
  ReadAtLeast(object, "Count", Presence::Required, 1, balance.Count);
  ReadAtLeast(object, "DamagePercent", Presence::Optional, 0.0f, balance.DamagePercent);
  object.Optional("DamagePercentPerLevel", balance.DamagePercentPerLevel);
  // The life drain divides by the duration.
  ReadAbove(object, "Duration", Presence::Required, 0.0f, balance.Duration);
  ReadAbove(object, "Hp", Presence::Required, 0.0f, balance.Hp);
  object.Optional("HpPercentPerLevel", balance.HpPercentPerLevel);
  object.Optional("ReplaceEnemy", balance.ReplaceEnemy);
}

SummonAbility SummonSpell::Give(World& world, Entity hero, const Balance& balance, int32_t level) {
  // A hero without attack stats gets default ones. Stats that change after this call do not reach
  // the record.
  const BattleAttackStats* stats = world.TryGet<BattleAttackStats>(hero);
  return world.Get<SummonAbility>(hero) =
             SummonAbility{&balance, stats != nullptr ? *stats : BattleAttackStats{}, level};
}

void SummonSpell::TakeAway(World& world, Entity hero) {
  world.Del<SummonAbility>(hero);
}

void SummonSpell::Cast(World& world, const Record& record, IAbilityAnimation&) {
  CreateAbilityEntity(world, record);
}

const std::string& SummonSpell::Icon(const Record& record) {
  return IconOf(record.AbilityBalance);
}

std::string SummonSpell::Id(const Record&) {
  return "SummonAbility";
}

}  // namespace bulwark
