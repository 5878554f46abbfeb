// Speed, destination and stop flag of every fighter's navigation agent.
#include "battle/battle_move_system.h"

#include <memory>

#include "battle/battle_components.h"
#include "battle/same_owner.h"
#include "platform/nav/nav_mesh_agent.h"

namespace bulwark {

BattleMoveSystem::BattleMoveSystem(World& world)
    : _world(world),
      _walkers(world.GetFilter(Include<BattleTarget, NavMeshAgentComponent, MovementComponent>{})),
      _idle(world.GetFilter(Include<NavMeshAgentComponent>{}, Exclude<BattleTarget>{})) {}

void BattleMoveSystem::Run() {
  // Walkers come in runs with one target (a crowd of mobs and the wall): the target is locked
  // and measured once per run. Setting agents moves no scene object, so what was measured holds;
  // holding the lock keeps the object from going meanwhile.
  std::shared_ptr<SceneObject> target;
  bool reachable = false;
  glm::vec3 destination{0.0f};
  // What stops a walker is asked of every one: the pools of what the filter does not hand out
  // are looked up once. Walkers live, and setting agents adds no component.
  const IComponentPool* inRange = _world.FindPool(TypeIdOf<InAttackRange>());
  const IComponentPool* stunned = _world.FindPool(TypeIdOf<Stunned>());
  const IComponentPool* healthy = _world.FindPool(TypeIdOf<HealthCurrentComponent>());
  auto holds = [](const IComponentPool* pool, const Entity& entity) {
    return pool != nullptr && pool->Has(entity.Index);
  };
  _walkers.Each<const BattleTarget, const NavMeshAgentComponent, MovementComponent>(
      [&](Entity entity, const BattleTarget& battleTarget, const NavMeshAgentComponent& navigation,
          MovementComponent& movement) {
        const Slowed* slowed = _world.TryGet<Slowed>(entity);
        movement.SpeedMultiplier = slowed != nullptr ? slowed->Multiplier : 1.0f;
        NavMeshAgent* agent = navigation.Agent;
        if (agent == nullptr) return;
        agent->Speed = movement.Speed * movement.SpeedMultiplier;
        const TransformRef& reference = battleTarget.TargetTransform;
        // An empty reference matches only an empty hold, and both mean no target.
        if (!SameOwner(reference, target)) {
          target = reference.lock();
          reachable = target != nullptr && !target->IsDestroyed();
          if (reachable) destination = target->WorldPosition();
        }
        if (reachable) agent->SetDestination(destination);
        agent->IsStopped =
            holds(inRange, entity) || holds(stunned, entity) || !holds(healthy, entity);
      });
  _idle.Each<const NavMeshAgentComponent>([](const NavMeshAgentComponent& navigation) {
    if (navigation.Agent != nullptr) navigation.Agent->IsStopped = true;
  });
}

}  // namespace bulwark
