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
  // The candidates with an aim point, their Targetable and where they stood when this step's
  // targeting began, in filter order; positions apart, so the nearest-search walks a plain array.
  struct Spots {
    std::vector<Entity> Candidates;
    std::vector<const Targetable*> Targetables;
    std::vector<glm::vec3> Positions;
  };
  // Positions worked out once per step, by entity index: nothing moves while targeting runs, and
  // every position costs a walk up the scene hierarchy.
  struct Measured {
    uint32_t Generation = 0;
    uint32_t ViewStep = 0;
    uint32_t AimStep = 0;
    // The step in which this fighter, having a view, chose an opponent.
    uint32_t PickStep = 0;
    uint32_t PickIndex = 0;
    bool HasView = false;
    bool HasAim = false;
    const SceneObject* ViewObject = nullptr;
    glm::vec3 View{0.0f};
    glm::vec3 Aim{0.0f};
    // The aim object as last found, kept from step to step: while the entity's Targetable still
    // names it and it lives, it is known without a lock.
    TransformRef AimRef;
    const SceneObject* AimObject = nullptr;
  };
  // A position that may be unknown.
  struct Point {
    bool Known = false;
    glm::vec3 Position{0.0f};
  };
  // The opponent a fighter takes this step, with everything setting it needs.
  struct Pick {
    Entity Fighter;
    glm::vec3 View{0.0f};
    Entity Target;
    const Targetable* TargetTargetable = nullptr;
    Point Aim;
  };

  // The entity's view object, if it has one that is not destroyed.
  const SceneObject* ViewObjectOf(const Entity& entity) const;
  // The position of the entity's view, if it has one.
  bool ViewPosition(const Entity& entity, glm::vec3& position) const;
  // The entity's record, fresh for a new entity at its index. Growing may move every record:
  // a reference is not kept across the lookup of another entity.
  Measured& MeasuredOf(const Entity& entity);
  // Measure the view, and the view with the aim point given the entity's Targetable (or null), at
  // most once per step.
  void MeasureView(Measured& measured, const Entity& entity);
  // Records this step's view, found already.
  void SetView(Measured& measured, const SceneObject* view);
  void MeasureAim(Measured& measured, const Entity& entity, const Targetable* targetable);
  Point StepView(const Entity& entity);
  Point StepAim(const Entity& entity, const Targetable* targetable);
  // What ViewObjectOf says for each member of the filter, into _viewObjects.
  void FindViews(Filter& filter);
  // The filter's members that have an aim point, in filter order.
  void CollectSpots(Filter& filter, Spots& spots);
  // The nearest of spots collected this step (the earlier on a tie), or spots.Positions.size().
  static size_t ClosestSpot(const glm::vec3& from, const Spots& spots);
  // Every fighter with a view picks the opponent it takes this step (the nearest, or the wall for
  // a boss), in filter order.
  void PickTargets();
  // Sets the target as UpdateTargetData does, from positions already measured.
  void SetTarget(BattleTarget& battleTarget, const Point& view, const Entity& target,
                 const Targetable* targetable, const Point& aim);
  // SetTarget measuring both ends this step.
  void SetTarget(const Entity& entity, BattleTarget& battleTarget, const Entity& target);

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
  // View behaviours and objects (null where there is none) of one filter's members, in filter
  // order.
  std::vector<const PrefabView*> _viewLinks;
  std::vector<const SceneObject*> _viewObjects;
  // This step's picks are the first _pickCount; the rest are left from earlier steps.
  std::vector<Pick> _picks;
  size_t _pickCount = 0;
};

}  // namespace bulwark
