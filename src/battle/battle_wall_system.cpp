// Building the wall and mirroring its health into the "Hp" resource.
#include "battle/battle_wall_system.h"

#include "battle/battle_components.h"
#include "battle/battle_math.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "platform/log/log.h"

namespace bulwark {

BattleWallSystem::BattleWallSystem(World& world, ResourceSystem& resources, const SceneData& scene)
    : _world(world),
      _resources(resources),
      _scene(scene),
      _changedWalls(
          world.GetFilter(Include<HealthCurrentComponent, BattleWall, IsHealthChangeEvent>{})) {}

void BattleWallSystem::PreInit() {
  _wall = _world.NewEntity();
  _world.Get<BattleWall>(_wall);
  _world.Get<PlayerTag>(_wall);
  _world.Get<BattleOnly>(_wall);
  Targetable& targetable = _world.Get<Targetable>(_wall);
  if (_scene.PlayerBaseWall != nullptr) {
    targetable.TargetableTransform = _scene.PlayerBaseWall->weak_from_this();
  }

  _hpResource = _resources.GetResourceEntity(ResourceIds::Hp);
  Resource* hp = _hpResource.IsAlive() ? _world.TryGet<Resource>(_hpResource) : nullptr;
  if (hp == nullptr) {
    // The content pack always has the resource; without it the wall stands with no health and
    // falls at its first hit.
    Log::Engine().error("The wall has no \"Hp\" resource to take its health from");
    _world.Get<HealthBaseComponent>(_wall).Value = 0;
    _world.Get<HealthCurrentComponent>(_wall).Value = 0.0f;
    return;
  }
  // An unlimited capacity has no meaning for a wall; its current amount stands in.
  const int64_t capacity = hp->Capacity >= 0 ? hp->Capacity : hp->Amount;
  const int32_t health = SaturateToInt32(capacity);
  _world.Get<HealthBaseComponent>(_wall).Value = health;
  _world.Get<HealthCurrentComponent>(_wall).Value = static_cast<float>(health);
  hp->Amount = capacity;
  _world.Get<ResourceChangedEvent>(_hpResource);
}

void BattleWallSystem::Run() {
  if (!_hpResource.IsAlive()) return;
  Resource* hp = _world.TryGet<Resource>(_hpResource);
  if (hp == nullptr) return;
  for (Entity wall : _changedWalls) {
    hp->Amount = TruncateToInt32(_world.Get<HealthCurrentComponent>(wall).Value);
    _world.Get<ResourceChangedEvent>(_hpResource);
  }
}

}  // namespace bulwark
