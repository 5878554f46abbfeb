// Turning a hero's ability balance into its spell command at battle start.
#include "abilities/spell_command_factory.h"

#include <algorithm>
#include <memory>

#include "abilities/ability_components.h"
#include "abilities/spell_commands.h"
#include "platform/log/log.h"

namespace bulwark {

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
  const AbilityBalance* balance = abilityId.empty() ? nullptr : _abilities.Find(abilityId);
  if (!abilityId.empty() && balance == nullptr) {
    Log::Engine().error("No ability balance has the id " + abilityId);
  }
  CreateSpellCommand(world, hero, balance, level);
}

// Gives the spell of each kind. A balance that claims a kind it is not (a broken catalogue) gives
// none.
struct SpellCommandFactory::Giver final : AbilityBalanceVisitor {
  SpellCommandFactory& Factory;
  World& GameWorld;
  Entity Hero;
  int32_t Level;

  Giver(SpellCommandFactory& factory, World& world, Entity hero, int32_t level)
      : Factory(factory), GameWorld(world), Hero(hero), Level(level) {}

  void Visit(const SummonAbilityBalance& summon) override {
    if (summon.AbilityType() != AbilityType::SummonMinions) return;
    const BattleAttackStats* stats = GameWorld.TryGet<BattleAttackStats>(Hero);
    Factory.Give(GameWorld, Hero,
                 SummonAbility{&summon, stats != nullptr ? *stats : BattleAttackStats{}, Level},
                 summon, Level);
  }
  void Visit(const AlternativeFireAbilityBalance& fire) override {
    if (fire.AbilityType() != AbilityType::ProjectilesShot) return;
    Factory.Give(GameWorld, Hero, AlternativeFireAbility{&fire, Hero}, fire, Level);
    GameWorld.Get<AlternativeFireStats>(Hero) =
        AlternativeFireStats{fire.AttackCooldown, fire.GetDamagePercent(Level), fire.FromAbove};
  }
  void Visit(const BuffAbilityBalance& buff) override {
    if (buff.AbilityType() != AbilityType::TimedBuff) return;
    Factory.Give(GameWorld, Hero, BuffAbility{&buff, Level, Hero}, buff, Level);
  }
  void Visit(const CooldownAbilityBalance& cooldown) override {
    if (cooldown.AbilityType() != AbilityType::Cooldown) return;
    Factory.Give(GameWorld, Hero, CooldownAbility{&cooldown, Level, Hero}, cooldown, Level);
  }
};

void SpellCommandFactory::CreateSpellCommand(World& world, Entity hero,
                                             const AbilityBalance* balance, int32_t level) {
  if (!world.IsAlive(hero)) return;
  RemoveSpell(world, hero);
  if (balance == nullptr) return;
  Giver giver{*this, world, hero, std::max(level, 1)};
  balance->Accept(giver);
}

template <class Record>
void SpellCommandFactory::Give(World& world, Entity hero, const Record& record,
                               const AbilityBalance& balance, int32_t level) {
  world.Get<SpellCommandComponent>(hero) =
      SpellCommandComponent{std::make_shared<SpellCommand<Record>>(record, _animation),
                            balance.Cooldown, balance.GetManaCost(level)};
  world.Get<Record>(hero) = record;
}

}  // namespace bulwark
