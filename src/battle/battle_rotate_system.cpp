// Turning fighters towards their targets.
#include "battle/battle_rotate_system.h"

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
  for (Entity entity : _aiming) {
    PrefabView* view = _world.Get<PrefabViewComponent>(entity).ViewObject;
    SceneObject* object = view != nullptr ? view->Object() : nullptr;
    if (object == nullptr) continue;
    const TransformRef& reference = _world.Get<BattleTarget>(entity).TargetTransform;
    if (!SameOwner(reference, target)) target = reference.lock();
    if (target == nullptr || target->IsDestroyed()) continue;
    const glm::vec3 direction = target->WorldPosition() - object->WorldPosition();
    view->RotateTo(LookRotation(direction), TurnSpeed, _time.DeltaTime);
  }
}

}  // namespace bulwark
