// Handing out, updating and taking back the units' health bars.
#include "ui/health_view_system.h"

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/scene/scene_object.h"
#include "ui/battle_hud.h"
#include "ui/health_view.h"

namespace bulwark {

namespace {

// A bar handed to this entity and not taken back since; a bar that went back to the pool may
// meanwhile hang over another unit.
HealthView* OwnBar(World& world, Entity e) {
  HealthView* bar = world.Get<HealthViewComponent>(e).Health;
  return bar != nullptr && bar->IsAlive() && bar->Owner() == e ? bar : nullptr;
}

}  // namespace

void ReleaseHealthBar(World& world, Entity unit) {
  if (!world.Has<HealthViewComponent>(unit)) return;
  if (HealthView* bar = OwnBar(world, unit)) bar->Destroy();
}

HealthViewSystem::HealthViewSystem(World& world, BattleHud* hud)
    : _world(world),
      _hud(hud),
      _hit(world.GetFilter(
          Include<HealthCurrentComponent, HealthBaseComponent, IsHealthChangeEvent>{},
          Exclude<IsBossComponent>{})),
      _dead(world.GetFilter(Include<HealthBaseComponent, HealthViewComponent>{},
                            Exclude<HealthCurrentComponent>{})),
      _withBar(world.GetFilter(Include<HealthViewComponent>{})) {}

void HealthViewSystem::Run() {
  if (_hud == nullptr) return;
  for (Entity e : _hit) {
    HealthView* bar = nullptr;
    if (_world.Has<HealthViewComponent>(e)) {
      bar = OwnBar(_world, e);
      if (bar == nullptr) _world.Del<HealthViewComponent>(e);
    }
    // Bars are handed out on the first hit, when they first show: most units never need one.
    // Only units have them; the wall shows its health elsewhere.
    if (bar == nullptr && _world.Has<IsMobComponent>(e)) {
      const auto* view = _world.TryGet<PrefabViewComponent>(e);
      SceneObject* object =
          view != nullptr && view->ViewObject != nullptr ? view->ViewObject->Object() : nullptr;
      if (object != nullptr) {
        bar = _hud->TakeHealthView(e, *object, _world.Has<PlayerTag>(e));
        if (bar != nullptr) _world.Get<HealthViewComponent>(e).Health = bar;
      }
    }
    if (bar == nullptr) continue;
    bar->UpdateValues(static_cast<float>(_world.Get<HealthBaseComponent>(e).Value),
                      _world.Get<HealthCurrentComponent>(e).Value);
  }
  for (Entity e : _dead) {
    if (HealthView* bar = OwnBar(_world, e)) bar->Destroy();
    _world.Del<HealthViewComponent>(e);
  }
}

void HealthViewSystem::Destroy() {
  for (Entity e : _withBar) {
    if (HealthView* bar = OwnBar(_world, e)) bar->OnHide();
  }
  _world.DelAll<HealthViewComponent>();
}

}  // namespace bulwark
