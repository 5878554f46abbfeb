// The slow's tint.
#include "battle/view_color_system.h"

#include <algorithm>

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/scene/scene.h"

namespace bulwark {

ViewColorSystem::ViewColorSystem(World& world, const Scene* shown)
    : _world(world),
      _shown(shown),
      _fighters(world.GetFilter(Include<PrefabViewComponent, BattleTarget>{})) {}

void ViewColorSystem::Run() {
  // Flashes are counted in passes, not seconds, so a countdown also stands still while the scene
  // is not drawn.
  if (_shown != nullptr && !_shown->IsDrawn()) return;
  for (Entity e : _fighters) {
    PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    if (view == nullptr) continue;
    const bool blue = _world.Has<Slowed>(e);
    const bool hit = _world.Has<IsHealthChangeEvent>(e);
    // Grown before the reference below is taken, since resizing can move the elements. New slots
    // hold a null View, so a fighter's first pass always sets its colour.
    if (e.Index >= _tints.size()) _tints.resize(static_cast<size_t>(e.Index) + 1);
    Tint& tint = _tints[e.Index];
    // An entity index can be reused, so the generation must match too.
    const bool same = tint.View == view && tint.Generation == e.Generation;
    // Reading the view would cost more than the check: a crowd's views lie all over memory.
    if (same && tint.Blue == blue && tint.Flash == 0 && !hit) continue;
    // A hit stores 6; the next five passes flash at 5 to 1, and the one reaching 0 restores blue
    // or white.
    int flash = same ? std::max(0, tint.Flash - 1) : 0;
    if (hit) flash = FlashSteps;
    view->SetColor(flash > 0 ? FlashColor : (blue ? BlueColor : White));
    tint = Tint{view, e.Generation, blue, flash};
  }
}

}  // namespace bulwark
