// The boss bar: shown, in place of the wave panel, while a boss is on the field.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleHud;

class BossHpViewSystem : public ISystem {
 public:
  // Without a HUD (a game without a screen) the system does nothing.
  BossHpViewSystem(World& world, BattleHud* hud);

  void Init() override;
  void Run() override;
  void Destroy() override;

 private:
  World& _world;
  BattleHud* _hud;
  Filter& _bosses;
  Filter& _livingBosses;
};

}  // namespace bulwark
