// Counts every timer component down once per fixed step and removes it on the
// step after its countdown ran out; the removal is what the owning systems see.
#pragma once

#include <vector>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"

namespace bulwark {

class TimerTickSystem : public ISystem {
 public:
  TimerTickSystem(World& world, const Time& time);
  void Run() override;

 private:
  // One timer type and the rule that counts it down, over that type's filter.
  struct Step {
    Filter* Members = nullptr;
    void (TimerTickSystem::*Rule)(Filter& members) = nullptr;
  };

  template <class T>
  Step Plain();
  template <class T>
  Step Buffed();

  template <class T>
  void TickPlain(Filter& members);
  template <class T>
  void TickBuff(Filter& members);
  void TickDeathTimers(Filter& members);

  World& _world;
  const Time& _time;
  // Processed in this order on every step; the order is part of the game's behaviour.
  const std::vector<Step> _steps;
};

}  // namespace bulwark
