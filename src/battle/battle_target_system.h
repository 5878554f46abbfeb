// Every fighter's choice of target: the nearest living opponent, or the wall for a boss. Also
// answers, for the weapons and the spells, where the enemies stand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "battle/battle_components.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BattleTargetSystem : public ISystem {
 public:
  explicit BattleTargetSystem(World& world);

  // Drops targets that died, refreshes the others, then lets every fighter take whichever
  // opponent is nearest now.
  void Run() override;

  // The member of `filter` whose aim point is nearest to `from` (squared distance, the earlier
  // member on a tie), or the null entity. Members without an aim point cannot be chosen.
  Entity GetClosestEntity(const glm::vec3& from, Filter& filter);
  // Sets or replaces the entity's target: the target's aim point and the distance to it from the
  // entity's view. A distance that cannot be measured (a view or aim point gone) is infinite.
  void UpdateTargetData(Entity entity, Entity target);
  // The aim points of all enemies that may be targeted, in filter order.
  std::vector<TransformRef> GetEnemiesTransform();
  // At most `count` enemy humanoids that are not bosses, nearest to the wall first.
  std::vector<Entity> GetClosestEnemyHumanoidList(int32_t count);

 private:
  // The position of the entity's view, if it has one.
  bool ViewPosition(Entity entity, glm::vec3& position);

  World& _world;
  Filter& _noTargetFiler;
  Filter& _activeTargetFilter;
  Filter& _battleWall;
  Filter& _potentialTargetsPlayer;
  Filter& _potentialTargetsEnemy;
};

}  // namespace bulwark
