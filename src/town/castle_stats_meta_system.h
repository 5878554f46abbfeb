// The castle's health and mana pool, which follow its level and the health buffs, and the
// choice of the castle stage that is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class SceneObject;

class BattleBuffSystem;
class ResourceSystem;
struct CastleUpgradeBalance;

class CastleStatsMetaSystem : public ISystem {
 public:
  // `singleton` yields the singleton entity, which carries the castle level; `stageCount` is
  // the number of castle stages in the scene.
  CastleStatsMetaSystem(World& world, ResourceSystem& resources,
                        const CastleUpgradeBalance& balance, BattleBuffSystem& buffs,
                        std::function<Entity()> singleton, int32_t stageCount);
  // The same, showing the chosen stage among the children of `stages` (the castle stage
  // container of the scene) and hiding the others.
  CastleStatsMetaSystem(World& world, ResourceSystem& resources,
                        const CastleUpgradeBalance& balance, BattleBuffSystem& buffs,
                        std::function<Entity()> singleton, std::weak_ptr<SceneObject> stages);

  // Sets the "Hp" and "Mana" capacities for the castle level (health with its buffs), refills
  // both and chooses the stage.
  void Init() override;
  // On a castle stats request: the same once, however many requests arrived.
  void Run() override;

  // Shows the stage of the castle level; levels past the last stage keep the last one.
  void UpdateCastleView();
  // The position, among the castle stages, of the one shown; -1 while there are no stages.
  int32_t ShownStage() const { return _shownStage; }

 private:
  int32_t CastleLevelNow();
  // Capacity and amount both become `value`.
  void Refill(const char* id, int64_t value);

  World& _world;
  ResourceSystem& _resources;
  const CastleUpgradeBalance& _balance;
  BattleBuffSystem& _buffs;
  std::function<Entity()> _singleton;
  int32_t _stageCount;
  std::weak_ptr<SceneObject> _stages;
  Filter& _requests;
  int32_t _shownStage = -1;
};

}  // namespace bulwark
