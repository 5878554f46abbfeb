// Fires the bullets that ranged fighters asked for this step: each bullet carries the shooter's
// target, aim point and damage package and leaves the shooter's muzzle (or, for a volley from
// above, drops from over the target).
#pragma once

#include <memory>

#include "battle/battle_components.h"
#include "battle/battle_tally.h"
#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/physics/physics.h"
#include "platform/reactive/reactive.h"

namespace bulwark {

class BattleTargetSystem;

class WeaponShootSystem : public ISystem {
 public:
  // How far above its target a volley from above starts.
  static constexpr float FromAboveHeight = 30.0f;

  // Bullet views come from the scene's pool; `physics` counts the colliders around enemies. With
  // a tally, every bullet fired is counted in it.
  WeaponShootSystem(World& world, BattleTargetSystem& targets, Physics& physics,
                    const SceneData& scene, BattleTally* tally = nullptr,
                    Scheduler* reactive = nullptr);

  void Run() override;

  // The aim point of the enemy with the most colliders (of any side) within `radius` of it, the
  // earlier enemy on a tie; none when there is no enemy.
  std::shared_ptr<SceneObject> GetBestRadiusTarget(float radius);

 private:
  // The bullet of one request; the null entity when it cannot be aimed.
  Entity Shoot(Entity shooter, const WeaponShoot& request);

  World& _world;
  BattleTargetSystem& _targets;
  Physics& _physics;
  const SceneData& _scene;
  BattleTally* _tally;
  // Times the muzzle flashes; null: they show and hide at once.
  Scheduler* _reactive;
  Filter& _shooters;
};

}  // namespace bulwark
