// Damage requests become health loss: the statistics of who dealt what, the kill with its
// rewards, or the hurt reaction of a unit that lives on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frame/game_context.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleBuffSystem;
class IGui;
class ResourceSystem;

class HealthTakeDamageSystem : public ISystem {
 public:
  // Health never rises above this.
  static constexpr float MaxHealth = 2147483648.0f;

  // `damageBySource` is the game's statistics (emptied when a battle begins); `gui` shows the
  // income labels and may be null; `kills`, when given, counts the enemies that die.
  HealthTakeDamageSystem(World& world, ResourceSystem& resources, BattleBuffSystem& buffs,
                         const GameContext& context, std::map<std::string, float>& damageBySource,
                         IGui* gui, int32_t* kills = nullptr);

  // Every request on an entity that has health. The damage dealt (no more than the health left)
  // is added to its source's statistics. At 0 health, or with InstantDeath, the entity dies: its
  // current health is taken away and a unit from a blueprint pays its kill rewards (whichever
  // side it fought on). Otherwise its health drops, IsHealthChangeEvent is raised and, when the
  // hit asked for it, the hurt animation plays.
  void Run() override;

 private:
  void Die(Entity e);
  void PayKillRewards(Entity e, int32_t wave);
  // The singleton's wave number, 1 when there is none.
  int32_t CurrentWaveNumber();

  World& _world;
  ResourceSystem& _resources;
  BattleBuffSystem& _buffs;
  const GameContext& _context;
  std::map<std::string, float>& _damageBySource;
  IGui* _gui;
  int32_t* _kills;
  Filter& _requests;
  Filter& _singletons;
};

}  // namespace bulwark
