// What the battle knows of spells: the command a hero casts when tapped, the mark of a fresh
// cast, and the numbers the attack cycle reads while a hero's alternative fire is on. The spells
// themselves live with the abilities, which hand their commands to the battle start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ecs/world.h"

namespace bulwark {

// A spell a hero can cast. The tap handling casts it after the mana check; every command holds
// its own copy of the ability record it was made from.
class ISpellCommand {
 public:
  virtual ~ISpellCommand() = default;
  // Casts in the current step: an ability entity that the ability systems later in the same
  // step apply, or the hero's own firing routine.
  virtual void CastSpell(World& world) const = 0;
  // The spell button's icon.
  virtual const std::string& GetIcon() const = 0;
  // Names the mana spending in analytics and, followed by "Button", the spell button.
  virtual std::string GetId() const = 0;
};

// On a hero: its spell, the seconds the hero waits after a cast, and what a cast costs in "Mana"
// at the hero's level. Rebuilt at every battle start.
struct SpellCommandComponent {
  std::shared_ptr<const ISpellCommand> Spell;
  float Cooldown = 0.0f;
  int32_t ManaCost = 0;
};

// One-frame mark on an ability entity: the ability was cast this step.
struct ApplyAbility {};

// On a hero whose spell is alternative fire, next to its record: the numbers the attack cycle
// uses while the mode is on (the hero carries AlternativeFire). Set at battle start, for the
// hero's level then.
struct AlternativeFireStats {
  // Seconds between two volleys; each attack restarts the attack cooldown with it.
  float AttackCooldown = 0.0f;
  // The volley's damage in percent of the hero's damage, at the hero's level.
  float DamagePercent = 100.0f;
  // The volley drops from above the target instead of leaving the weapon.
  bool FromAbove = false;
};

// Gives heroes their spell commands when a battle starts.
class ISpellCommandFactory {
 public:
  virtual ~ISpellCommandFactory() = default;
  // Gives `hero` the command (and the ability record) of the ability named `abilityId` at the
  // hero's `level`, replacing what an earlier battle left. An empty or unknown id, or an ability
  // of a kind that cannot be cast, leaves the hero without a spell.
  virtual void CreateSpellCommand(World& world, Entity hero, const std::string& abilityId,
                                  int32_t level) = 0;
};

// The ability cooldown a cast starts: the command's cooldown shortened by the heroes'
// ability-cooldown buff factor (1.25 turns 2 s into 1.6 s). A factor that is not positive, which
// only a broken balance can give, leaves the cooldown as it is rather than dividing by it.
inline float GetAbilityCooldownSeconds(float cooldown, float cooldownBuffFactor) {
  return cooldownBuffFactor > 0.0f ? cooldown / cooldownBuffFactor : cooldown;
}

// One alternative-fire package: (damage + absolute damage buff) × (damage buff factor +
// (percent − 100) / 100). A percent of 170 without buffs gives 1.7 × the damage; the shots per
// period do not share it.
inline float GetAlternativeFireDamage(float damage, float absoluteBuff, float damageBuffFactor,
                                      float damagePercent) {
  return (damage + absoluteBuff) * (damageBuffFactor + (damagePercent - 100.0f) / 100.0f);
}

}  // namespace bulwark
