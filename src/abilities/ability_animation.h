// How a caster shows its spell: the ability clip with its fire moment, and the stepped routines
// that belong to a hero's view rather than to the battle.
#pragma once

#include <functional>

#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"

namespace bulwark {

class IAbilityAnimation {
 public:
  virtual ~IAbilityAnimation() = default;
  // The hero plays its ability clip for `duration` seconds; `onAbilityFire` (may be empty) runs
  // once, at the clip's fire moment, outside the fixed step.
  virtual void OnAbilityStart(Entity hero, std::function<void()> onAbilityFire, float duration) = 0;
  // Runs `routine` as a stepped routine of the hero's view: its first step runs now, and it goes
  // on to its end even when the battle ends first.
  virtual void StartRoutine(Entity hero, std::function<Wait()> routine) = 0;
};

// For views without an ability clip, which is all of them so far: the fire moment is the next
// frame's work after the cast, and routines run on the game's scheduler.
class ScheduledAbilityAnimation : public IAbilityAnimation {
 public:
  explicit ScheduledAbilityAnimation(Scheduler& scheduler) : _scheduler(scheduler) {}

  void OnAbilityStart(Entity hero, std::function<void()> onAbilityFire, float duration) override;
  void StartRoutine(Entity hero, std::function<Wait()> routine) override;

 private:
  Scheduler& _scheduler;
};

// The game's: a hero whose view is animated plays the spell clip of its state machine, whose
// fire moment is the clip's; a caster without an animated view gets the scheduled stand-in.
class ViewAbilityAnimation : public IAbilityAnimation {
 public:
  ViewAbilityAnimation(World& world, Scheduler& scheduler) : _world(world), _fallback(scheduler) {}

  void OnAbilityStart(Entity hero, std::function<void()> onAbilityFire, float duration) override;
  void StartRoutine(Entity hero, std::function<Wait()> routine) override;

 private:
  World& _world;
  ScheduledAbilityAnimation _fallback;
};

}  // namespace bulwark
