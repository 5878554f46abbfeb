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
    const bool blue = _world.Has<Slowed>(e);
    if (e.Index >= _tints.size()) _tints.resize(static_cast<size_t>(e.Index) + 1);
    Tint& tint = _tints[e.Index];
    // Reading the view would cost more than the check: a crowd's views lie all over memory.
    if (tint.View == view && tint.Generation == e.Generation && tint.Blue == blue) continue;
    view->SetColor(blue ? BlueColor : White);
    tint = Tint{view, e.Generation, blue};
  }
}

}  // namespace bulwark
