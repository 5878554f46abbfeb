// The buff service: rebuilds the talent buffs and answers how all buffs of a kind add up for a
// group of units.
#pragma once

#include <functional>
#include <type_traits>

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/talent_balance.h"
#include "frame/talents.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

// One object serves two groups: it is the last system of the idle group and the second of every
// battle group, so Init runs at start and with each new battle group, and Run runs twice in a
// battle step (the second run finds no request left). Other systems hold it for the queries.
class BattleBuffSystem : public ISystem {
 public:
  // `singleton` yields the singleton entity when asked (it is found only while the idle group
  // initialises); without one, or without its Talents, every talent counts as level 0.
  BattleBuffSystem(World& world, const TalentBalanceContainer& talentBalances,
                   std::function<Entity()> singleton);

  // Replaces every buff with fresh talent buffs.
  void Init() override;
  // When a rebuild was requested: rebuilds once however many requests came, then answers each
  // request with a castle stats update.
  void Run() override;

  // The multiplier of all buffs of the kind for the group: 1 plus their percentages / 100;
  // 1 for a kind that has no buff family.
  float GetBuffPercent(BuffType type, BuffTarget target);
  // The sum of their absolute values; 0 for a kind that has no buff family.
  float GetBuffAbsoluteValue(BuffType type, BuffTarget target);

  // Marks every buff of every family for destruction, spell buffs included.
  void ClearAllBuffs();
  // One permanent percentage buff per talent, level 0 included.
  void CreateTalentsBuff();

  // The family members; `filter` is the family's filter (FilterOf<T>()).
  template <class T>
  void ClearBuff(Filter& filter);
  template <class T>
  void CreateTalentBuff(TalentType talentType, BuffTarget target, bool percent);
  // A permanent buff of `percent` for `target`, in the family of `type` (none for a type without
  // a family).
  void CreatePermanentBuff(BuffType type, BuffTarget target, float percent);
  template <class T>
  float GetBuffsPercent(Filter& filter, BuffTarget target);
  template <class T>
  float GetBuffsAbsoluteValue(Filter& filter, BuffTarget target);

  // The entities with the family's buff component and a target.
  template <class T>
  Filter& FilterOf();

 private:
  // Calls `body(std::type_identity<T>{}, FilterOf<T>())` for the seven families, in the order
  // the buffs are cleared.
  template <class Body>
  void ForEachFamily(Body&& body);

  // The talent's value from the singleton's current levels.
  float TalentValue(TalentType type);
  // Marked buffs are gone for every question from the moment they are marked, although their
  // entities live until the end of the step.
  bool Counts(Entity buff, BuffTarget target);

  World& _world;
  const TalentBalanceContainer& _talentBalances;
  std::function<Entity()> _singleton;
  Filter& _attackSpeedBuff;
  Filter& _attackDamageBuff;
  Filter& _goldIncomeBuff;
  Filter& _experienceIncomeBuff;
  Filter& _abilityCooldownBuff;
  Filter& _energyRegenerationBuff;
  Filter& _healthBuff;
  Filter& _buffSources;
  Filter& _recalculateBuffs;
};

template <class T>
Filter& BattleBuffSystem::FilterOf() {
  if constexpr (std::is_same_v<T, AttackSpeedBuff>) {
    return _attackSpeedBuff;
  } else if constexpr (std::is_same_v<T, AttackDamageBuff>) {
    return _attackDamageBuff;
  } else if constexpr (std::is_same_v<T, GoldIncomeBuff>) {
    return _goldIncomeBuff;
  } else if constexpr (std::is_same_v<T, ExperienceIncomeBuff>) {
    return _experienceIncomeBuff;
  } else if constexpr (std::is_same_v<T, AbilityCooldownBuff>) {
    return _abilityCooldownBuff;
  } else if constexpr (std::is_same_v<T, EnergyRegenerationBuff>) {
    return _energyRegenerationBuff;
  } else {
    static_assert(std::is_same_v<T, HealthBuff>, "not a buff family");
    return _healthBuff;
  }
}

template <class Body>
void BattleBuffSystem::ForEachFamily(Body&& body) {
  body(std::type_identity<AttackSpeedBuff>{}, _attackSpeedBuff);
  body(std::type_identity<AttackDamageBuff>{}, _attackDamageBuff);
  body(std::type_identity<GoldIncomeBuff>{}, _goldIncomeBuff);
  body(std::type_identity<ExperienceIncomeBuff>{}, _experienceIncomeBuff);
  body(std::type_identity<AbilityCooldownBuff>{}, _abilityCooldownBuff);
  body(std::type_identity<EnergyRegenerationBuff>{}, _energyRegenerationBuff);
  body(std::type_identity<HealthBuff>{}, _healthBuff);
}

template <class T>
void BattleBuffSystem::ClearBuff(Filter& filter) {
  // Marking does not change the filter's membership, so every member is visited once.
  for (Entity buff : filter)
    _world.Get<IsDestroyEntityRequest>(buff);
}

template <class T>
void BattleBuffSystem::CreateTalentBuff(TalentType talentType, BuffTarget target, bool percent) {
  const float value = TalentValue(talentType);
  Entity buff = _world.NewEntity();
  _world.Get<T>(buff).Initialize(-1.0f, percent ? value : 0.0f, percent ? 0.0f : value);
  _world.Replace(buff, BuffTargetComponent{target});
}

template <class T>
float BattleBuffSystem::GetBuffsPercent(Filter& filter, BuffTarget target) {
  float sum = 100.0f;
  for (Entity buff : filter) {
    if (Counts(buff, target)) sum += _world.Get<T>(buff).Buff.Percent;
  }
  return sum / 100.0f;
}

template <class T>
float BattleBuffSystem::GetBuffsAbsoluteValue(Filter& filter, BuffTarget target) {
  float sum = 0.0f;
  for (Entity buff : filter) {
    if (Counts(buff, target)) sum += _world.Get<T>(buff).Buff.AbsoluteValue;
  }
  return sum;
}

}  // namespace bulwark
