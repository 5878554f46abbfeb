// The background turrets: one turret type that fills its slots one by one and, once they are all
// filled, grows stronger and changes its look slot by slot.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/blueprint.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class TowerSettingsSystem;

class BackgroundTurretUpgradeSystem : public ISystem {
 public:
  // `blueprint` is the configuration's background turret blueprint; without one nothing can be
  // upgraded.
  BackgroundTurretUpgradeSystem(World& world, TowerSettingsSystem& towerSettings,
                                const TowerBlueprint* blueprint);

  // Carries out one upgrade however many requests arrived: the first empty slot gets a turret;
  // with every slot filled the turret's level rises and every turret is rebuilt with its look.
  void Run() override;

  // The background turret slots in filter order.
  std::vector<Entity> GetSlotsEntity();
  // The filled slots plus the turret's progress level (from 1): level 1 is no turret at all,
  // the next levels fill the slots, every later one raises the progress level.
  int32_t GetLevel();
  const TowerBlueprint* Blueprint() const { return _blueprint; }

 private:
  World& _world;
  TowerSettingsSystem& _towerSettings;
  const TowerBlueprint* _blueprint;
  Filter& _slots;
  Filter& _requests;
};

}  // namespace bulwark
