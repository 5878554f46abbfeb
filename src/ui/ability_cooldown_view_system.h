// The spell buttons of a battle: one per hero with a spell, made at the battle's start, showing
// the cooldown and whether the mana is there, and given back when the battle ends.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleHud;
class ResourceSystem;

class AbilityCooldownViewSystem : public ISystem {
 public:
  // Without a HUD (a game without a screen) the system does nothing.
  AbilityCooldownViewSystem(World& world, ResourceSystem& resources, BattleHud* hud);

  void Init() override;
  void Run() override;
  void Destroy() override;

 private:
  World& _world;
  ResourceSystem& _resources;
  BattleHud* _hud;
  Filter& _withoutButton;
  Filter& _withButton;
};

}  // namespace bulwark
