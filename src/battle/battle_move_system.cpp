// Speed, destination and stop flag of every fighter's navigation agent.
#include "battle/battle_move_system.h"

#include <memory>

#include "battle/battle_components.h"
#include "platform/nav/nav_mesh_agent.h"

namespace bulwark {

BattleMoveSystem::BattleMoveSystem(World& world)
    : _world(world),
      _walkers(world.GetFilter(Include<BattleTarget, NavMeshAgentComponent, MovementComponent>{})),
      _idle(world.GetFilter(Include<NavMeshAgentComponent>{}, Exclude<BattleTarget>{})) {}

void BattleMoveSystem::Run() {
  for (Entity entity : _walkers) {
    MovementComponent& movement = _world.Get<MovementComponent>(entity);
    const Slowed* slowed = _world.TryGet<Slowed>(entity);
    movement.SpeedMultiplier = slowed != nullptr ? slowed->Multiplier : 1.0f;
    NavMeshAgent* agent = _world.Get<NavMeshAgentComponent>(entity).Agent;
    if (agent == nullptr) continue;
    agent->Speed = movement.Speed * movement.SpeedMultiplier;
    if (std::shared_ptr<SceneObject> target =
            _world.Get<BattleTarget>(entity).TargetTransform.lock();
        target != nullptr && !target->IsDestroyed()) {
      agent->SetDestination(target->WorldPosition());
    }
    agent->IsStopped = _world.Has<InAttackRange>(entity) || _world.Has<Stunned>(entity) ||
                       !_world.Has<HealthCurrentComponent>(entity);
  }
  for (Entity entity : _idle) {
    if (NavMeshAgent* agent = _world.Get<NavMeshAgentComponent>(entity).Agent) {
      agent->IsStopped = true;
    }
  }
}

}  // namespace bulwark
