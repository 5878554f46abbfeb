// The blueprint dictionary and the building of tower entities and their views.
#include "frame/blueprint.h"

#include "frame/battle_tags.h"
#include "frame/buff_components.h"
#include "frame/character_animation.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "frame/weapon.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

BuffTarget BuffTargetOf(TowerType type) {
  switch (type) {
    case TowerType::Hero:
      return BuffTarget::Heroes;
    case TowerType::Turret:
      return BuffTarget::StaticTowers;
    case TowerType::BackgroundTurret:
      return BuffTarget::BackTurrets;
  }
  // Reached only by a value outside the three named types; it is treated like a turret.
  return BuffTarget::StaticTowers;
}

}  // namespace

Entity TowerBlueprint::CreateEntity(World& world) const {
  Entity entity = world.NewEntity();
  // Get adds the component when the entity lacks it, so for a tag the call alone is enough and its
  // result is dropped.
  world.Get<PlayerTag>(entity);
  if (_isFighter) world.Get<BattleActorTag>(entity);
  world.Get<BlueprintRefComponent<TowerBlueprint>>(entity).Blueprint = this;
  world.Get<BuffTargetComponent>(entity).Target = BuffTargetOf(_type);
  if (_mainBullet != nullptr) world.Get<RangeWeaponComponent>(entity).MainBullet = _mainBullet;
  return entity;
}

PrefabView* TowerBlueprint::AddView(Entity entity, const SceneObject& templateObject,
                                    const SceneData& sceneData) const {
  if (!entity.IsAlive()) {
    Log::Engine().error("Tower {}: no view for a dead entity", GetId());
    return nullptr;
  }
  if (sceneData.Pool == nullptr) {
    Log::Engine().error("Tower {}: no object pool to take view {} from", GetId(),
                        templateObject.Name());
    return nullptr;
  }
  // Checked on the template before anything is taken from the pool, so a refusal leaves no
  // instance behind. The use of `view` below relies on the instance carrying the same behaviour.
  if (templateObject.GetBehaviour<PrefabView>() == nullptr) {
    Log::Engine().error("Tower {}: view template {} has no PrefabView", GetId(),
                        templateObject.Name());
    return nullptr;
  }
  std::shared_ptr<SceneObject> instance =
      sceneData.Pool->GetInstance(templateObject, sceneData.PlayerTowersContainer);
  if (instance == nullptr) return nullptr;
  PrefabView* view = instance->GetBehaviour<PrefabView>();
  World& world = *entity.Owner;
  view->SetEntity(entity);
  view->TapGate = sceneData.TapGate;
  view->Pool = sceneData.Pool;
  world.Get<PrefabViewComponent>(entity).ViewObject = view;
  // Looked up on the view's root object only, while the weapon below may also sit on a child.
  if (auto* animation = instance->GetBehaviour<CharacterAnimation>()) {
    world.Get<CharacterAnimationComponent>(entity).Animation = animation;
    // The animation gets its entity before the attacher sees it. Without an attacher the component
    // is still added and initialised.
    animation->Initialize(entity);
    if (sceneData.Animations != nullptr) sceneData.Animations->Attach(*animation);
  }
  if (auto* weapon = instance->GetBehaviourInChildren<Weapon>(true)) {
    world.Get<WeaponViewComponent>(entity).Weapon = weapon;
  }
  return view;
}

bool BlueprintDictionary::Add(std::shared_ptr<const Blueprint> blueprint) {
  // The null test must come first, since the id is read through the pointer.
  if (!blueprint || blueprint->GetId().empty()) return false;
  if (_byId.count(blueprint->GetId()) != 0) return false;
  // The index keeps a raw pointer and `_ordered` owns the blueprint. This line has to precede the
  // push_back, because the move leaves `blueprint` null.
  _byId[blueprint->GetId()] = blueprint.get();
  _ordered.push_back(std::move(blueprint));
  return true;
}

const Blueprint* BlueprintDictionary::Find(const std::string& id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : it->second;
}

}  // namespace bulwark
