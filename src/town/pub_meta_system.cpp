// The pub's life: building site, income periods, upgrades and looks.
#include "town/pub_meta_system.h"

#include "economy/resource.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "frame/singleton_components.h"
#include "frame/timers.h"
#include "platform/log/log.h"
#include "town/building_looks.h"
#include "town/pub_components.h"
#include "town/town_components.h"

namespace bulwark {

// Keeps one pub entity, pays its income and carries out its build and upgrades. Init sets the
// entity that the other methods work on, and Run calls it again after a change, so the view, the
// income and the look follow the new state. The PubIncomeTimer component is both the clock and the
// guard against double pay: while it is on the entity nothing is paid, and once it is gone the pub
// is due.
PubMetaSystem::PubMetaSystem(World& world, const PubUpgradeBalance& balance,
                             ResourceSystem& resources, Scene* scene, ITapGate* tapGate,
                             ISoundController* sound)
    : _world(world),
      _balance(balance),
      _resources(resources),
      _scene(scene),
      _tapGate(tapGate),
      _sound(sound),
      _updateEvents(world.GetFilter(Include<PubUpdateEvent>{})),
      _pubs(world.GetFilter(Include<PubTag>{})),
      _duePubs(world.GetFilter(Include<Level, PubTag>{}, Exclude<BuildStage, PubIncomeTimer>{})) {}

void PubMetaSystem::Init() {
  if (!_pubs.Empty()) {
    _pubEntity = _pubs.First();
  } else {
    _pubEntity = _world.NewEntity();
    _world.Get<PubTag>(_pubEntity);
    _world.Get<BuildStage>(_pubEntity);
    _world.Get<Level>(_pubEntity).Value = 1;
    _world.Get<Serializable>(_pubEntity);
  }
  // The pub starts at level 1 and only grows; a save without a level (or a damaged one) must not
  // reach the income formula, which has no meaning below 1.
  Level& level = _world.Get<Level>(_pubEntity);
  if (level.Value < 1) level.Value = 1;

  LinkView();
  // A build that has just finished gets its first income here. An upgrade made during a running
  // period finds the timer still there, so the new level pays only from the next period.
  if (!_world.Has<BuildStage>(_pubEntity) && !_world.Has<PubIncomeTimer>(_pubEntity)) {
    AddIncome(_pubEntity, level.Value);
  }
  UpdatePubView();
}

void PubMetaSystem::LinkView() {
  SceneObject* object =
      _scene != nullptr ? _scene->FindByName(PubBuilding::kObjectName, true) : nullptr;
  PubBuilding* view = object != nullptr ? object->GetBehaviour<PubBuilding>() : nullptr;
  if (view == nullptr) {
    if (!_missingViewReported) {
      Log::Engine().warn("The scene has no pub building; the pub has no view");
      // Init repeats after every change, so the flag keeps the warning to one.
      _missingViewReported = true;
    }
    _view.reset();
    // A view that went away must not stay reachable through the entity.
    _world.Del<PrefabViewComponent>(_pubEntity);
    return;
  }
  // Held weakly, so UpdatePubView can tell when the scene object's behaviour is gone.
  _view = WeakRef(view);
  view->SetEntity(_pubEntity);
  view->Connect(_tapGate, _sound);
  _world.Get<PrefabViewComponent>(_pubEntity).ViewObject = view;
}

void PubMetaSystem::AddIncome(Entity entity, int32_t pubLevel) {
  if (_world.Has<BuildStage>(entity) || _world.Has<PubIncomeTimer>(entity)) return;
  // With the default period of 8 s and no list entry, level 1 earns 45 per minute and is paid 8 ×
  // 45 / 60 = 6.
  _world.Replace(entity, MakeTimer<PubIncomeTimer>(_balance.IncomePeriod));
  _resources.AddResource(ResourceIds::Soft, _balance.GetIncomeForLevel(pubLevel), "Idle", "Pub");
}

void PubMetaSystem::Run() {
  // Comes before the requests, so a period due in the same step as an upgrade is still paid at the
  // old level.
  if (_duePubs.Contains(_pubEntity)) AddIncome(_pubEntity, _world.Get<Level>(_pubEntity).Value);
  if (_updateEvents.Empty()) return;
  if (_world.IsAlive(_pubEntity)) {
    // Building only removes the site mark and keeps the level: a new pub opens at level 1, and the
    // next change makes it level 2.
    if (_world.Has<BuildStage>(_pubEntity)) {
      _world.Del<BuildStage>(_pubEntity);
    } else {
      Level& level = _world.Get<Level>(_pubEntity);
      if (level.Value < INT32_MAX) ++level.Value;
    }
  }
  // If the pub entity was no longer alive, this finds or makes another one, and the request raises
  // nothing.
  Init();
  for (Entity request : _updateEvents) {
    _world.Del<PubUpdateEvent>(request);
    UpdatePubView();
  }
}

void PubMetaSystem::UpdatePubView() {
  std::shared_ptr<PubBuilding> view = _view.lock();
  if (view == nullptr || !view->IsAlive() || !_world.IsAlive(_pubEntity)) return;
  const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(_pubEntity);
  // The pointers are only compared: the look changes only while the entity still refers to the
  // view linked here.
  if (link == nullptr || link->ViewObject != view.get()) return;
  ShowBuildingLook(view->BuildStageTransform, view->Levels, IsBuildStage(), GetPubLevel());
}

int32_t PubMetaSystem::GetPubLevel() const {
  const Level* level = _world.TryGet<Level>(_pubEntity);
  return level != nullptr ? level->Value : 1;
}

bool PubMetaSystem::IsBuildStage() const {
  return !_world.IsAlive(_pubEntity) || _world.Has<BuildStage>(_pubEntity);
}

}  // namespace bulwark
