// Hands every resource changed in this step to the listeners of its id, once, with its final value.
#include "economy/resource_changed_system.h"

#include "economy/resource.h"

namespace bulwark {

ResourceChangedSystem::ResourceChangedSystem(World& world)
    : _world(world),
      _changed(world.GetFilter(Include<Resource, ResourceChangedEvent>{})),
      _listeners(world.GetFilter(Include<ResourceListener>{})) {}

void ResourceChangedSystem::Run() {
  for (Entity entity : _changed) {
    const Resource resource = _world.Get<Resource>(entity);
    // The mark goes before the listeners hear of the change: a listener that changes the
    // resource again marks it anew, and that change is announced in the next step instead of
    // being swallowed.
    _world.Del<ResourceChangedEvent>(entity);
    for (Entity listenerEntity : _listeners) {
      const ResourceListener* listener = _world.TryGet<ResourceListener>(listenerEntity);
      if (listener == nullptr || listener->ResourceId != resource.Id) continue;
      // Copied out: the call may create or remove listener entities.
      IResourceChanged* target = listener->Listener;
      if (target != nullptr) target->OnResourceChanged(resource);
    }
  }
}

}  // namespace bulwark
