// The towers' attack-speed buff: every step their cooldown is their base cooldown shortened by
// the buff factor, which also speeds up their attack animation. Units keep their own cooldown.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleBuffSystem;

class AttackSpeedBuffSystem : public ISystem {
 public:
  AttackSpeedBuffSystem(World& world, BattleBuffSystem& buffs);

  void Run() override;

 private:
  World& _world;
  BattleBuffSystem& _buffs;
  Filter& _towers;
};

}  // namespace bulwark
