// Turning a hero's ability balance into its spell command at battle start.
#include "abilities/spell_command_factory.h"

#include <algorithm>
#include <memory>

#include "abilities/ability_components.h"
#include "abilities/spell_commands.h"
#include "platform/log/log.h"

namespace bulwark {

// Turns an ability balance into what a hero needs to cast: a SpellCommandComponent and a record on
// the hero itself. The overload taking an id resolves it and passes the balance on; the other one
// clears the old spell, picks the record type and lets Give write both parts. Because clearing
// comes first, an exit after it leaves the hero without a spell rather than with the old one.
SpellCommandFactory::SpellCommandFactory(const AbilityCatalogue& abilities,
                                         IAbilityAnimation& animation)
    : _abilities(abilities), _animation(animation) {}

void SpellCommandFactory::RemoveSpell(World& world, Entity hero) {
  if (!world.IsAlive(hero)) return;
  world.Del<SpellCommandComponent>(hero);
  world.Del<CooldownAbility>(hero);
  world.Del<BuffAbility>(hero);
  world.Del<SummonAbility>(hero);
  world.Del<AlternativeFireAbility>(hero);
  world.Del<AlternativeFireStats>(hero);
}

void SpellCommandFactory::CreateSpellCommand(World& world, Entity hero,
                                             const std::string& abilityId, int32_t level) {
  // An empty id means no spell and is not logged. Both it and an unknown id go on as null, which
  // takes the hero's current spell away.
  const AbilityBalance* balance = abilityId.empty() ? nullptr : _abilities.Find(abilityId);
  if (!abilityId.empty() && balance == nullptr) {
    Log::Engine().error("No ability balance has the id " + abilityId);
  }
  CreateSpellCommand(world, hero, balance, level);
}

void SpellCommandFactory::CreateSpellCommand(World& world, Entity hero,
                                             const AbilityBalance* balance, int32_t level) {
  if (!world.IsAlive(hero)) return;
  RemoveSpell(world, hero);
  if (balance == nullptr) return;
  level = std::max(level, 1);
  // The ability type and the class of the balance have to agree. On a mismatch the cast gives null
  // and the hero stays without a spell.
  switch (balance->AbilityType()) {
    case AbilityType::SummonMinions:
      if (const auto* summon = dynamic_cast<const SummonAbilityBalance*>(balance)) {
        // The stats are copied now, so a squad called later in the battle takes its damage share
        // from what the hero had at this moment.
        const BattleAttackStats* stats = world.TryGet<BattleAttackStats>(hero);
        Give(world, hero,
             SummonAbility{summon, stats != nullptr ? *stats : BattleAttackStats{}, level},
             *balance, level);
      }
      break;
    case AbilityType::ProjectilesShot:
      if (const auto* fire = dynamic_cast<const AlternativeFireAbilityBalance*>(balance)) {
        Give(world, hero, AlternativeFireAbility{fire, hero}, *balance, level);
        // Give writes a single record, so these stats are a second component of the spell, and
        // RemoveSpell has to take them off separately.
        world.Get<AlternativeFireStats>(hero) = AlternativeFireStats{
            fire->AttackCooldown, fire->GetDamagePercent(level), fire->FromAbove};
      }
      break;
    case AbilityType::TimedBuff:
      if (const auto* buff = dynamic_cast<const BuffAbilityBalance*>(balance)) {
        Give(world, hero, BuffAbility{buff, level, hero}, *balance, level);
      }
      break;
    case AbilityType::Cooldown:
      if (const auto* cooldown = dynamic_cast<const CooldownAbilityBalance*>(balance)) {
        Give(world, hero, CooldownAbility{cooldown, level, hero}, *balance, level);
      }
      break;
    default:
      // Permanent buffs and special abilities have no spell to cast.
      break;
  }
}

template <class Record>
void SpellCommandFactory::Give(World& world, Entity hero, const Record& record,
                               const AbilityBalance& balance, int32_t level) {
  // The command holds one copy of the record and the hero another, so a later change to the hero's
  // component does not reach the cast. The mana cost is worked out here, once, for the level.
  world.Get<SpellCommandComponent>(hero) =
      SpellCommandComponent{std::make_shared<SpellCommand<Record>>(record, _animation),
                            balance.Cooldown, balance.GetManaCost(level)};
  world.Get<Record>(hero) = record;
}

}  // namespace bulwark
