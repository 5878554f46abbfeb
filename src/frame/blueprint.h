// Blueprints: designer data that knows how to build one kind of entity, and
// the dictionary that finds them by id.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/battle_tags.h"
#include "frame/tower_type.h"
#include "platform/ecs/world.h"

namespace bulwark {

class SceneObject;
class PrefabView;
struct SceneData;

class Blueprint {
 public:
  explicit Blueprint(std::string id) : _id(std::move(id)) {}
  virtual ~Blueprint() = default;

  const std::string& GetId() const { return _id; }
  virtual Entity CreateEntity(World& world) const { return world.NewEntity(); }

 private:
  std::string _id;
};

// What a ranged attack fires: its look, its speed and flight, and what its hit does. The battle
// gives these their flight and hit rules.
class BulletBlueprint : public Blueprint {
 public:
  // What a designer sets.
  struct Fields {
    // The bullet's view template; none = a bullet without a view.
    const SceneObject* Prefab = nullptr;
    // Shown where the bullet hits; may be none.
    const SceneObject* ExplosionEffect = nullptr;
    // Speed is the bullet's speed.
    MovementComponent MoveComponent;
    // Area radius; 0 or less means a single target.
    float RadiusDamage = 0.0f;
    // Flies along an arc instead of straight.
    bool BallisticMovement = false;
    bool Stun = false;
    float StunDuration = 0.0f;  // seconds
    bool KnockBack = false;
    float KnockBackVelocity = 0.0f;
    bool Slow = false;
    float SlowDuration = 0.0f;  // seconds
    float SlowPercent = 0.0f;
    // Seconds a spent bullet lingers.
    float DeathTime = 1.0f;
    // The clip played with the explosion; empty = none.
    std::string ExplosionSound;
    float ExplosionVolume = 0.0f;
  };

  // A bullet with every default: no view, no effects.
  explicit BulletBlueprint(std::string id) : Blueprint(std::move(id)) {}
  BulletBlueprint(std::string id, Fields fields)
      : Blueprint(std::move(id)), _fields(std::move(fields)) {}

  // Builds the bullet without a view (no scene to take one from).
  Entity CreateEntity(World& world) const override;
  // Components, in this order: Bullet, BattleOnly, MovementComponent (the speed only),
  // BlueprintRefComponent<BulletBlueprint>, then when configured RadiusDamage {radius, 100 %},
  // StunHitEffect, KnockBackHitEffect, SlowHitEffect and Ballistic; then the view from the pool
  // under the towers container with PrefabViewComponent and, when the view carries one,
  // BulletViewComponent; last BulletExplosionEffect when there is an explosion.
  Entity CreateEntity(World& world, const SceneData& scene) const;

  // Every later bullet of this blueprint gets `radius`: the alternative fire sets its own. The
  // blueprint is shared designer data, so this is the one sanctioned change to it.
  void SetRadius(float radius) const { _fields.RadiusDamage = radius; }

  const Fields& GetFields() const { return _fields; }
  float DeathTime() const { return _fields.DeathTime; }

 private:
  // Mutable for SetRadius only.
  mutable Fields _fields;
};

class HeroBalance;  // the town's balance of one tower type

// Heroes, turrets and background turrets.
class TowerBlueprint : public Blueprint {
 public:
  TowerBlueprint(std::string id, TowerType type) : Blueprint(std::move(id)), _type(type) {}
  // A blueprint without a balance, for callers that only need the entity.
  TowerBlueprint(std::string id, TowerType type, bool isFighter,
                 const BulletBlueprint* mainBullet = nullptr)
      : Blueprint(std::move(id)), _isFighter(isFighter), _type(type), _mainBullet(mainBullet) {}
  // `name` is the asset's name, used in the log; empty means the id. `prefab` and `bullet` name
  // a view template and a bullet blueprint (empty = none). A template so that the balance, an
  // incomplete type here, is asked whether the tower fights where it is complete.
  template <class Balance>
  TowerBlueprint(std::string id, TowerType type, std::shared_ptr<Balance> balance,
                 std::string prefab, std::string bullet = {}, std::string name = {})
      : Blueprint(std::move(id)),
        _isFighter(balance == nullptr || balance->IsFighter()),
        _balance(std::move(balance)),
        _prefab(std::move(prefab)),
        _bullet(std::move(bullet)),
        _type(type),
        _name(std::move(name)) {}

  TowerType GetTowerType() const { return _type; }
  // Loaded blueprints always carry one; a blueprint built by hand may not (null).
  const HeroBalance* Balance() const { return _balance.get(); }
  const std::string& Prefab() const { return _prefab; }
  const std::string& Bullet() const { return _bullet; }
  const std::string& GetName() const { return _name.empty() ? GetId() : _name; }
  // Only fighters take part in the fight; taken from the balance.
  bool IsFighter() const { return _isFighter; }

  // The bullet blueprint that `Bullet()` names, once the bullets have been loaded; until then
  // (and for towers that strike directly) none. Linking is part of loading, not a change of the
  // designer data, so it works on the dictionary's shared (const) blueprints.
  const BulletBlueprint* MainBullet() const { return _mainBullet; }
  void SetMainBullet(const BulletBlueprint* bullet) const { _mainBullet = bullet; }

  // A fresh entity, components in this order: PlayerTag; BattleActorTag for a fighter;
  // BlueprintRefComponent<TowerBlueprint>; BuffTargetComponent of the tower type; and
  // RangeWeaponComponent when the tower shoots a bullet.
  Entity CreateEntity(World& world) const override;

  // Takes an instance of `templateObject` from the scene's pool, under the towers container,
  // and links it to `entity`: PrefabViewComponent, then CharacterAnimationComponent (its
  // animation initialised with the entity and made to play by the scene's animation attacher)
  // when the view is animated, then
  // WeaponViewComponent when a weapon sits on or below it. Returns the view; null (logged,
  // nothing added) when the entity is dead, the scene data has no pool, or the template
  // carries no PrefabView.
  PrefabView* AddView(Entity entity, const SceneObject& templateObject,
                      const SceneData& sceneData) const;

 private:
  bool _isFighter = true;
  // Shared so that the balance, defined by the town, can stay an incomplete type here.
  std::shared_ptr<const HeroBalance> _balance;
  std::string _prefab;
  std::string _bullet;
  TowerType _type;
  std::string _name;
  // Mutable for SetMainBullet only.
  mutable const BulletBlueprint* _mainBullet = nullptr;
};

// The blueprint an entity was built from.
template <class T>
struct BlueprintRefComponent {
  const T* Blueprint = nullptr;
};

// All blueprints by id, in load order. The first blueprint of an id wins.
class BlueprintDictionary {
 public:
  // False (and nothing stored) when the id is already taken or empty.
  bool Add(std::shared_ptr<const Blueprint> blueprint);
  const Blueprint* Find(const std::string& id) const;
  template <class T>
  const T* FindAs(const std::string& id) const {
    return dynamic_cast<const T*>(Find(id));
  }
  const std::vector<std::shared_ptr<const Blueprint>>& InLoadOrder() const { return _ordered; }
  size_t Size() const { return _ordered.size(); }

 private:
  std::vector<std::shared_ptr<const Blueprint>> _ordered;
  std::map<std::string, const Blueprint*> _byId;
};

}  // namespace bulwark
