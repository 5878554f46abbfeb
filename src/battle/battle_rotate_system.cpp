// Turning fighters towards their targets.
#include "battle/battle_rotate_system.h"

#include <memory>

#include "battle/battle_components.h"
#include "platform/scene/transform.h"

namespace bulwark {

BattleRotateSystem::BattleRotateSystem(World& world, const Time& time)
    : _world(world),
      _time(time),
      _aiming(world.GetFilter(Include<PrefabViewComponent, BattleTarget, InAttackRange>{})) {}

void BattleRotateSystem::Run() {
  for (Entity entity : _aiming) {
    PrefabView* view = _world.Get<PrefabViewComponent>(entity).ViewObject;
    std::shared_ptr<SceneObject> target = _world.Get<BattleTarget>(entity).TargetTransform.lock();
    if (view == nullptr || view->Object() == nullptr || target == nullptr ||
        target->IsDestroyed()) {
      continue;
    }
    const glm::vec3 direction = target->WorldPosition() - view->Object()->WorldPosition();
    view->RotateTo(LookRotation(direction), TurnSpeed, _time.DeltaTime);
  }
}

}  // namespace bulwark
