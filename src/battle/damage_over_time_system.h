// Continuous health drains (the life of summoned units runs out this way): each step adds the
// drain's share to the entity's damage request.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"

namespace bulwark {

class DamageOverTimeSystem : public ISystem {
 public:
  DamageOverTimeSystem(World& world, const Time& time);

  // Damage per second × the step length onto every living drained entity's request, named by the
  // drain's source. A drain never ends by itself: it lasts until the entity dies.
  void Run() override;

 private:
  World& _world;
  const Time& _time;
  Filter& _drained;
};

}  // namespace bulwark
