// Damage and hit effects of arriving bullets.
#include "battle/bullet_hit_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "battle/battle_axis.h"
#include "battle/battle_effects.h"
#include "battle/character_animation_behaviour.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Gives null when the entity has no view link, the link is empty, or its scene object is missing
// or already destroyed, so callers need only one null test before they read a position.
SceneObject* ViewObjectOf(World& world, Entity entity) {
  const PrefabViewComponent* link = world.TryGet<PrefabViewComponent>(entity);
  if (link == nullptr || link->ViewObject == nullptr) return nullptr;
  SceneObject* object = link->ViewObject->Object();
  return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

}  // namespace

// The filter asks for MovementTarget as well as BulletHit, so a bullet stops matching once Run
// removes its MovementTarget. `effects` may be null, which Run tests before it shows a blast.
BulletHitSystem::BulletHitSystem(World& world, Physics& physics, const SceneData& scene,
                                 BattleEffects* effects)
    : _world(world),
      _physics(physics),
      _scene(scene),
      _effects(effects),
      _arrived(world.GetFilter(Include<MovementTarget, ContainerDamageComponent, BulletHit>{})) {}

void BulletHitSystem::Run() {
  for (Entity bullet : _arrived) {
    SceneObject* view = ViewObjectOf(_world, bullet);
    // Taken before the targets are removed below, because a bullet without a view falls back on
    // its MovementTarget position.
    glm::vec3 hitPoint =
        view != nullptr ? view->WorldPosition() : _world.Get<MovementTarget>(bullet).Position;
    const RadiusDamage* radius = _world.TryGet<RadiusDamage>(bullet);
    const BattleTarget* target = _world.TryGet<BattleTarget>(bullet);
    // An area bullet without a view takes the other branch and hits its single target at full
    // damage.
    if (radius != nullptr && view != nullptr) {
      // The blast is centred on the living main target's own position, not on where the bullet
      // stopped.
      if (radius->MainTargetHit && target != nullptr && target->TargetEntity.IsAlive()) {
        if (SceneObject* targetView = ViewObjectOf(_world, target->TargetEntity)) {
          hitPoint = targetView->WorldPosition();
        }
      }
      // Read before the damage is dealt: `radius` points into the world's storage and may no
      // longer be valid after ApplyRadiusDamage.
      const float reach = radius->Radius;
      ApplyRadiusDamage(bullet, hitPoint, *radius);
      if (_effects != nullptr) _effects->ShowBlast(hitPoint, reach);
    } else if (target != nullptr) {
      ApplyDamage(target->TargetEntity, bullet, 100.0f);
    }
    // Removing these ends the bullet's flight and keeps it from dealing its damage again in a
    // later step.
    _world.Del<BattleTarget>(bullet);
    _world.Del<MovementTarget>(bullet);
    if (const auto* explosion = _world.TryGet<BulletExplosionEffect>(bullet)) {
      Explode(*explosion, hitPoint);
    }
  }
}

void BulletHitSystem::ApplyRadiusDamage(Entity bullet, const glm::vec3& position,
                                        const RadiusDamage& radius) {
  // Copied: the bullet's components may move while its victims take their damage.
  const RadiusDamage area = radius;
  const BattleTarget* target = _world.TryGet<BattleTarget>(bullet);
  // Stays null for a bullet without a target, and then every victim takes the area share.
  const Entity mainTarget = target != nullptr ? target->TargetEntity : NullEntity;
  const std::vector<OverlapHit> hits = _physics.OverlapSphere(position, area.Radius);
  for (const OverlapHit& hit : hits) {
    const PrefabView* view =
        hit.Object != nullptr ? hit.Object->GetBehaviour<PrefabView>() : nullptr;
    if (view == nullptr) continue;
    const Entity victim = view->GetEntity();
    // Area damage hurts only the enemy side, whoever fired.
    if (!_world.Has<EnemyTag>(victim)) continue;
    // With a package of 80 and a DamagePercent of 50, the main target takes 80 and each other
    // enemy 40. Without MainTargetHit the main target takes 40 too.
    const float percent = area.MainTargetHit && !mainTarget.IsNull() && victim == mainTarget
                              ? 100.0f
                              : area.DamagePercent;
    ApplyDamage(victim, bullet, percent);
  }
}

