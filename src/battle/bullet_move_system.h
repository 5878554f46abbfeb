// Flies straight bullets towards their aim point, a little above the target's feet, with a fixed
// spread per bullet and a jitter up and down every step, and marks them hit on arrival.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "platform/time/time.h"

namespace bulwark {

class BulletMoveSystem : public ISystem {
 public:
  // Closer than this, in squared distance, to its aim point a bullet has arrived.
  static constexpr float Threshold = 0.5f;
  // How high above the aim point bullets fly, before spread and jitter.
  static constexpr float AimHeight = 2.0f;
  // Turning speed that faces a bullet along its path at once.
  static constexpr float TurnSpeed = 99999.0f;

  // `time` gives the step length; `random` is the game's generator (spread and jitter).
  BulletMoveSystem(World& world, const Time& time, Random& random);

  void Run() override;

 private:
  World& _world;
  const Time& _time;
  Random& _random;
  Filter& _flying;
};

}  // namespace bulwark
