// Applies a cast buff spell: one buff entity of the buff model, which the buff service counts
// from then on.
#pragma once

#include "abilities/ability_components.h"
#include "frame/buff_components.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BuffAbilitySystem : public ISystem {
 public:
  explicit BuffAbilitySystem(World& world);

  // Every cast makes its buff, then its ability entity goes.
  void Run() override;
  // The buff of the balance's kind; kinds without a buff family (the castle's health, the mana
  // capacity, the hero traits) make none, although the cast has been paid.
  void CreateBuff(const BuffAbility& ability);
  // A new entity with T for the spell's time, percent and absolute value at its level, aimed at
  // the balance's target.
  template <class T>
  void CreateTalentBuff(const BuffAbility& ability);

 private:
  World& _world;
  Filter& _buff;
};

template <class T>
void BuffAbilitySystem::CreateTalentBuff(const BuffAbility& ability) {
  if (ability.AbilityBalance == nullptr) return;
  const BuffAbilityBalance& balance = *ability.AbilityBalance;
  const Entity buff = _world.NewEntity();
  _world.Get<T>(buff).Initialize(balance.GetTime(ability.Level),
                                 balance.GetPercentValue(ability.Level),
                                 balance.GetAbsoluteValue(ability.Level));
  _world.Get<BuffTargetComponent>(buff).Target = balance.BuffTarget;
}

}  // namespace bulwark