void BulletHitSystem::ApplyDamage(Entity target, Entity bullet, float percent) {
  // A target that died while the bullet flew, or an entity of another world, takes neither damage
  // nor effects.
  if (!target.IsAlive() || target.Owner != &_world) return;
  const MakeDamageRequest package = _world.Get<ContainerDamageComponent>(bullet).DamageRequest;
  // The bullet's share replaces what the target was to take this step, blows and earlier
  // bullets included.
  _world.Get<MakeDamageRequest>(target) =
      MakeDamageRequest{package.Damage * percent / 100.0f, package.Source, package.Critical};
  _world.Get<TakeDamageAnimationEvent>(target);

  if (_world.Has<KnockBackHitEffect>(bullet)) KnockBack(target, bullet);
  if (const auto* slow = _world.TryGet<SlowHitEffect>(bullet)) Slow(target, *slow);
  if (const auto* stun = _world.TryGet<StunHitEffect>(bullet)) {
    // A new stun replaces the running timer instead of adding to it, even when the new one is
    // shorter.
    _world.Replace(target, MakeTimer<Stunned>(stun->Duration));
  }
}

void BulletHitSystem::KnockBack(Entity target, Entity bullet) {
  SceneObject* bulletView = ViewObjectOf(_world, bullet);
  const NavMeshAgentComponent* agentLink = _world.TryGet<NavMeshAgentComponent>(target);
  const CharacterAnimationComponent* animationLink =
      _world.TryGet<CharacterAnimationComponent>(target);
  // The push needs the bullet's position, the target's agent and its animation. If one is missing
  // only the push is dropped, as the damage is already written.
  if (bulletView == nullptr || agentLink == nullptr || agentLink->Agent == nullptr ||
      animationLink == nullptr) {
    return;
  }
  CharacterAnimationBehaviour* animation = CharacterAnimationBehaviour::Of(*animationLink);
  if (animation == nullptr) return;

  const float velocity = _world.Get<KnockBackHitEffect>(bullet).Velocity;
  const glm::vec3 offset = agentLink->Agent->NextPosition() - bulletView->WorldPosition();
  const float length = glm::length(offset);
  // A bullet exactly on the agent gives no direction. The zero vector avoids a division by zero
  // and falls through to the straight push below.
  glm::vec3 impulse = length > 0.0f ? velocity * (offset / length) : glm::vec3(0.0f);
  // Always away from the wall, even from a bullet that lands beyond its target: the part of the
  // push that points at the wall is turned around.
  const float towardsWall = glm::dot(impulse, AwayFromWall);
  // With AwayFromWall along +x, a push of (-3, 0, 4) has a dot product of -3 and becomes (3, 0,
  // 4): same length, sideways part kept.
  if (towardsWall < 0.0f) impulse -= 2.0f * towardsWall * AwayFromWall;
  // Written as a negated comparison so that a length that is not a number also takes the straight
  // push.
  if (!(glm::length(impulse) >= MinImpulse)) impulse = velocity * AwayFromWall;
  animation->ApplyImpulse(impulse);
}

void BulletHitSystem::Slow(Entity target, const SlowHitEffect& slow) {
  // A SlowPercent of 40 gives a share of 0.4 and a speed multiplier of 0.6; a boss is held to 0.1
  // and keeps 0.9. A negative percent becomes 0, so a slow never speeds a unit up.
  float share = slow.SlowPercent / 100.0f;
  // A share above 1 would make the unit walk backwards; bosses shrug off all but a little.
  share = std::clamp(share, 0.0f, _world.Has<IsBossComponent>(target) ? BossMaxSlow : 1.0f);
  Slowed slowed;
  slowed.Timer = SimpleTimer(slow.Duration);
  slowed.Multiplier = 1.0f - share;
  _world.Replace(target, std::move(slowed));
}

void BulletHitSystem::Explode(const BulletExplosionEffect& explosion, const glm::vec3& position) {
  // Without an explosion view there is no sound either; with one, the sound plays even if the pool
  // is absent or gives no instance.
  if (explosion.Explosion == nullptr) return;
  if (_scene.Pool != nullptr) {
    std::shared_ptr<SceneObject> instance =
        _scene.Pool->GetInstance(*explosion.Explosion, _scene.BattleEffectsContainer);
    if (instance != nullptr) instance->SetWorldPosition(position);
  }
  if (!explosion.AudioClip.empty() && _scene.Sound != nullptr) {
    _scene.Sound->PlayEffectClip(explosion.AudioClip, explosion.SoundVolume);
  }
}

}  // namespace bulwark
