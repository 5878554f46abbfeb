// Walks every fighter with a navigation agent towards its target at its slowed speed, and stops
// those that are in range, stunned, dead or without a target.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleMoveSystem : public ISystem {
 public:
  explicit BattleMoveSystem(World& world);

  void Run() override;

 private:
  World& _world;
  Filter& _walkers;
  Filter& _idle;
};

}  // namespace bulwark
