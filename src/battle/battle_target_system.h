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
  // The candidates with an aim point and where they stood when this step's targeting began, in
  // filter order; positions apart, so the nearest-search walks a plain array.
  struct Spots {
    std::vector<Entity> Candidates;
    std::vector<glm::vec3> Positions;
  };
  // Positions worked out once per step, by entity index: nothing moves while targeting runs, and
  // every position costs a walk up the scene hierarchy.
  struct Measured {
    uint32_t ViewStep = 0;
    uint32_t AimStep = 0;
    uint32_t ChoiceStep = 0;
    uint32_t Generation = 0;
    bool HasView = false;
    bool HasAim = false;
    const SceneObject* ViewObject = nullptr;
    glm::vec3 View{0.0f};
    glm::vec3 Aim{0.0f};
    Entity Choice;
  };

  // The position of the entity's view, if it has one (and the view's object, when asked).
  bool ViewPosition(Entity entity, glm::vec3& position, const SceneObject** seen = nullptr);
  // The same two, measured at most once per step.
  bool StepViewPosition(Entity entity, glm::vec3& position);
  bool StepAimPosition(Entity entity, glm::vec3& position);
  Measured& MeasuredOf(Entity entity);
  // The filter's members that have an aim point, in filter order.
  void CollectSpots(Filter& filter, Spots& spots);
  // GetClosestEntity over spots collected this step.
  static Entity ClosestSpot(const glm::vec3& from, const Spots& spots);
  // The opponent a fighter standing at `from` takes this step (the nearest, or the wall for a
  // boss), or null; chosen once per step.
  Entity ChosenTarget(Entity fighter, const glm::vec3& from);
  // UpdateTargetData with this step's positions.
  void SetTarget(Entity entity, Entity target);

  World& _world;
  Filter& _noTargetFiler;
  Filter& _activeTargetFilter;
  Filter& _battleWall;
  Filter& _potentialTargetsPlayer;
  Filter& _potentialTargetsEnemy;
  uint32_t _step = 0;
  std::vector<Measured> _measured;
  Spots _enemySpots;
  Spots _playerSpots;
};

}  // namespace bulwark
