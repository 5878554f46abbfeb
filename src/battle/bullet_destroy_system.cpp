// Retiring spent bullets.
#include "battle/bullet_destroy_system.h"

#include "battle/battle_components.h"
#include "frame/blueprint.h"
#include "frame/bullet_view.h"

namespace bulwark {

// Gives every bullet that has lost its MovementTarget a DeathTimer, which also takes it out of the
// filter, so it is handled once, and destroys its BulletViewComponent's view.
BulletDestroySystem::BulletDestroySystem(World& world)
    : _world(world),
      _spent(world.GetFilter(Include<Bullet>{}, Exclude<MovementTarget, DeathTimer>{})) {}

void BulletDestroySystem::Run() {
  for (Entity bullet : _spent) {
    float seconds = DefaultDeathTime;
    if (const auto* link = _world.TryGet<BlueprintRefComponent<BulletBlueprint>>(bullet);
        link != nullptr && link->Blueprint != nullptr) {
      seconds = link->Blueprint->DeathTime();
    }
    _world.Replace(bullet, MakeTimer<DeathTimer>(seconds));
    // The component goes even when its pointer is null, so no link to a destroyed view stays
    // behind.
    if (const auto* link = _world.TryGet<BulletViewComponent>(bullet)) {
      if (link->ViewObject != nullptr) link->ViewObject->Destroy();
      _world.Del<BulletViewComponent>(bullet);
    }
  }
}

}  // namespace bulwark
