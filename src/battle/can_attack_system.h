// Lets a fighter attack when its target is in range and it is neither cooling down nor stunned.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class CanAttackSystem : public ISystem {
 public:
  explicit CanAttackSystem(World& world);

  void Run() override;

 private:
  World& _world;
  Filter& _ready;
};

}  // namespace bulwark
