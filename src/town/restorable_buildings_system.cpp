// Ruins, restorations and levels of the town's buildings.
#include "town/restorable_buildings_system.h"

#include <cstdint>

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "town/building_looks.h"
#include "town/restore_building_components.h"

namespace bulwark {

// Ties each RestoreBuildingView in the town to one entity, and keeps that entity's look and buff
// in step with its ruin state and level. Init matches views to existing entities by Id and makes
// new ones where none match; Run then carries out the RestoreBuildingUpgrade requests. Both finish
// a building with UpdateView and UpdateBuff, which read BuildStage (present means ruin) and Level,
// so these must be up to date first. _views holds weak links, through which ViewOf checks that an
// entity's view is still alive.
int32_t CurrentWave(const World& world, Entity singleton) {
  const Wave* wave = world.TryGet<Wave>(singleton);
  return wave != nullptr ? wave->Value : 1;
}

RestorableBuildingsSystem::RestorableBuildingsSystem(World& world,
                                                     std::weak_ptr<SceneObject> townContainer,
                                                     const std::vector<BuildingBalance>& balances,
                                                     RestoreBuildingServices services,
                                                     std::function<Entity()> singleton)
    : _world(world),
      _townContainer(std::move(townContainer)),
      _balances(balances),
      _services(std::move(services)),
      _singleton(std::move(singleton)),
      _buildings(world.GetFilter(Include<RestoreBuildingComponent>{})),
      _upgrades(world.GetFilter(Include<RestoreBuildingComponent, RestoreBuildingUpgrade>{})) {
  // The callback captures the world pointer and a copy of the singleton function instead of this,
  // so the service copies given to views don't depend on this system's address. It looks the
  // entity up on each call, so a view sees the wave of that moment.
  World* owner = &_world;
  std::function<Entity()> singletonOf = _singleton;
  _services.CurrentWave = [owner, singletonOf] {
    return CurrentWave(*owner, singletonOf ? singletonOf() : NullEntity);
  };
}

void RestorableBuildingsSystem::ApplyBalance(RestoreBuildingView& view) const {
  // The first entry with the view's Id wins. The values go into the view's own component, which
  // Init copies into a new entity, so this has to run before the entity is made.
  for (const BuildingBalance& balance : _balances) {
    if (balance.Id != view.GetId()) continue;
    view.RestoreComponent.Level = balance.Level;
    view.RestoreComponent.MaxLevel = balance.MaxLevel;
    // This points into _balances itself, so adding or removing entries there later could leave the
    // pointer dangling.
    view.RestoreComponent.BuffBalance = &balance.Buff;
    view.RequiredWave = balance.RequiredWave;
    return;
  }
  Log::Engine().warn("The building " + view.GetId() +
                     " has no balance in the content; it keeps the values of its scene object");
}

void RestorableBuildingsSystem::Init() {
  std::shared_ptr<SceneObject> container = _townContainer.lock();
  if (container == nullptr || container->IsDestroyed()) {
    Log::Engine().warn("The scene has no town container; there are no restorable buildings");
    return;
  }
  // Running Init again rebuilds the links from nothing instead of piling up old ones.
  _views.clear();
  for (RestoreBuildingView* view : container->GetBehavioursInChildren<RestoreBuildingView>()) {
    if (view->GetId().empty()) {
      Log::Engine().error("A restorable building without an Id is left out: " +
                          (view->Object() != nullptr ? view->Object()->Name() : std::string()));
      continue;
    }
    ApplyBalance(*view);
    Entity entity = GetEntity(view->GetId());
    if (entity.IsNull()) {
      entity = _world.NewEntity();
      _world.Get<Serializable>(entity).Collection = "Buildings";
      // A building that had no entity starts as a ruin, at the level its view carries.
      _world.Get<BuildStage>(entity);
      _world.Replace(entity, view->RestoreComponent);
    }
    RestoreBuildingComponent& component = _world.Get<RestoreBuildingComponent>(entity);
    // A shared Id is only reported. The later view overwrites the entity's view pointer below, and
    // ViewOf then no longer matches the earlier one.
    for (const auto& link : _views) {
      if (link.first == entity) {
        Log::Engine().warn("Two town buildings share the Id " + view->GetId() +
                           "; the later one shows the building");
      }
    }
    _world.Get<PrefabViewComponent>(entity).ViewObject = view;
    view->SetEntity(entity);
    view->Connect(_services);
    // An entity that existed before keeps its own level, but its balance pointer is taken from the
    // view every time. UpdateBuff and the price calculation both read it from the component.
    component.BuffBalance = view->RestoreComponent.BuffBalance;
    // The link must be stored before UpdateView, because ViewOf finds nothing for an entity that
    // is not in _views.
    _views.emplace_back(entity, WeakRef(view));
    UpdateView(entity, component);
    UpdateBuff(entity, component);
  }
}

void RestorableBuildingsSystem::Run() {
  for (Entity entity : _upgrades) {
    RestoreBuildingComponent& component = _world.Get<RestoreBuildingComponent>(entity);
    // Restoring a ruin only removes the mark and leaves the level alone: a ruin of level 1 becomes
    // a building of level 1, and the next request makes it level 2. The limit on the other branch
    // keeps the increment from overflowing.
    if (_world.Has<BuildStage>(entity)) {
      _world.Del<BuildStage>(entity);
    } else if (component.Level < INT32_MAX) {
      ++component.Level;
    }
    _world.Get<NeedSave>(_world.NewEntity());
    UpdateView(entity, component);
    UpdateBuff(entity, component);
    // While this request is on the entity, further purchases are refused as pending, so removing
    // it opens the building for the next one.
    _world.Del<RestoreBuildingUpgrade>(entity);
  }
}

void RestorableBuildingsSystem::UpdateBuff(Entity entity,
                                           const RestoreBuildingComponent& component) {
  // A restored building gives what its window promises: "+" ValuePerLevel x level, as a
  // permanent buff of its kind for its group. A ruin gives nothing.
  const bool had = _world.Has<PermanentBuffSource>(entity);
  // A building without a balance is treated like a ruin: a bonus it had is removed, and if it had
  // none there is nothing to rebuild.
  const BuffBuildingBalance* balance = component.BuffBalance;
  if (_world.Has<BuildStage>(entity) || balance == nullptr) {
    if (!had) return;
    _world.Del<PermanentBuffSource>(entity);
  } else {
    // With a ValuePerLevel of 5, a building of level 3 gives 15.
    const PermanentBuffSource buff{balance->Type, balance->Target,
                                   balance->ValuePerLevel * static_cast<float>(component.Level)};
    if (had) {
      const PermanentBuffSource& old = _world.Get<PermanentBuffSource>(entity);
      // Comparing the floats exactly works here, since the same level and balance give the same
      // product. An unchanged bonus returns without asking for a rebuild.
      if (old.Type == buff.Type && old.Target == buff.Target && old.Percent == buff.Percent)
        return;
    }
    _world.Replace(entity, buff);
  }
  // Reached only when the bonus was added, changed or removed. The request goes on an entity of
  // its own.
  _world.Get<RecalculateBuffs>(_world.NewEntity());
}

Entity RestorableBuildingsSystem::GetEntity(std::string_view id) {
  for (Entity entity : _buildings) {
    if (_world.Get<RestoreBuildingComponent>(entity).Id == id) return entity;
  }
  return NullEntity;
}

bool RestorableBuildingsSystem::IsBuildingExists(std::string_view id) {
  return !GetEntity(id).IsNull();
}

RestoreBuildingView* RestorableBuildingsSystem::ViewOf(Entity entity) const {
  const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(entity);
  if (link == nullptr || link->ViewObject == nullptr) return nullptr;
  // Only a view known to be alive is touched through the entity's pointer.
  for (const auto& [linked, view] : _views) {
    std::shared_ptr<RestoreBuildingView> alive = view.lock();
    // The pointer comparison also rejects a live view that the entity no longer points at, such as
    // the earlier of two with the same Id.
    if (linked == entity && alive != nullptr && alive->IsAlive() &&
        alive.get() == link->ViewObject) {
      return alive.get();
    }
  }
  return nullptr;
}

void RestorableBuildingsSystem::UpdateView(Entity entity,
                                           const RestoreBuildingComponent& component) {
  RestoreBuildingView* view = ViewOf(entity);
  if (view == nullptr) return;
  ShowBuildingLook(view->BuildStageTransform, view->Levels, _world.Has<BuildStage>(entity),
                   component.Level);
}

}  // namespace bulwark
