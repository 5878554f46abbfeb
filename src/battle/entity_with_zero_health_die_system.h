// Walks the dead through their death: the death animation for animated units, destruction at once
// for the rest, and destruction once a sunk body is done.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class EntityWithZeroHealthDieSystem : public ISystem {
 public:
  explicit EntityWithZeroHealthDieSystem(World& world);

  // 1. Every entity that has lost its current health and plays no death animation, except the
  //    wall (the battle's end handles it): without an animation, or with InstantDeath, it is
  //    requested for destruction; otherwise it leaves the fight (no actor tag, no target), its
  //    death animation starts and it is marked IsDeadAnimation. A body whose death animation has
  //    ended comes here once more on the next step and is marked again while it sinks.
  // 2. Every dead entity whose body has sunk is requested for destruction.
  void Run() override;

 private:
  World& _world;
  Filter& _dying;
  Filter& _sunk;
};

}  // namespace bulwark
