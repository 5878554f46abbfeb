// The talent buff rebuild and the buff questions by kind.
#include "buffs/battle_buff_system.h"

namespace bulwark {

// Every buff is an entity holding one family component and a BuffTargetComponent, and a filter per
// family finds them. A rebuild marks all existing buffs for destruction and then creates new ones
// from the talent levels and the PermanentBuffSource entities. Queries pick the family by its
// BuffType and add up the unmarked buffs of the asked target, so old and new entities can coexist
// until the marked ones are removed.
BattleBuffSystem::BattleBuffSystem(World& world, const TalentBalanceContainer& talentBalances,
                                   std::function<Entity()> singleton)
    : _world(world),
      _talentBalances(talentBalances),
      _singleton(std::move(singleton)),
      _attackSpeedBuff(world.GetFilter(Include<AttackSpeedBuff, BuffTargetComponent>{})),
      _attackDamageBuff(world.GetFilter(Include<AttackDamageBuff, BuffTargetComponent>{})),
      _goldIncomeBuff(world.GetFilter(Include<GoldIncomeBuff, BuffTargetComponent>{})),
      _experienceIncomeBuff(world.GetFilter(Include<ExperienceIncomeBuff, BuffTargetComponent>{})),
      _abilityCooldownBuff(world.GetFilter(Include<AbilityCooldownBuff, BuffTargetComponent>{})),
      _energyRegenerationBuff(
          world.GetFilter(Include<EnergyRegenerationBuff, BuffTargetComponent>{})),
      _healthBuff(world.GetFilter(Include<HealthBuff, BuffTargetComponent>{})),
      _buffSources(world.GetFilter(Include<PermanentBuffSource>{})),
      _recalculateBuffs(world.GetFilter(Include<RecalculateBuffs>{})) {}

void BattleBuffSystem::Init() {
  ClearAllBuffs();
  CreateTalentsBuff();
}

void BattleBuffSystem::Run() {
  if (_recalculateBuffs.Empty()) return;
  // Clearing has to come first: the other way round, the fresh buffs would be marked along with
  // the old ones and count for nothing.
  ClearAllBuffs();
  CreateTalentsBuff();
  for (Entity request : _recalculateBuffs) {
    // Removing the request is what keeps the next Run from rebuilding again. The update event goes
    // on an entity of its own, after the new buffs exist.
    _world.Del<RecalculateBuffs>(request);
    _world.Get<CastleStatsUpdateEvent>(_world.NewEntity());
  }
}

float BattleBuffSystem::GetBuffPercent(BuffType type, BuffTarget target) {
  float multiplier = 1.0f;
  ForEachFamily([&](auto family, Filter& filter) {
    using T = typename decltype(family)::type;
    // The kind is known only at run time, so every family is visited and the one whose constant
    // matches supplies the answer. Percentages add and do not compound: buffs of 20 and 15 give
    // (100 + 20 + 15) / 100 = 1.35.
    if (T::Type == type) multiplier = GetBuffsPercent<T>(filter, target);
  });
  return multiplier;
}

float BattleBuffSystem::GetBuffAbsoluteValue(BuffType type, BuffTarget target) {
  float sum = 0.0f;
  ForEachFamily([&](auto family, Filter& filter) {
    using T = typename decltype(family)::type;
    if (T::Type == type) sum = GetBuffsAbsoluteValue<T>(filter, target);
  });
  return sum;
}

void BattleBuffSystem::ClearAllBuffs() {
  ForEachFamily([&](auto family, Filter& filter) {
    using T = typename decltype(family)::type;
    ClearBuff<T>(filter);
  });
}

void BattleBuffSystem::CreateTalentsBuff() {
  // The last argument puts the talent's value in the percentage field and leaves the absolute one
  // at 0, so a value of 15 raises the multiplier by 0.15.
  CreateTalentBuff<GoldIncomeBuff>(TalentType::BonusGold, BuffTarget::Global, true);
  CreateTalentBuff<ExperienceIncomeBuff>(TalentType::BonusExperience, BuffTarget::Global, true);
  CreateTalentBuff<EnergyRegenerationBuff>(TalentType::EnergyRegeneration, BuffTarget::Global,
                                           true);
  CreateTalentBuff<AbilityCooldownBuff>(TalentType::HeroCooldowns, BuffTarget::Heroes, true);
  CreateTalentBuff<AttackDamageBuff>(TalentType::BackgroundTurretsDamage, BuffTarget::BackTurrets,
                                     true);
  CreateTalentBuff<AttackSpeedBuff>(TalentType::BackgroundTurretsSpeed, BuffTarget::BackTurrets,
                                    true);
  CreateTalentBuff<AttackDamageBuff>(TalentType::HeroesDamage, BuffTarget::Heroes, true);
  CreateTalentBuff<HealthBuff>(TalentType::CastleDefense, BuffTarget::Global, true);
  // The summon spells ask for these when they raise their units.
  CreateTalentBuff<AttackDamageBuff>(TalentType::SummonedUnitsDamage, BuffTarget::Summon, true);
  CreateTalentBuff<HealthBuff>(TalentType::SummonedUnitsDefense, BuffTarget::Summon, true);
  // The restored buildings' bonuses, in the order of their entities.
  for (Entity source : _buffSources) {
    const PermanentBuffSource& buff = _world.Get<PermanentBuffSource>(source);
    CreatePermanentBuff(buff.Type, buff.Target, buff.Percent);
  }
}

void BattleBuffSystem::CreatePermanentBuff(BuffType type, BuffTarget target, float percent) {
  ForEachFamily([&](auto family, Filter&) {
    using T = typename decltype(family)::type;
    // Tested before the entity is made, so a type without a family leaves no empty entity behind.
    if (T::Type != type) return;
    Entity buff = _world.NewEntity();
    _world.Get<T>(buff).Initialize(-1.0f, percent, 0.0f);
    _world.Replace(buff, BuffTargetComponent{target});
  });
}

float BattleBuffSystem::TalentValue(TalentType type) {
  static const Talents kNoTalents;
  const Entity singleton = _singleton ? _singleton() : NullEntity;
  const Talents* talents = _world.TryGet<Talents>(singleton);
  return TalentsHelper::GetTalentValue(_talentBalances, talents != nullptr ? *talents : kNoTalents,
                                       type);
}

// The target must match exactly: a Global buff is not included when Heroes are asked about, so a
// caller wanting both has to ask twice.
bool BattleBuffSystem::Counts(Entity buff, BuffTarget target) {
  return !_world.Has<IsDestroyEntityRequest>(buff) &&
         _world.Get<BuffTargetComponent>(buff).Target == target;
}

}  // namespace bulwark
