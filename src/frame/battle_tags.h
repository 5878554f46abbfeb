// The battle components that blueprints and views already put on entities: sides, fighters,
// ranged weapons, bullets and the view-driven events. The battle adds its own around them.
#pragma once

#include <string>

namespace bulwark {

class BulletBlueprint;
class BulletView;
class SceneObject;

// Belongs to the player's side: towers, the wall, summoned units.
struct PlayerTag {};

// Takes part in the fight: picks targets and attacks.
struct BattleActorTag {};

// Shoots bullets instead of striking directly.
struct RangeWeaponComponent {
  const BulletBlueprint* MainBullet = nullptr;
};

// The sinking of a dead body has finished; the entity may go.
struct IsDeadAnimationComplete {};

// A tower's view was tapped; a one-frame event of the battle group.
struct HeroClickEvent {};

// A unit's walking speed in world units per second and its current slow factor; bullets use the
// speed only.
struct MovementComponent {
  float Speed = 0.0f;
  float SpeedMultiplier = 0.0f;
};

// --- What a bullet blueprint gives its bullets

// A projectile.
struct Bullet {};
// A projectile that flies on an arc.
struct Ballistic {};

// Area damage on hit: the radius, the percent dealt inside it, and whether the main target takes
// the full amount.
struct RadiusDamage {
  float Radius = 0.0f;
  float DamagePercent = 0.0f;
  bool MainTargetHit = false;
};

// Slow applied on hit: seconds, and percent of the speed taken away.
struct SlowHitEffect {
  float Duration = 0.0f;
  float SlowPercent = 0.0f;
};

// Stun applied on hit, in seconds.
struct StunHitEffect {
  float Duration = 0.0f;
};

// Push applied to a hit unit.
struct KnockBackHitEffect {
  float Velocity = 0.0f;
};

// What to show and play where a bullet hits. The clip is named by its id; none = silent.
struct BulletExplosionEffect {
  const SceneObject* Explosion = nullptr;
  std::string AudioClip;
  float SoundVolume = 0.0f;
};

// The bullet's visual.
struct BulletViewComponent {
  BulletView* ViewObject = nullptr;
};

}  // namespace bulwark
