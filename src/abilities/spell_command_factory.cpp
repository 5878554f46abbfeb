// Turning a hero's ability balance into its spell command at battle start.
#include "abilities/spell_command_factory.h"

#include <algorithm>
#include <memory>

#include "abilities/spell_commands.h"
#include "abilities/spell_kinds.h"
#include "platform/log/log.h"

namespace bulwark {

SpellCommandFactory::SpellCommandFactory(const AbilityCatalogue& abilities,
                                         IAbilityAnimation& animation)
    : _abilities(abilities), _animation(animation) {}

void SpellCommandFactory::RemoveSpell(World& world, Entity hero) {
  if (!world.IsAlive(hero)) return;
  world.Del<SpellCommandComponent>(hero);
  // The hero's kind is not looked up; every kind takes its components away. Returning false keeps
  // the walk going to the last kind.
  SpellKinds::Any([&]<class K>() {
    K::TakeAway(world, hero);
    return false;
  });
}

void SpellCommandFactory::CreateSpellCommand(World& world, Entity hero,
                                             const std::string& abilityId, int32_t level) {
  // An empty id means a hero without a spell and is not logged, unlike an id that the catalogue
  // lacks.
  const AbilityBalance* balance = abilityId.empty() ? nullptr : _abilities.Find(abilityId);
  if (!abilityId.empty() && balance == nullptr) {
    Log::Engine().error("No ability balance has the id " + abilityId);
  }
  // Called even when nothing was found, so that the hero still loses its earlier spell.
  CreateSpellCommand(world, hero, balance, level);
}

void SpellCommandFactory::CreateSpellCommand(World& world, Entity hero,
                                             const AbilityBalance* balance, int32_t level) {
  if (!world.IsAlive(hero)) return;
  // Must come before the null check, since a null balance is how a spell is cleared. It also keeps
  // a hero that changes kind from holding the records of both.
  RemoveSpell(world, hero);
  if (balance == nullptr) return;
  // Levels below 1 count as 1, so 0 and -3 both give the first level's values.
  level = std::max(level, 1);
  // A balance that claims a kind it is not (a broken catalogue) gives none.
  WithSpellKind(*balance, [&]<class K>(const typename K::Balance& own) {
    using Record = typename K::Record;
    // Give comes first because the command is built from the record it returns. The mana cost
    // below is fixed for this level, so a level change needs a new command.
    const Record record = K::Give(world, hero, own, level);
    world.Get<SpellCommandComponent>(hero) =
        SpellCommandComponent{std::make_shared<SpellCommand<Record>>(record, _animation),
                              own.Cooldown, own.GetManaCost(level)};
  });
}

}  // namespace bulwark
