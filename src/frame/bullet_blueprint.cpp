// Building bullet entities and their views.
#include <memory>

#include "frame/battle_tags.h"
#include "frame/blueprint.h"
#include "frame/bullet_view.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// Turns the blueprint's fields into one bullet entity: fixed components first, then those for the
// hit effects switched on, then a pooled view, then the explosion. The short overload runs the
// same path with a default SceneData. A missing view does not stop creation; the entity is
// returned without the view components.
Entity BulletBlueprint::CreateEntity(World& world) const {
  return CreateEntity(world, SceneData{});
}

Entity BulletBlueprint::CreateEntity(World& world, const SceneData& scene) const {
  Entity entity = world.NewEntity();
  world.Get<Bullet>(entity);
  world.Get<BattleOnly>(entity);
  world.Get<MovementComponent>(entity).Speed = _fields.MoveComponent.Speed;
  // The entity points back at this blueprint, so the blueprint must outlive it.
  world.Get<BlueprintRefComponent<BulletBlueprint>>(entity).Blueprint = this;
  // A radius of 0 or less adds no component at all, rather than one with a zero radius.
  if (_fields.RadiusDamage > 0.0f) {
    world.Get<RadiusDamage>(entity) = RadiusDamage{_fields.RadiusDamage, 100.0f, false};
  }
  if (_fields.Stun) world.Get<StunHitEffect>(entity).Duration = _fields.StunDuration;
  if (_fields.KnockBack) world.Get<KnockBackHitEffect>(entity).Velocity = _fields.KnockBackVelocity;
  if (_fields.Slow) {
    world.Get<SlowHitEffect>(entity) = SlowHitEffect{_fields.SlowDuration, _fields.SlowPercent};
  }
  if (_fields.BallisticMovement) world.Get<Ballistic>(entity);

  if (_fields.Prefab != nullptr && scene.Pool != nullptr) {
    std::shared_ptr<SceneObject> instance =
        scene.Pool->GetInstance(*_fields.Prefab, scene.PlayerTowersContainer);
    if (instance != nullptr) {
      // A template drawn without a view behaviour still gets one, so that the release at
      // destruction finds its way back to the pool.
      PrefabView* view = instance->GetBehaviour<PrefabView>();
      if (view == nullptr) view = &instance->AddBehaviour<PrefabView>();
      view->SetEntity(entity);
      view->Pool = scene.Pool;
      world.Get<PrefabViewComponent>(entity).ViewObject = view;
      // Unlike PrefabView, a missing BulletView is not added; the entity then simply has no
      // BulletViewComponent.
      if (auto* bulletView = instance->GetBehaviour<BulletView>()) {
        world.Get<BulletViewComponent>(entity).ViewObject = bulletView;
      }
    } else {
      // Logged only when a prefab and a pool were both given; lacking either skips the view
      // silently.
      Log::Engine().error("Bullet {}: no view could be taken from the pool", GetId());
    }
  }

  // Sound and volume are stored only alongside an effect, so a sound configured without one is
  // ignored.
  if (_fields.ExplosionEffect != nullptr) {
    BulletExplosionEffect& explosion = world.Get<BulletExplosionEffect>(entity);
    explosion.Explosion = _fields.ExplosionEffect;
    if (!_fields.ExplosionSound.empty()) {
      explosion.AudioClip = _fields.ExplosionSound;
      explosion.SoundVolume = _fields.ExplosionVolume;
    }
  }
  return entity;
}

}  // namespace bulwark
