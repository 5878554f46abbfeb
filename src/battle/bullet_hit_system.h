// Deals the damage of every bullet that arrived this step: to its target, or to the enemies
// around where it landed, with its slow, stun and knock-back; then shows its explosion. A
// bullet's damage replaces what its victim was to take this step instead of adding to it.
#pragma once

#include <glm/glm.hpp>

#include "battle/battle_components.h"
#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/physics/physics.h"

namespace bulwark {

class BattleEffects;

class BulletHitSystem : public ISystem {
 public:
  // A boss is slowed by at most this share of its speed.
  static constexpr float BossMaxSlow = 0.1f;
  // Below this length a knock-back is replaced by a push straight along +x.
  static constexpr float MinImpulse = 0.1f;

  // `physics` finds the victims of area damage; explosions come from the scene's pool under its
  // battle effects container and sound through its sound controller; `effects`, when given,
  // shows the reach of every area hit as a ring on the ground.
  BulletHitSystem(World& world, Physics& physics, const SceneData& scene,
                  BattleEffects* effects = nullptr);

  void Run() override;

  // Every enemy with a collider within the radius of `position` takes its share.
  void ApplyRadiusDamage(Entity bullet, const glm::vec3& position, const RadiusDamage& radius);
  // The target, if it lives, takes `percent` of the bullet's package and the bullet's effects.
  void ApplyDamage(Entity target, Entity bullet, float percent);

 private:
  void KnockBack(Entity target, Entity bullet);
  void Slow(Entity target, const SlowHitEffect& slow);
  void Explode(const BulletExplosionEffect& explosion, const glm::vec3& position);

  World& _world;
  Physics& _physics;
  const SceneData& _scene;
  BattleEffects* _effects;
  Filter& _arrived;
};

}  // namespace bulwark
