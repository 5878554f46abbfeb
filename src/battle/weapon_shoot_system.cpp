// Creating, placing and aiming bullets.
#include "battle/weapon_shoot_system.h"

#include <vector>

#include "battle/battle_target_system.h"
#include "battle/spell_command.h"
#include "frame/blueprint.h"
#include "frame/weapon.h"
#include "platform/log/log.h"

namespace bulwark {
namespace {

// Each entity with a target, a damage package and a WeaponShoot request is turned into a bullet
// entity. Shoot first settles the aim, then lets the blueprint create the bullet, copies the
// shooter's combat data onto it and finally works out where it starts. The start may be overridden
// several times, so anything measured from it, such as the ballistic distance, comes last. Scene
// objects are reached through two helpers that turn missing or destroyed ones into null, and the
// callers test for that.
SceneObject* ViewObjectOf(World& world, Entity entity) {
  const PrefabViewComponent* link = world.TryGet<PrefabViewComponent>(entity);
  if (link == nullptr || link->ViewObject == nullptr) return nullptr;
  SceneObject* object = link->ViewObject->Object();
  return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

// The returned pointer shares ownership, so the object cannot be freed while the caller uses it.
// An expired reference and an object already flagged destroyed both give null.
std::shared_ptr<SceneObject> Live(const TransformRef& ref) {
  std::shared_ptr<SceneObject> object = ref.lock();
  return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

}  // namespace

WeaponShootSystem::WeaponShootSystem(World& world, BattleTargetSystem& targets, Physics& physics,
                                     const SceneData& scene, BattleTally* tally,
                                     Scheduler* reactive)
    : _world(world),
      _targets(targets),
      _physics(physics),
      _scene(scene),
      _tally(tally),
      _reactive(reactive),
      _shooters(world.GetFilter(Include<BattleTarget, ContainerDamageComponent, WeaponShoot>{})) {}

// The request stays on the shooter here; one still present at the next Run fires again.
void WeaponShootSystem::Run() {
  for (Entity shooter : _shooters)
    Shoot(shooter, _world.Get<WeaponShoot>(shooter));
}

std::shared_ptr<SceneObject> WeaponShootSystem::GetBestRadiusTarget(float radius) {
  std::vector<TransformRef> enemies = _targets.GetEnemiesTransform();
  if (enemies.empty()) return nullptr;
  // The first entry is only a fallback and may be null. Counts of 2, 4 and 4 pick the second
  // enemy; an enemy that counts no colliders never replaces the fallback.
  std::shared_ptr<SceneObject> best = Live(enemies.front());
  size_t bestCount = 0;
  for (const TransformRef& ref : enemies) {
    std::shared_ptr<SceneObject> enemy = Live(ref);
    if (enemy == nullptr) continue;
    const size_t count = _physics.OverlapSphereCount(enemy->WorldPosition(), radius);
    if (count > bestCount) {
      best = enemy;
      bestCount = count;
    }
  }
  return best;
}

Entity WeaponShootSystem::Shoot(Entity shooter, const WeaponShoot& request) {
  const BulletBlueprint* blueprint = request.Bullet;
  if (blueprint == nullptr) return NullEntity;
  const BattleTarget target = _world.Get<BattleTarget>(shooter);

  // The aim is settled before the bullet exists, so a shot that cannot be aimed leaves nothing.
  std::shared_ptr<SceneObject> aim;
  // The radius comes from the blueprint, not from a RadiusDamage component on the shooter, which
  // is copied to the bullet only later.
  if (request.BestRadiusTarget && blueprint->GetFields().RadiusDamage > 0.0f) {
    aim = GetBestRadiusTarget(blueprint->GetFields().RadiusDamage);
  } else {
    aim = Live(target.TargetTransform);
  }
  if (aim == nullptr) {
    Log::Debug().info("A shot of {} has nothing to aim at", blueprint->GetId());
    return NullEntity;
  }

  const Entity bullet = blueprint->CreateEntity(_world, _scene);
  // Counted after the refusals above, so a request that could not be aimed does not show in the
  // tally.
  if (_tally != nullptr) ++_tally->Shots[blueprint->GetId()];
  Weapon* weapon = nullptr;
  if (const auto* link = _world.TryGet<WeaponViewComponent>(shooter)) weapon = link->Weapon;
  // The bullet keeps the shooter's own target even when the best-radius search chose another
  // enemy; only the movement point below follows the chosen one. That point is the position at the
  // moment of firing.
  _world.Get<BattleTarget>(bullet) = target;
  _world.Get<MovementTarget>(bullet).Position = aim->WorldPosition();
  _world.Get<ContainerDamageComponent>(bullet) = _world.Get<ContainerDamageComponent>(shooter);

  // The blueprint's own effects win over the shooter's.
  if (const auto* radius = _world.TryGet<RadiusDamage>(shooter);
      radius != nullptr && !_world.Has<RadiusDamage>(bullet)) {
    _world.Get<RadiusDamage>(bullet) = *radius;
  }
  if (const auto* slow = _world.TryGet<SlowHitEffect>(shooter);
      slow != nullptr && !_world.Has<SlowHitEffect>(bullet)) {
    _world.Get<SlowHitEffect>(bullet) = *slow;
  }

  // A shooter without a weapon lets its bullets leave from its own place.
  glm::vec3 start(0.0f);
  if (weapon != nullptr) {
    weapon->Shot(_reactive);
    start = weapon->OriginPosition();
  } else if (SceneObject* shooterView = ViewObjectOf(_world, shooter)) {
    start = shooterView->WorldPosition();
  }
  SceneObject* view = ViewObjectOf(_world, bullet);
  if (view != nullptr) view->SetWorldPosition(start);

  // Alternative fire replaces the start chosen above. A volley from above hangs over the shooter's
  // own target, not over the best-radius aim: a target at (2, 0, 5) gives a start of (2, 30, 5).
  // If that target is gone, the weapon's ability origin is used instead, and without a weapon the
  // earlier start stands.
  if (_world.Has<AlternativeFire>(shooter)) {
    const auto* volley = _world.TryGet<AlternativeFireStats>(shooter);
    std::shared_ptr<SceneObject> over = Live(target.TargetTransform);
    if (volley != nullptr && volley->FromAbove && over != nullptr) {
      start = over->WorldPosition() + glm::vec3(0.0f, FromAboveHeight, 0.0f);
      if (view != nullptr) {
        view->SetWorldPosition(start);
        view->SetWorldRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      }
      _world.Get<IgnoreRotation>(bullet);
    } else if (weapon != nullptr) {
      start = weapon->AbilityOriginPosition();
      if (view != nullptr) view->SetWorldPosition(start);
    }
  }

  // This must follow every change of start, since the flight length is measured from it: a start
  // of (0, 30, 0) and an aim of (40, 0, 0) give 50.
  if (_world.Has<Ballistic>(bullet)) {
    const glm::vec3 aimPoint = _world.Get<MovementTarget>(bullet).Position;
    _world.Get<BallisticMovement>(bullet) =
        BallisticMovement{0.0f, start, glm::distance(start, aimPoint)};
  }
  // Nothing can carry a bullet without a view to its aim point: it lands at once.
  if (view == nullptr) _world.Get<BulletHit>(bullet);
  return bullet;
}

}  // namespace bulwark
