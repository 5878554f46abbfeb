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
#include "platform/scene/world_position_reader.h"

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
  static constexpr uint32_t kNoPick = UINT32_MAX;
  // Where an entity stands at the start of this step: its view, and the point others aim at.
  struct Place {
    Entity Who;
    bool ViewTaken = false;
    bool AimTaken = false;
    bool HasView = false;
    bool HasAim = false;
    glm::vec3 View{0.0f};
    glm::vec3 Aim{0.0f};
    // The pick this fighter made this step, if it made one.
    uint32_t PickIndex = kNoPick;
  };
  // A position that may be unknown.
  struct Point {
    bool Known = false;
    glm::vec3 Position{0.0f};
  };
  // The candidates of one side that have an aim point, their Targetable and where they are aimed
  // at, in filter order; the coordinates apart, so the nearest-search walks plain arrays.
  struct Spots {
    std::vector<Entity> Candidates;
    std::vector<const Targetable*> Targetables;
    std::vector<float> X, Y, Z;
    size_t Size() const { return Candidates.size(); }
  };
  // The opponent a fighter takes this step, with everything setting it needs.
  struct Pick {
    Entity Fighter;
    glm::vec3 View{0.0f};
    Entity Target;
    const Targetable* TargetTargetable = nullptr;
    Point Aim;
  };

  // Copies, once, where everything this step's targeting reads stands: the views of the fighters
  // and of those that have a target, the aim points of every candidate and of every target.
  // Nothing moves while targeting runs, and each position costs a walk through the scene.
  void TakePlaces();
  // Forgets the places of the last step.
  void ClearPlaces();
  // The entity's place this step, made empty when it has none yet. Growing moves the places: a
  // reference is not kept across the placing of another entity.
  Place& PlaceOf(const Entity& entity);
  // The place of an entity placed this step, or null.
  const Place* FindPlace(const Entity& entity) const;
  // Takes the entity's view position, given its view behaviour (or null).
  void TakeView(Place& place, const PrefabView* view);
  // Takes the entity's aim point, given its Targetable (or null) and its view behaviour (a unit
  // mostly aims at its own view, known already).
  void TakeAim(Place& place, const Targetable* targetable, const PrefabView* view);
  // The view behaviour of each member of the filter (null where there is none, or its object is
  // gone), into _views, in filter order.
  void FindViews(Filter& filter);
  // Places the filter's members with view and aim, and lists those with an aim point.
  void PlaceCandidates(Filter& filter, Spots& spots);
  // Places the entity with its view and its aim point.
  void PlaceAim(const Entity& entity);
  // Places the members of the filter with their view.
  void PlaceViews(Filter& filter);
  // The nearest of the spots (the earlier on a tie), or spots.Size() when none can be measured.
  static size_t ClosestSpot(const glm::vec3& from, const Spots& spots);
  // Every fighter with a view picks the opponent it takes this step (the nearest, or the wall for
  // a boss), in filter order.
  void PickTargets();
  // The view and the aim point of a placed entity.
  Point PlacedView(const Entity& entity) const;
  // The aim point of an entity, placed now if it was not yet.
  Point PlacedAim(const Entity& entity);
  // Sets the target as UpdateTargetData does, from positions already taken.
  void SetTarget(BattleTarget& battleTarget, const Point& view, const Entity& target,
                 const Targetable* targetable, const Point& aim);
  // The entity's view object, if it has one that is not destroyed.
  const SceneObject* ViewObjectOf(const Entity& entity) const;
  // The position of the entity's view, if it has one.
  bool ViewPosition(const Entity& entity, glm::vec3& position) const;

  World& _world;
  Filter& _noTargetFiler;
  Filter& _activeTargetFilter;
  Filter& _battleWall;
  Filter& _potentialTargetsPlayer;
  Filter& _potentialTargetsEnemy;
  // This step's places, and each placed entity's place by entity index (0: none, else the place's
  // position + 1).
  std::vector<Place> _places;
  std::vector<uint32_t> _placeOf;
  WorldPositionReader _positions;
  Spots _enemySpots;
  Spots _playerSpots;
  // View behaviours and objects of one filter's members, in filter order.
  std::vector<const PrefabView*> _views;
  std::vector<const SceneObject*> _viewObjects;
  // This step's picks are the first _pickCount; the rest are left from earlier steps.
  std::vector<Pick> _picks;
  size_t _pickCount = 0;
};

}  // namespace bulwark
