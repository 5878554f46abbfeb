// Mobs and summoned units: the blueprint that builds them, with the per-wave difficulty and
// reward that wave generation and kill rewards are counted in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battle/battle_components.h"
#include "frame/blueprint.h"
#include "frame/scene_data.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

enum class TeamId : int32_t { Player = 0, Enemy = 1 };

// A point drawn uniformly inside the box collider of `box` (x, then y, then z, each within half
// the box's size around its centre, in the box's own space), returned in world space. An object
// without a box collider gives its own position.
glm::vec3 RandomPointInsideBox(const SceneObject& box, Random& random);

class UnitBlueprint : public Blueprint {
 public:
  // What a designer sets; the difficulty is derived.
  struct Fields {
    MovementComponent Movement;
    HealthBaseComponent HealthBase;
    BattleAttackStats AttackStats;
    TeamId Team = TeamId::Enemy;
    // View templates; one is chosen at random per unit. Null entries are skipped.
    std::vector<const SceneObject*> Prefab;
    // The view template ids the templates were resolved from (for checks and the log).
    std::vector<std::string> PrefabIds;
    // The ranged attack's bullet; none = the unit hits directly. The id names it until the
    // bullets are loaded (empty = none).
    const BulletBlueprint* Bullet = nullptr;
    std::string BulletId;
    int32_t Experience = 0;
    int32_t Reward = 0;
    bool IsBoss = false;
    bool IsHumanoid = false;
  };

  // `name` is the asset's name, which becomes the damage source of the units; empty = the id.
  UnitBlueprint(std::string id, Fields fields, std::string name = {});

  // Builds the unit without a view (no scene to take one from, no generator to place it).
  Entity CreateEntity(World& world) const override;
  // Builds the unit with its view from the pool under the team's spawn volume. Components, in
  // this order: IsMobComponent, BattleAttackStats, MovementComponent, HealthBaseComponent,
  // HealthCurrentComponent, BlueprintRefComponent<UnitBlueprint>, BattleActorTag, BattleOnly,
  // AttackCooldown, [RangeWeaponComponent], [IsBossComponent], [IsHumanoid], EnemyTag or
  // PlayerTag, then the view links, then Targetable.
  Entity CreateEntity(World& world, const SceneData& scene, Random& random) const;

  // Derives the difficulty at wave index 0.
  void OnValidate();

  static glm::vec3 GetRandomPointInsideCollider(const SceneObject& box, Random& random) {
    return RandomPointInsideBox(box, random);
  }
  // Every later unit of this blueprint gets `hp` (truncated) as its base health: a summon sets
  // its level's health before building. The blueprint is shared designer data, so this is the
  // one sanctioned change to it.
  void SetMaxHp(float hp) const;
  int32_t GetMaxHp() const { return _healthBaseComponent.Value; }

  // (Speed × hp × 0.25, times Range / 5 when Range > 5) + Damage / AttackCooldown × 15 + hp × 10,
  // all over 345; hp is the base health, scaled by the wave's health multiplier unless a boss.
  float CalculateDifficulty(int32_t waveIndex) const;
  // The reward times the wave's gold multiplier, truncated.
  int32_t GetReward(int32_t waveIndex) const;

  int32_t Experience() const { return _experience; }
  int32_t Reward() const { return _reward; }
  bool IsBoss() const { return _isBoss; }
  bool IsHumanoid() const { return _isHumanoid; }
  float Difficulty() const { return _difficulty; }
  TeamId Team() const { return _team; }
  const MovementComponent& Movement() const { return _movementComponent; }
  const BattleAttackStats& AttackStats() const { return _attackStats; }
  const std::vector<const SceneObject*>& Prefab() const { return _prefab; }
  const std::vector<std::string>& PrefabIds() const { return _prefabIds; }
  const BulletBlueprint* GetBullet() const { return _bullet; }
  const std::string& BulletId() const { return _bulletId; }
  // Links the bullet that BulletId names once the bullets are loaded; part of loading, not a
  // change of the designer data.
  void SetBullet(const BulletBlueprint* bullet) const { _bullet = bullet; }
  const std::string& GetName() const { return _name.empty() ? GetId() : _name; }

 private:
  Entity CreateEntity(World& world, const SceneData* scene, Random* random) const;
  // The view and its parts; returns the view's scene object, or null when the unit has none.
  SceneObject* AddView(World& world, Entity entity, const SceneData& scene, Random& random) const;
  // The parts of a view, each added when the view carries it.
  static void AttachNavigation(World& world, Entity entity, SceneObject& view);
  static void AttachAnimation(World& world, Entity entity, SceneObject& view,
                              ICharacterAnimationAttacher* attacher);
  static void AttachWeaponView(World& world, Entity entity, SceneObject& view);
  void AttachHealthBar(World& world, Entity entity, SceneObject& view,
                       const SceneData& scene) const;

  MovementComponent _movementComponent;
  // Mutable for SetMaxHp only.
  mutable HealthBaseComponent _healthBaseComponent;
  BattleAttackStats _attackStats;
  TeamId _team = TeamId::Enemy;
  std::vector<const SceneObject*> _prefab;
  std::vector<std::string> _prefabIds;
  mutable const BulletBlueprint* _bullet = nullptr;
  std::string _bulletId;
  int32_t _experience = 0;
  int32_t _reward = 0;
  bool _isBoss = false;
  bool _isHumanoid = false;
  float _difficulty = 0.0f;
  std::string _name;
};

}  // namespace bulwark
