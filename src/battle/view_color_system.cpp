// The slow's tint.
#include "battle/view_color_system.h"

#include "battle/battle_components.h"
#include "frame/prefab_view.h"

namespace bulwark {

ViewColorSystem::ViewColorSystem(World& world)
    : _world(world), _fighters(world.GetFilter(Include<PrefabViewComponent, BattleTarget>{})) {}

void ViewColorSystem::Run() {
  for (Entity e : _fighters) {
    PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    if (view == nullptr) continue;
    view->SetColor(_world.Has<Slowed>(e) ? BlueColor : White);
  }
}

}  // namespace bulwark
