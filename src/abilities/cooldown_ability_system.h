// Applies a cast cooldown spell: the other heroes' running ability cooldowns come forward by the
// spell's time.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class CooldownAbilitySystem : public ISystem {
 public:
  explicit CooldownAbilitySystem(World& world);

  // For every cast, in filter order: every ability cooldown is sped up by the spell's time,
  // except on heroes that own a cooldown spell themselves (the caster among them, whose fresh
  // cooldown the tap has just started); then the ability entity goes. A cooldown brought below
  // zero is over, and its hero may cast again from the next step.
  void Run() override;

 private:
  World& _world;
  Filter& _cooldown;
  Filter& _heroCooldowns;
};

}  // namespace bulwark
