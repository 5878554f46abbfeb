// Flies arcing bullets along their curve, a little further each step by their speed, and marks
// them hit once they have covered the distance to their aim point.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"

namespace bulwark {

class BallisticMoveSystem : public ISystem {
 public:
  // The arc's peak over its flight: TargetHeight for every TargetDistance flown.
  static constexpr float TargetHeight = 20.0f;
  static constexpr float TargetDistance = 40.0f;

  // `time` gives the step length.
  BallisticMoveSystem(World& world, const Time& time);

  void Run() override;

  // How high above its start an arc of this flight distance peaks.
  static float GetMaxHeight(float distance) { return distance / TargetDistance * TargetHeight; }

 private:
  World& _world;
  const Time& _time;
  Filter& _flying;
};

}  // namespace bulwark
