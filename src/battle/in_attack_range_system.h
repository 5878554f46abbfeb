// Whether each fighter's target is within its attack range; alternative fire reaches anywhere.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class InAttackRangeSystem : public ISystem {
 public:
  explicit InAttackRangeSystem(World& world);

  // A target exactly at range distance is in range.
  void Run() override;

 private:
  World& _world;
  Filter& _inRange;
  Filter& _outOfRange;
};

}  // namespace bulwark
