// The battle components that blueprints and views already put on entities: sides, fighters,
// ranged weapons and the view-driven events. The battle adds its own around them.
#pragma once

namespace bulwark {

class BulletBlueprint;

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

}  // namespace bulwark
