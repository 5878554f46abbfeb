// Starts the cooldown of every fighter that attacks this step: its own cooldown, or the
// alternative fire's while that mode is on.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class AttackCooldownSystem : public ISystem {
 public:
  explicit AttackCooldownSystem(World& world);

  void Run() override;

 private:
  World& _world;
  Filter& _attacking;
};

}  // namespace bulwark
