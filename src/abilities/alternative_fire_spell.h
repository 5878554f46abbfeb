// The alternative fire spell: switches the hero to a volley of area bullets for a number of
// shots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "abilities/spell_kind.h"
#include "platform/reactive/reactive.h"

namespace bulwark {

class BulletBlueprint;
struct AlternativeFireAbility;
struct AlternativeFireAbilityBalance;

// Seconds the alternative-fire mode marker is started with; the routine removes it, so it marks
// the mode rather than timing it.
inline constexpr float kAlternativeFireMarkSeconds = 9999.0f;
// Length of the ability clip of each volley.
inline constexpr float kAlternativeFireClipSeconds = 0.1f;

struct AlternativeFireSpell {
  static constexpr std::string_view Name = "AlternativeFire";
  static constexpr AbilityType Type = AbilityType::ProjectilesShot;
  using Balance = AlternativeFireAbilityBalance;
  using Record = AlternativeFireAbility;

  // "Blueprint" (a bullet blueprint id), "Radius" (at least 0), "Count" (at least 1),
  // "DamagePercent" (default 100), "DamagePercentPerLevel", "AttackCooldown" (above 0),
  // "FromAbove" (default false). The bullet is linked when `blueprints` already holds it, and by
  // Link otherwise.
  static void Read(ContentObject& object, const BlueprintDictionary& blueprints, Balance& balance);
  // Links the bullet named by BulletId; an id that names no bullet blueprint is an error naming
  // `file`, the spells file.
  static std::optional<ContentError> Link(const std::filesystem::path& file,
                                          const BlueprintDictionary& blueprints, Balance& balance);
  // Besides the record, the hero gets the AlternativeFireStats of its level.
  static Record Give(World& world, Entity hero, const Balance& balance, int32_t level);
  static void TakeAway(World& world, Entity hero);
  // The hero may attack at once, and its firing routine starts.
  static void Cast(World& world, const Record& record, IAbilityAnimation& animation);
  static const std::string& Icon(const Record& record);
  // "AlternativeFire", whatever the balance.
  static std::string Id(const Record& record);
};

struct AlternativeFireAbilityBalance : AbilityBalance {
  // The bullet; named by BulletId until the bullets are loaded.
  const BulletBlueprint* Blueprint = nullptr;
  std::string BulletId;
  float Radius = 0.0f;
  // Shots of the mode.
  int32_t Count = 1;
  float DamagePercent = 100.0f;
  float DamagePercentPerLevel = 0.0f;
  // Seconds between two shots.
  float AttackCooldown = 1.0f;
  bool FromAbove = false;
  // The bullet's slow (percent and seconds) for the description, taken from the bullet when it
  // is linked; none when the bullet does not slow.
  std::optional<float> BulletSlowPercent;
  float BulletSlowDuration = 0.0f;

  ::bulwark::AbilityType AbilityType() const override { return AlternativeFireSpell::Type; }
  // {0} = the count (untagged), {1} = the damage text; with a slowing bullet also {2} = its slow
  // percent and {3} = its slow duration (both untagged).
  std::string GetDescription(const std::string& id, int32_t level,
                             const TermLookup& terms) const override;
  float GetDamagePercent(int32_t level) const;
  // Above 300 % the tagged "x" and the factor ("x3.5"), otherwise the tagged percent and "%".
  std::string GetDamageText(int32_t level) const;
};

// On its hero from battle start; the attack cycle reads its numbers there (AlternativeFireStats).
struct AlternativeFireAbility {
  using Kind = AlternativeFireSpell;

  const AlternativeFireAbilityBalance* Balance = nullptr;
  Entity HeroEntity;
};

// Alternative fire's routine: marks the mode, then for each of the balance's shots plays the
// ability clip (whose fire moment requests the volley) and waits the balance's attack cooldown,
// then ends the mode. Stops early when the world or the hero is gone.
std::function<Wait()> AlternativeFireRoutine(World& world, const AlternativeFireAbility& record,
                                             IAbilityAnimation& animation);
// One volley, at the clip's fire moment: the hero's next shot is the balance's bullet, aimed where
// it hits the most. Dropped when the hero has no living target (the battle is over, say), so a
// stale request never fires in a later battle.
void AbilityActivation(World& world, const AlternativeFireAbility& record);

}  // namespace bulwark
