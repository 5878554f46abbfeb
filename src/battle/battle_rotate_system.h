// Turns every fighter that is in range to face its target, at most 40 degrees per second.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"

namespace bulwark {

class BattleRotateSystem : public ISystem {
 public:
  // Degrees per second a fighter turns.
  static constexpr float TurnSpeed = 40.0f;

  // `time` gives the step length.
  BattleRotateSystem(World& world, const Time& time);

  void Run() override;

 private:
  World& _world;
  const Time& _time;
  Filter& _aiming;
};

}  // namespace bulwark
