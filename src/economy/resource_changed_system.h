// Hands every resource changed in this step to the listeners of its id, once, with its final value.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class ResourceChangedSystem : public ISystem {
 public:
  explicit ResourceChangedSystem(World& world);
  void Run() override;

 private:
  World& _world;
  Filter& _changed;
  Filter& _listeners;
};

}  // namespace bulwark
