// The four spell commands: each holds its own copy of an ability record and casts it the way its
// kind does.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "abilities/ability_animation.h"
#include "abilities/ability_components.h"
#include "battle/spell_command.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"

namespace bulwark {

// Seconds the alternative-fire mode marker is started with; the routine removes it, so it marks
// the mode rather than timing it.
inline constexpr float kAlternativeFireMarkSeconds = 9999.0f;
// Length of the ability clip of each volley.
inline constexpr float kAlternativeFireClipSeconds = 0.1f;

// Cooldown and buff spells: an ability entity with the record and ApplyAbility, and the caster's
// ability clip for the spell's time.
void CastSpell(World& world, const CooldownAbility& record, IAbilityAnimation& animation);
void CastSpell(World& world, const BuffAbility& record, IAbilityAnimation& animation);
// A summon: only the ability entity; the squad's call has no clip.
void CastSpell(World& world, const SummonAbility& record, IAbilityAnimation& animation);
// Alternative fire: the hero may attack at once, and its firing routine starts.
void CastSpell(World& world, const AlternativeFireAbility& record, IAbilityAnimation& animation);

const std::string& GetIcon(const CooldownAbility& record);
const std::string& GetIcon(const BuffAbility& record);
const std::string& GetIcon(const SummonAbility& record);
const std::string& GetIcon(const AlternativeFireAbility& record);
// The balance's id for cooldown and buff spells; fixed ids for the other two.
std::string GetId(const CooldownAbility& record);
std::string GetId(const BuffAbility& record);
std::string GetId(const SummonAbility& record);
std::string GetId(const AlternativeFireAbility& record);

// Alternative fire's routine: marks the mode, then for each of the balance's shots plays the
// ability clip (whose fire moment requests the volley) and waits the balance's attack cooldown,
// then ends the mode. Stops early when the world or the hero is gone.
std::function<Wait()> AlternativeFireRoutine(World& world, const AlternativeFireAbility& record,
                                             IAbilityAnimation& animation);
// One volley, at the clip's fire moment: the hero's next shot is the balance's bullet, aimed where
// it hits the most. Dropped when the hero has no living target (the battle is over, say), so a
// stale request never fires in a later battle.
void AbilityActivation(World& world, const AlternativeFireAbility& record);

template <class Record>
class SpellCommand final : public ISpellCommand {
 public:
  // The animation outlives every battle, like the game's scheduler behind it.
  SpellCommand(Record record, IAbilityAnimation& animation)
      : _record(std::move(record)), _animation(&animation) {}

  void CastSpell(World& world) const override { ::bulwark::CastSpell(world, _record, *_animation); }
  const std::string& GetIcon() const override { return ::bulwark::GetIcon(_record); }
  std::string GetId() const override { return ::bulwark::GetId(_record); }
  const Record& GetRecord() const { return _record; }

 private:
  Record _record;
  IAbilityAnimation* _animation;
};

}  // namespace bulwark
