// The units' floating health bars: a unit gets its bar with its first hit that leaves it alive,
// the bar follows its health, and fades away when the unit dies.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleHud;

// The release of a unit's bar when the unit is destroyed: a bar still handed to it fades away.
void ReleaseHealthBar(World& world, Entity unit);

class HealthViewSystem : public ISystem {
 public:
  // Without a HUD (a game without a screen) the system does nothing.
  HealthViewSystem(World& world, BattleHud* hud);

  void Run() override;
  // The battle is over: every bar still out goes back at once.
  void Destroy() override;

 private:
  World& _world;
  BattleHud* _hud;
  Filter& _hit;
  Filter& _dead;
  Filter& _withBar;
};

}  // namespace bulwark
