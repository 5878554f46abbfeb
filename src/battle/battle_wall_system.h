// The player's wall: made for each battle from the "Hp" resource, whose amount then mirrors the
// wall's health.
#pragma once

#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class ResourceSystem;

class BattleWallSystem : public ISystem {
 public:
  BattleWallSystem(World& world, ResourceSystem& resources, const SceneData& scene);

  // Before every other system's initialisation: the wall entity at full health, and the "Hp"
  // resource filled to match.
  void PreInit() override;
  // A wall whose health changed this step shows it, truncated, in the "Hp" resource.
  void Run() override;

  Entity WallEntity() const { return _wall; }

 private:
  World& _world;
  ResourceSystem& _resources;
  const SceneData& _scene;
  Filter& _changedWalls;
  Entity _hpResource;
  Entity _wall;
};

}  // namespace bulwark
