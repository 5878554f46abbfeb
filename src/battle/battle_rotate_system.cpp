// Turning fighters towards their targets.
#include "battle/battle_rotate_system.h"

#include <cstring>
#include <memory>

#include "battle/battle_components.h"
#include "battle/same_owner.h"
#include "platform/scene/transform.h"

namespace bulwark {

BattleRotateSystem::BattleRotateSystem(World& world, const Time& time)
    : _world(world),
      _time(time),
      _aiming(world.GetFilter(Include<PrefabViewComponent, BattleTarget, InAttackRange>{})) {}

void BattleRotateSystem::Run() {
  // Fighters come in runs with one target (mobs at the wall): it is locked once per run, and the
  // lock held keeps it from going meanwhile. Its position is still asked each time: a turn moves
  // whatever the turning object carries.
  std::shared_ptr<SceneObject> target;
  _aiming.Each<const PrefabViewComponent, const BattleTarget>(
      [&](Entity entity, const PrefabViewComponent& viewComponent, const BattleTarget& aim) {
        PrefabView* view = viewComponent.ViewObject;
        SceneObject* object = view != nullptr ? view->Object() : nullptr;
        if (object == nullptr) return;
        const TransformRef& reference = aim.TargetTransform;
        if (!SameOwner(reference, target)) target = reference.lock();
        if (target == nullptr || target->IsDestroyed()) return;
        const glm::vec3 direction = target->WorldPosition() - object->WorldPosition();
        view->RotateTo(FacingAlong(entity, direction), TurnSpeed, _time.DeltaTime);
      });
}

const glm::quat& BattleRotateSystem::FacingAlong(Entity entity, const glm::vec3& direction) {
  if (entity.Index >= _facings.size()) _facings.resize(entity.Index + 1);
  Facing& facing = _facings[entity.Index];
  // LookRotation is a function of the direction alone: the same bits give the same rotation. A
  // fighter standing still against a still target asks for the same one step after step.
  if (facing.Generation != uint64_t{entity.Generation} + 1 ||
      std::memcmp(&facing.Direction, &direction, sizeof direction) != 0) {
    facing.Generation = uint64_t{entity.Generation} + 1;
    facing.Direction = direction;
    facing.Rotation = LookRotation(direction);
  }
  return facing.Rotation;
}

}  // namespace bulwark
