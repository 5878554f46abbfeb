// Casting the four kinds of spell.
#include "abilities/spell_commands.h"

#include <memory>

#include "frame/blueprint.h"
#include "frame/timers.h"

namespace bulwark {

namespace {

// Casts the four kinds of spell from their records and gives the icon and id for each. The
// cooldown, buff and summon casts put a copy of the record on a new entity marked ApplyAbility and
// leave the effect to a system. The alternative fire cast starts a routine on the hero instead,
// whose clips call AbilityActivation to turn each into a shot. The AlternativeFire mark on the
// hero ties these two together: the routine sets and removes it, and the activation does not shoot
// without it.
const std::string kNoIcon;

template <class Record>
void CreateAbilityEntity(World& world, const Record& record) {
  const Entity ability = world.NewEntity();
  world.Get<Record>(ability) = record;
  // Get adds the component when it is missing. The mark tells a cast from the hero, who carries
  // the same record type without it; SummonAbilitySystem, for one, filters on both.
  world.Get<ApplyAbility>(ability);
}

// Returns a reference, so the empty case needs a string that outlives the call; the icon itself is
// valid only as long as its balance.
template <class Balance>
const std::string& IconOf(const Balance* balance) {
  return balance != nullptr ? balance->Icon : kNoIcon;
}

template <class Balance>
std::string IdOf(const Balance* balance) {
  return balance != nullptr ? balance->Id : std::string();
}

}  // namespace

void CastSpell(World& world, const CooldownAbility& record, IAbilityAnimation& animation) {
  CreateAbilityEntity(world, record);
  const float time =
      record.AbilityBalance != nullptr ? record.AbilityBalance->GetTime(record.Level) : 0.0f;
  animation.OnAbilityStart(record.HeroEntity, {}, time);
}

void CastSpell(World& world, const BuffAbility& record, IAbilityAnimation& animation) {
  CreateAbilityEntity(world, record);
  const float time =
      record.AbilityBalance != nullptr ? record.AbilityBalance->GetTime(record.Level) : 0.0f;
  animation.OnAbilityStart(record.HeroEntity, {}, time);
}

void CastSpell(World& world, const SummonAbility& record, IAbilityAnimation&) {
  CreateAbilityEntity(world, record);
}

void CastSpell(World& world, const AlternativeFireAbility& record, IAbilityAnimation& animation) {
  if (!world.IsAlive(record.HeroEntity)) return;
  // Removed before the routine starts, so no cooldown left from an ordinary shot runs into the
  // spell.
  world.Del<AttackCooldownTimer>(record.HeroEntity);
  animation.StartRoutine(record.HeroEntity, AlternativeFireRoutine(world, record, animation));
}

const std::string& GetIcon(const CooldownAbility& record) {
  return IconOf(record.AbilityBalance);
}
const std::string& GetIcon(const BuffAbility& record) {
  return IconOf(record.AbilityBalance);
}
const std::string& GetIcon(const SummonAbility& record) {
  return IconOf(record.AbilityBalance);
}
const std::string& GetIcon(const AlternativeFireAbility& record) {
  return IconOf(record.Balance);
}

std::string GetId(const CooldownAbility& record) {
  return IdOf(record.AbilityBalance);
}
std::string GetId(const BuffAbility& record) {
  return IdOf(record.AbilityBalance);
}
std::string GetId(const SummonAbility&) {
  return SpellIds::Summon;
}
std::string GetId(const AlternativeFireAbility&) {
  return SpellIds::AlternativeFire;
}

std::function<Wait()> AlternativeFireRoutine(World& world, const AlternativeFireAbility& record,
                                             IAbilityAnimation& animation) {
  // The routine outlives the step and maybe the battle; it holds the world by address and asks
  // whether it still exists before every step.
  World* worldPtr = &world;
  IAbilityAnimation* animationPtr = &animation;
  return [worldPtr, record, animationPtr, started = false, shots = 0]() mutable -> Wait {
    if (!World::IsLive(worldPtr) || record.Balance == nullptr) return Wait::Finish();
    World& w = *worldPtr;
    const Entity hero = record.HeroEntity;
    if (!w.IsAlive(hero)) return Wait::Finish();
    if (!started) {
      started = true;
      w.Get<AlternativeFire>(hero) = MakeTimer<AlternativeFire>(kAlternativeFireMarkSeconds);
    }
    if (shots < record.Balance->Count) {
      // Counted when the clip starts, so a volley that finds no living target is spent all the
      // same.
      ++shots;
      animationPtr->OnAbilityStart(
          hero,
          [worldPtr, record] {
            if (World::IsLive(worldPtr)) AbilityActivation(*worldPtr, record);
          },
          kAlternativeFireClipSeconds);
      // The wait follows the last clip too, which keeps the mark on while that clip reaches its
      // shot. With Count 3 and AttackCooldown 0.5, clips start at 0, 0.5 and 1.0 s, and the mark
      // goes at 1.5 s.
      return Wait::Seconds(record.Balance->AttackCooldown);
    }
    w.Del<AlternativeFire>(hero);
    return Wait::Finish();
  };
}

void AbilityActivation(World& world, const AlternativeFireAbility& record) {
  const Entity hero = record.HeroEntity;
  if (record.Balance == nullptr || record.Balance->Blueprint == nullptr || !world.IsAlive(hero)) {
    return;
  }
  // A clip that fires late, once the mode is over, would shoot a volley with the ordinary damage.
  if (!world.Has<AlternativeFire>(hero)) return;
  const BattleTarget* target = world.TryGet<BattleTarget>(hero);
  // The target may have died since the clip started; the hero then keeps his WeaponShoot as it
  // was.
  if (target == nullptr || !world.IsAlive(target->TargetEntity)) return;
  WeaponShoot& shoot = world.Get<WeaponShoot>(hero);
  shoot.Bullet = record.Balance->Blueprint;
  // The bullet keeps the spell's radius afterwards; the spell is what fires it.
  record.Balance->Blueprint->SetRadius(record.Balance->Radius);
  shoot.BestRadiusTarget = true;
}

}  // namespace bulwark
