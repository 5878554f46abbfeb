// Mana in battle: full when the battle starts, then one point at a time at the pace the
// energy-regeneration buffs set for the whole battle.
#pragma once

#include "economy/resource_system.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleBuffSystem;

class ManaRecoverySystem : public ISystem {
 public:
  ManaRecoverySystem(World& world, ResourceSystem& resources, BattleBuffSystem& buffs);

  // Fills "Mana" to its capacity and fixes its pace for this battle: 1 / the global
  // energy-regeneration factor seconds per point (a factor of 1.25 gives 0.8 s). A factor that
  // is not positive stops the recovery for the battle instead of dividing by it.
  void Init() override;
  // A resource below its capacity and not waiting for its next point gets one ("Battle",
  // "Recovery") and waits its pace. A full one waits for nothing, so the first point after a
  // cast comes on the next step.
  void Run() override;

 private:
  World& _world;
  ResourceSystem& _resources;
  BattleBuffSystem& _buffs;
  Filter& _recovering;
};

}  // namespace bulwark
