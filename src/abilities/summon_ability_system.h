// Applies a cast summon spell: a squad of player units, one every 0.1 s, with the hero's damage
// share, the level's health and a life drain that ends them after the spell's duration; a
// replacing summon first kills the enemy humanoids nearest to the wall and takes their places.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "abilities/ability_components.h"
#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

class BattleBuffSystem;

// At most `count` non-boss enemy humanoids, nearest to the wall first (the battle's targeting
// answers it).
using EnemyHumanoidQuery = std::function<std::vector<Entity>(int32_t count)>;

class SummonAbilitySystem : public ISystem {
 public:
  // `closestEnemyHumanoids` may be empty: a replacing summon then replaces nobody. `scheduler`
  // times the squad's units; pending ones are cancelled with the battle.
  SummonAbilitySystem(World& world, const SceneData& scene, BattleBuffSystem& buffs,
                      EnemyHumanoidQuery closestEnemyHumanoids, Scheduler& scheduler);
  // Cancels the units still pending, should the battle's own cancelling not have come first.
  ~SummonAbilitySystem() override;

  // Every cast: the replaced enemies die in this step (their rewards are paid), the units are
  // scheduled 0.1 s apart from the next frame on, and the spent ability entity goes.
  void Run() override;

  // Where unit `index` of `maxCount` stands: on the line through the centre of the box's world
  // bounds along z, from one end to the other. A squad of one stands at the centre. An object
  // without a box collider gives its own position.
  static glm::vec3 GetPointInsideCollider(const SceneObject& box, int32_t index, int32_t maxCount);

  // Seconds between two units of a squad.
  static constexpr float SpawnTimeOffset = 0.1f;

 private:
  // The spawn request of unit `index`, from the timer, outside the battle step.
  void Spawn(const SummonAbility& ability, int32_t index,
             const std::vector<glm::vec3>& replacedPositions);

  World& _world;
  const SceneData& _scene;
  BattleBuffSystem& _buffs;
  EnemyHumanoidQuery _closestEnemyHumanoids;
  Scheduler& _scheduler;
  Filter& _summon;
  // The pending units; also in the battle's subscriptions.
  DisposableGroup _pending;
};

}  // namespace bulwark
