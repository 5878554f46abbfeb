// The death sequence's steps that run inside the battle step.
#include "battle/entity_with_zero_health_die_system.h"

#include "battle/battle_components.h"
#include "battle/character_animation_behaviour.h"
#include "frame/components.h"

namespace bulwark {

EntityWithZeroHealthDieSystem::EntityWithZeroHealthDieSystem(World& world)
    : _world(world),
      _dying(world.GetFilter(Include<HealthBaseComponent>{},
                             Exclude<HealthCurrentComponent, IsDeadAnimation>{})),
      _sunk(world.GetFilter(Include<HealthBaseComponent, IsDeadAnimationComplete>{},
                            Exclude<HealthCurrentComponent, IsDestroyEntityRequest>{})) {}

void EntityWithZeroHealthDieSystem::Run() {
  for (Entity e : _dying) {
    if (_world.Has<BattleWall>(e)) continue;
    CharacterAnimationBehaviour* animation = nullptr;
    if (const auto* link = _world.TryGet<CharacterAnimationComponent>(e)) {
      animation = CharacterAnimationBehaviour::Of(*link);
    }
    // A view that cannot play its death (nothing was attached to animate it) would never let the
    // body go: it goes at once, like a unit without animation.
    if (animation == nullptr || _world.Has<InstantDeath>(e)) {
      _world.Get<IsDestroyEntityRequest>(e);
      continue;
    }
    _world.Del<BattleActorTag>(e);
    _world.Del<BattleTarget>(e);
    animation->OnDie();
    _world.Get<IsDeadAnimation>(e);
  }
  for (Entity e : _sunk) {
    _world.Get<IsDestroyEntityRequest>(e);
  }
}

}  // namespace bulwark
