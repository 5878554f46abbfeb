// Gives the heroes their spells when a battle starts: the command the tap handling casts, and the
// ability record that other systems look for on the hero.
#pragma once

#include <cstdint>
#include <string>

#include "abilities/ability_animation.h"
#include "abilities/ability_catalogue.h"
#include "battle/spell_command.h"
#include "platform/ecs/world.h"

namespace bulwark {

class SpellCommandFactory : public ISpellCommandFactory {
 public:
  // Both outlive every battle.
  SpellCommandFactory(const AbilityCatalogue& abilities, IAbilityAnimation& animation);

  // Looks the id up in the catalogue; an id the catalogue lacks is logged.
  void CreateSpellCommand(World& world, Entity hero, const std::string& abilityId,
                          int32_t level) override;
  // The spell of `balance` at `level` (below 1 counts as 1): by the balance's ability type, and
  // only when the balance is of the kind that type belongs to, the hero gets its
  // SpellCommandComponent and what its kind gives (the kind's record; a summon copies the hero's
  // current attack stats). Whatever spell an earlier battle gave the hero is taken away first, so a
  // promotion to another spell, or to none, leaves nothing stale behind.
  void CreateSpellCommand(World& world, Entity hero, const AbilityBalance* balance, int32_t level);

  // Takes the spell command and what every kind gives off the hero.
  static void RemoveSpell(World& world, Entity hero);

 private:
  const AbilityCatalogue& _abilities;
  IAbilityAnimation& _animation;
};

}  // namespace bulwark
