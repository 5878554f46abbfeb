// Destruction of marked entities: views are released first, while their
// entities still exist, then the entities go.
#include "frame/entity_destroy_system.h"

#include "frame/character_animation.h"
#include "frame/components.h"
#include "frame/prefab_view.h"

namespace bulwark {

template <class View>
EntityDestroySystem::Release EntityDestroySystem::ReleaseOf() {
  return Release{&_world.GetFilter(Include<View, IsDestroyEntityRequest>{}),
                 [](World& world, Entity e) { world.Get<View>(e).Destroy(); }};
}

EntityDestroySystem::EntityDestroySystem(World& world)
    : _world(world),
      // One line per kind of view an entity can hold; the order is the order of release.
      _releases{
          ReleaseOf<PrefabViewComponent>(),
          ReleaseOf<CharacterAnimationComponent>(),
      },
      _marked(world.GetFilter(Include<IsDestroyEntityRequest>{})) {}

void EntityDestroySystem::Run() {
  for (const Release& release : _releases) {
    for (Entity e : *release.Marked)
      release.Rule(_world, e);
  }
  // Destroying while iterating is safe: the filter holds the removals back.
  for (Entity e : _marked)
    _world.Destroy(e);
}

}  // namespace bulwark
