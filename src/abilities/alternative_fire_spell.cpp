// The alternative fire spell's data, reading, giving and casting, and its firing routine.
#include "abilities/alternative_fire_spell.h"

#include <fmt/format.h>

#include "abilities/spell_commands.h"
#include "battle/battle_components.h"
#include "battle/bullet_blueprint_loader.h"
#include "battle/spell_command.h"
#include "frame/blueprint.h"
#include "frame/content_fields.h"
#include "frame/timers.h"

namespace bulwark {

namespace {

// The bullet of an alternative fire, and its slow for the description.
void LinkBullet(AlternativeFireAbilityBalance& balance, const BulletBlueprint* bullet) {
  // The balance only points at the blueprint and does not own it, so the bullet has to outlive the
  // balance.
  balance.Blueprint = bullet;
  // Cleared first, so that linking again to no bullet, or to one that does not slow, leaves no old
  // percent behind. The duration may keep its old value, because it is read only when a percent is
  // set.
  balance.BulletSlowPercent.reset();
  if (bullet != nullptr && bullet->GetFields().Slow) {
    balance.BulletSlowPercent = bullet->GetFields().SlowPercent;
    balance.BulletSlowDuration = bullet->GetFields().SlowDuration;
  }
}

}  // namespace

float AlternativeFireAbilityBalance::GetDamagePercent(int32_t level) const {
  return LevelValue(DamagePercent, DamagePercentPerLevel, level);
}

std::string AlternativeFireAbilityBalance::GetDamageText(int32_t level) const {
  const float percent = GetDamagePercent(level);
  // The comparison is strict: exactly 300 is still written as a percent, while 350 becomes the
  // factor 3.5.
  if (percent > 300.0f) return Tagged("x") + FormatAbilityNumber(percent / 100.0f);
  return Tagged(FormatAbilityNumber(percent)) + "%";
}

std::string AlternativeFireAbilityBalance::GetDescription(const std::string& id, int32_t level,
                                                          const TermLookup& terms) const {
  // The order of the list is the numbering of the placeholders, so a new value has to go at the
  // end or the existing texts change meaning.
  std::vector<std::string> args = {std::to_string(Count), GetDamageText(level)};
  // Until a slowing bullet is linked the list stops at {1}, so a text may use {2} and {3} only for
  // such a bullet.
  if (BulletSlowPercent) {
    args.push_back(FormatAbilityNumber(*BulletSlowPercent));
    args.push_back(FormatAbilityNumber(BulletSlowDuration));
  }
  return FormatPlaceholders(GetRawDescription(id, terms), args);
}

void AlternativeFireSpell::Read(ContentObject& object, const BlueprintDictionary& blueprints,
                                Balance& balance) {
  ContentValue blueprint = object.Field("Blueprint");
  if (blueprint.Read(balance.BulletId)) {
    if (balance.BulletId.empty()) {
      blueprint.Fail("a non-empty bullet blueprint id");
    } else {
      // Finding no bullet is not an error at this point, since the bullets may be loaded later.
      // The id is kept, and Link looks it up again and reports it if it is still unknown.
      LinkBullet(balance, blueprints.FindAs<BulletBlueprint>(balance.BulletId));
    }
  }
  ReadAtLeast(object, "Radius", Presence::Optional, 0.0f, balance.Radius);
  // With a minimum of 1 the routine plays at least one clip between setting the mark and removing
  // it.
  ReadAtLeast(object, "Count", Presence::Required, 1, balance.Count);
  ReadAtLeast(object, "DamagePercent", Presence::Optional, 0.0f, balance.DamagePercent);
  object.Optional("DamagePercentPerLevel", balance.DamagePercentPerLevel);
  // A volley every step would be a machine gun whatever the design of the spell.
  ReadAbove(object, "AttackCooldown", Presence::Required, 0.0f, balance.AttackCooldown);
  object.Optional("FromAbove", balance.FromAbove);
}

std::optional<ContentError> AlternativeFireSpell::Link(const std::filesystem::path& file,
                                                       const BlueprintDictionary& blueprints,
                                                       Balance& balance) {
  const auto* bullet = blueprints.FindAs<BulletBlueprint>(balance.BulletId);
  // An unknown id returns before LinkBullet, so the balance is left unchanged.
  if (bullet == nullptr) {
    return ContentError{file.string(), EntryFieldPath(file, balance.Id, "Blueprint"),
                        fmt::format("the id of a bullet blueprint (\"{}\", the bullet of the "
                                    "ability \"{}\", is none)",
                                    balance.BulletId, balance.Id)};
  }
  LinkBullet(balance, bullet);
  return std::nullopt;
}

AlternativeFireAbility AlternativeFireSpell::Give(World& world, Entity hero, const Balance& balance,
                                                  int32_t level) {
  // The record has no level. The level only enters the damage percent of the stats below, which is
  // fixed here, so a new level needs another Give. The record points at the balance, which must
  // outlive it.
  const AlternativeFireAbility record = world.Get<AlternativeFireAbility>(hero) =
      AlternativeFireAbility{&balance, hero};
  world.Get<AlternativeFireStats>(hero) = AlternativeFireStats{
      balance.AttackCooldown, balance.GetDamagePercent(level), balance.FromAbove};
  return record;
}

void AlternativeFireSpell::TakeAway(World& world, Entity hero) {
  world.Del<AlternativeFireAbility>(hero);
  world.Del<AlternativeFireStats>(hero);
}

void AlternativeFireSpell::Cast(World& world, const Record& record, IAbilityAnimation& animation) {
  if (!world.IsAlive(record.HeroEntity)) return;
  // What is left of the ordinary attack's wait would otherwise hold back the first volley.
  world.Del<AttackCooldownTimer>(record.HeroEntity);
  // The routine works on its own copy of the record, so it does not depend on the component
  // staying on the hero.
  animation.StartRoutine(record.HeroEntity, AlternativeFireRoutine(world, record, animation));
}

const std::string& AlternativeFireSpell::Icon(const Record& record) {
  return IconOf(record.Balance);
}

std::string AlternativeFireSpell::Id(const Record&) {
  // Buff and cooldown spells answer with their balance's id, while all balances of this kind share
  // this one text.
  return "AlternativeFire";
}

// Each call of the returned function is one step, and the two captured counters carry the progress
// between steps. With a Count of 3 and an AttackCooldown of 0.5, clips start at 0, 0.5 and 1
// seconds, and the fourth step, at 1.5 seconds, ends the mode.
std::function<Wait()> AlternativeFireRoutine(World& world, const AlternativeFireAbility& record,
                                             IAbilityAnimation& animation) {
  // The routine outlives the step and maybe the battle; it holds the world by address and asks
  // whether it still exists before every step.
  World* worldPtr = &world;
  // Also held by address, so the animation object has to outlive the routine.
  IAbilityAnimation* animationPtr = &animation;
  return [worldPtr, record, animationPtr, started = false, shots = 0]() mutable -> Wait {
    // This has to come before the world is dereferenced. A world that is gone needs no clean-up of
    // the mark.
    if (!World::IsLive(worldPtr) || record.Balance == nullptr) return Wait::Finish();
    World& w = *worldPtr;
    const Entity hero = record.HeroEntity;
    if (!w.IsAlive(hero)) return Wait::Finish();
    // The mark is set on the first step, before any clip starts, because AbilityActivation drops
    // every volley of a hero without it.
    if (!started) {
      started = true;
      w.Get<AlternativeFire>(hero) = MakeTimer<AlternativeFire>(kAlternativeFireMarkSeconds);
    }
    if (shots < record.Balance->Count) {
      // The shot is counted when its clip starts, so a volley dropped later for want of a target
      // is still used up.
      ++shots;
      animationPtr->OnAbilityStart(
          hero,
          [worldPtr, record] {
            // The clip calls this after the step has returned, when the battle may have ended, so
            // the world is checked again.
            if (World::IsLive(worldPtr)) AbilityActivation(*worldPtr, record);
          },
          kAlternativeFireClipSeconds);
      // The wait follows the last shot too, which keeps the mark on the hero while that shot's
      // clip reaches its fire moment.
      return Wait::Seconds(record.Balance->AttackCooldown);
    }
    w.Del<AlternativeFire>(hero);
    return Wait::Finish();
  };
}

void AbilityActivation(World& world, const AlternativeFireAbility& record) {
  const Entity hero = record.HeroEntity;
  // The blueprint is null as long as the bullet has not been linked.
  if (record.Balance == nullptr || record.Balance->Blueprint == nullptr || !world.IsAlive(hero)) {
    return;
  }
  // A clip that fires late, once the mode is over, would shoot a volley with the ordinary damage.
  if (!world.Has<AlternativeFire>(hero)) return;
  const BattleTarget* target = world.TryGet<BattleTarget>(hero);
  if (target == nullptr || !world.IsAlive(target->TargetEntity)) return;
  // Fetched only after all the checks, so a dropped volley leaves no half-filled request on the
  // hero.
  WeaponShoot& shoot = world.Get<WeaponShoot>(hero);
  shoot.Bullet = record.Balance->Blueprint;
  // The bullet keeps the spell's radius afterwards; the spell is what fires it.
  record.Balance->Blueprint->SetRadius(record.Balance->Radius);
  shoot.BestRadiusTarget = true;
}

}  // namespace bulwark
