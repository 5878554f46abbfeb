// A tapped hero casts its spell: when it is not cooling down and the mana is there, the spell is
// cast, its mana spent and the hero's ability cooldown started.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleBuffSystem;
class IGui;
class ResourceSystem;

class BattleHeroClickSystem : public ISystem {
 public:
  // How long the "on cooldown" and "not enough energy" notices stay.
  static constexpr float MessageSeconds = 0.7f;

  // `gui` shows the notices and may be null.
  BattleHeroClickSystem(World& world, ResourceSystem& resources, BattleBuffSystem& buffs,
                        IGui* gui);

  // Every tapped hero with a spell command, once however often it was tapped in the step.
  void Run() override;

 private:
  void ShowMessage(const char* key);

  World& _world;
  ResourceSystem& _resources;
  BattleBuffSystem& _buffs;
  IGui* _gui;
  Filter& _heroClick;
};

}  // namespace bulwark
