// Starting attacks and landing their blows.
#include "battle/attack_system.h"

#include "battle/character_animation_behaviour.h"
#include "frame/blueprint.h"

namespace bulwark {

AttackSystem::AttackSystem(World& world, BattleTally* tally)
    : _world(world),
      _tally(tally),
      _starting(world.GetFilter(Include<BattleTarget, ContainerDamageComponent, CanAttack>{})),
      _hitFrames(world.GetFilter(
          Include<BattleTarget, ContainerDamageComponent, AnimationAttackCompleteEvent>{})) {}

void AttackSystem::AddDamage(Entity target, const MakeDamageRequest& package) {
  MakeDamageRequest& request = _world.Get<MakeDamageRequest>(target);
  request.Damage += package.Damage;
  request.Source = package.Source;
  request.Critical = request.Critical || package.Critical;
}

void AttackSystem::Run() {
  for (Entity attacker : _starting) {
    if (_tally != nullptr) {
      if (const auto* tower = _world.TryGet<BlueprintRefComponent<TowerBlueprint>>(attacker);
          tower != nullptr && tower->Blueprint != nullptr) {
        ++_tally->Attacks[tower->Blueprint->GetId()];
      }
    }
    // The hit frame of the animation delivers the blow. A view that nothing animates (none was
    // attached when the unit was made) has no hit frame to wait for and strikes like one without.
    if (const auto* link = _world.TryGet<CharacterAnimationComponent>(attacker)) {
      if (CharacterAnimationBehaviour* animation = CharacterAnimationBehaviour::Of(*link)) {
        animation->DoAttack(false);
        continue;
      }
    }
    // Without an animation there is no hurt reaction either.
    const Entity target = _world.Get<BattleTarget>(attacker).TargetEntity;
    if (target.IsAlive()) {
      AddDamage(target, _world.Get<ContainerDamageComponent>(attacker).DamageRequest);
    }
  }

  for (Entity attacker : _hitFrames) {
    const Entity target = _world.Get<BattleTarget>(attacker).TargetEntity;
    const RangeWeaponComponent* weapon = _world.TryGet<RangeWeaponComponent>(attacker);
    if (weapon == nullptr) {
      if (!target.IsAlive()) continue;
      AddDamage(target, _world.Get<ContainerDamageComponent>(attacker).DamageRequest);
      _world.Get<TakeDamageAnimationEvent>(target);
    } else if (!_world.Has<AlternativeFire>(attacker)) {
      // The volleys of the alternative fire are the ability's own.
      _world.Get<WeaponShoot>(attacker).Bullet = weapon->MainBullet;
    }
  }
}

}  // namespace bulwark
