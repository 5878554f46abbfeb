// Moves the battle's marks on, step by step, and leaves a burst where a unit fell this step.
// Only looks: nothing of the battle is written.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleEffects;
struct Time;

class BattleEffectsSystem : public ISystem {
 public:
  // Runs after the damage is taken and before the dead are led away, so this step's deaths are
  // those whose health is gone and whose fall has not begun.
  BattleEffectsSystem(World& world, BattleEffects& effects, const Time& time);

  void Run() override;

 private:
  World& _world;
  BattleEffects& _effects;
  const Time& _time;
  Filter& _fallen;
};

}  // namespace bulwark
