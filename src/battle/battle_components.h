// Every component of the battle, defined once: sides and markers, stats, requests and one-frame
// events, and the links to the views that show a fighter. Timers live in frame/timers.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frame/battle_tags.h"          // sides, fighters, movement and the bullet components
#include "frame/character_animation.h"  // CharacterAnimationComponent
#include "frame/components.h"           // BattleOnly, IsCompleted, InstantDeath, ...
#include "frame/prefab_view.h"          // PrefabViewComponent
#include "frame/timers.h"               // AttackCooldownTimer, Stunned, Slowed, DeathTimer
#include "frame/weapon.h"               // WeaponViewComponent
#include "platform/ecs/world.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

class UnitBlueprint;
class BulletBlueprint;
class NavMeshAgent;
class HealthView;
class BulletView;
class SpellBattleSlot;

// A scene transform that may be gone by the time it is read (its view went back to the pool
// and was destroyed, say): lock it and check before use.
using TransformRef = std::weak_ptr<SceneObject>;

// --- Tags (PlayerTag, BattleActorTag, IsDeadAnimationComplete, HeroClickEvent,
// RangeWeaponComponent, MovementComponent and what a bullet blueprint puts on its bullets are in
// frame/battle_tags.h: blueprints and views outside the battle put them on)

// Belongs to the enemy side; the player's fighters search their targets among these.
struct EnemyTag {};
// A unit built from a unit blueprint.
struct IsMobComponent {};
// Boss rules: targets the wall, boss health and damage, slows capped, boss health bar.
struct IsBossComponent {};
// A humanoid body: a summon that replaces enemies may pick it.
struct IsHumanoid {};
// The player's wall; its death loses the battle.
struct BattleWall {};
// The current target is within attack range.
struct InAttackRange {};
// The bullet reached its aim point this step.
struct BulletHit {};
// The bullet's view keeps its rotation instead of turning along its path.
struct IgnoreRotation {};
// The death animation is playing.
struct IsDeadAnimation {};
// A request to let a dead body sink.
struct DisappearBody {};
// The player asked to leave the battle; on a fresh entity.
struct EndBattleEvent {};

// --- One-frame events of the battle group

// The fighter attacks this step.
struct CanAttack {};
// The attack animation reached its hit frame.
struct AnimationAttackCompleteEvent {};
// Play the hurt reaction, unless the hit turns out lethal.
struct TakeDamageAnimationEvent {};
// Health dropped and the entity lives.
struct IsHealthChangeEvent {};

// Damage to subtract from the owner's health this step.
struct MakeDamageRequest {
  float Damage = 0.0f;
  std::string Source;
  // A critical hit is among the blows; only the damage number reads it.
  bool Critical = false;
};

// Fire one bullet this step.
struct WeaponShoot {
  const BulletBlueprint* Bullet = nullptr;
  bool BestRadiusTarget = false;
};

// Create one unit; on a fresh entity of its own, from a wave or a summon.
struct UnitSpawnEvent {
  const UnitBlueprint* MobToSpawn = nullptr;
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float HpMultiplier = 1.0f;
};

// --- Components with fields

// The point other fighters aim at and measure their distance to.
struct Targetable {
  TransformRef TargetableTransform;
};

// Maximum health.
struct HealthBaseComponent {
  int32_t Value = 0;
};

// Current health; taking it away marks the death.
struct HealthCurrentComponent {
  float Value = 0.0f;
};

// Seconds between attacks, damage per attack before buffs, attack range, the shots that share
// one attack's damage, and the statistics key naming the attacker.
struct BattleAttackStats {
  float AttackCooldown = 0.0f;
  float Damage = 0.0f;
  float Range = 0.0f;
  int32_t ShotsPerPeriod = 0;
  std::string Source;
};

// Seconds between attacks after the attack-speed buff, and that buff's factor (which also drives
// the attack animation's speed).
struct AttackCooldown {
  float Cooldown = 0.0f;
  float AttackSpeedMultiplier = 0.0f;
};

// The damage package an attacker deals this step, or a bullet carries.
struct ContainerDamageComponent {
  MakeDamageRequest DamageRequest;
};

// The fighter's current target, its aim point and the distance to it.
struct BattleTarget {
  Entity TargetEntity;
  TransformRef TargetTransform;
  float Distance = 0.0f;
};

// A bullet's aim point.
struct MovementTarget {
  glm::vec3 Position{0.0f};
};

// An attack deals double damage when Chance is at least a random integer from 0 to 99.
struct CriticalChance {
  float Chance = 0.0f;
};

// Continuous health drain. Duration travels with it but nothing counts it down.
struct DamageOverTime {
  float DamagePerSecond = 0.0f;
  float Duration = 0.0f;
  std::string Source;
};

// On a spawn request: the spawned unit's damage.
struct ReplaceDamageStats {
  float Damage = 0.0f;
};

// On a spawn request: the spawned unit's maximum health.
struct ReplaceHealthStats {
  float Hp = 0.0f;
};

// A bullet's fixed aim offset.
struct SpreadComponent {
  glm::vec3 Spread{0.0f};
};

// Progress of an arcing bullet.
struct BallisticMovement {
  float DistancePassed = 0.0f;
  glm::vec3 StartPosition{0.0f};
  float TargetDistance = 0.0f;
};

// --- Waves

// One wave group, one entity per group during a battle: the mob it spawns, how many are still to
// come, seconds between two of them, and seconds between the end of the previous group and its
// first. While it waits it carries a SimpleTimer; once it has spawned its last mob, IsCompleted.
struct WaveComponent {
  const UnitBlueprint* MobToSpawn = nullptr;
  float Amount = 0.0f;
  float Interval = 0.0f;
  float Delay = 0.0f;
};

// --- View links: each holds one part of the entity's view, lent by the pool. PrefabViewComponent,
// CharacterAnimationComponent and WeaponViewComponent come with their behaviours from the frame.

// The unit's navigation agent; releasing it disables the agent.
struct NavMeshAgentComponent {
  NavMeshAgent* Agent = nullptr;
};

// The floating health bar.
struct HealthViewComponent {
  HealthView* Health = nullptr;
};

// The hero's spell button.
struct AbilityButtonViewComponent {
  SpellBattleSlot* View = nullptr;
};

// Damage sources that the battle statistics leave out: every enemy mob deals "Zombie", the life
// drain of summoned units is "Life".
namespace DamageSources {
inline constexpr const char* Zombie = "Zombie";
inline constexpr const char* Life = "Life";
}  // namespace DamageSources

}  // namespace bulwark
