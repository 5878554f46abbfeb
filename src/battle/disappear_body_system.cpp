// Sinking dead bodies.
#include "battle/disappear_body_system.h"

#include "battle/battle_components.h"
#include "frame/prefab_view.h"

namespace bulwark {

DisappearBodySystem::DisappearBodySystem(World& world, TweenManager* tweens)
    : _world(world), _tweens(tweens), _requests(world.GetFilter(Include<DisappearBody>{})) {}

void DisappearBodySystem::Run() {
  for (Entity e : _requests) {
    const auto* view = _world.TryGet<PrefabViewComponent>(e);
    // A body that cannot sink (no view, or nothing to move it) would never be let go.
    if (view != nullptr && view->ViewObject != nullptr && _tweens != nullptr) {
      view->ViewObject->DisappearBody(*_tweens);
    } else {
      _world.Get<IsDeadAnimationComplete>(e);
    }
    _world.Del<DisappearBody>(e);
  }
}

}  // namespace bulwark
