// The numbers of the battle's hits: every blow that lands on a unit this step (the killing one
// too) shows its damage over the unit, a critical one larger and marked. Only looks: nothing of
// the battle is read but the step's damage requests, and nothing is written.
#pragma once

#include <cstdint>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleHud;
struct Time;

class DamageNumberSystem : public ISystem {
 public:
  // Without a HUD (a game without a screen) the system does nothing. Runs after the damage is
  // taken and before the dead are led away, so this step's deaths still read as fresh.
  DamageNumberSystem(World& world, BattleHud* hud, const Time& time);

  void Run() override;

  // The whole number shown for `damage` of one step, of which `drained` came from a steady
  // drain (which the health bar shows well enough): 0 shows nothing.
  static int64_t ShownAmount(float damage, float drained);

 private:
  World& _world;
  BattleHud* _hud;
  const Time& _time;
  Filter& _hit;
};

}  // namespace bulwark
