// A view that records how it was released, for tests of entity destruction.
#pragma once

#include <functional>

#include "frame/components.h"
#include "frame/prefab_view.h"
#include "platform/ecs/world.h"

namespace bulwark {

class RecordingView : public PrefabView {
 public:
  explicit RecordingView(World& world) : _world(world) {}

  // Attaches the view to the entity, as the object pool would.
  void AttachTo(Entity e) {
    SetEntity(e);
    _world.Get<PrefabViewComponent>(e).ViewObject = this;
  }

  void Destroy() override {
    ++DestroyCalls;
    AliveAtDestroy = _entity.IsAlive();
    MarkedAtDestroy = _world.Has<IsDestroyEntityRequest>(_entity);
    if (OnDestroy) OnDestroy();
  }

  int DestroyCalls = 0;
  bool AliveAtDestroy = false;
  bool MarkedAtDestroy = false;
  // Extra check run inside Destroy, e.g. on what else still exists then.
  std::function<void()> OnDestroy;

 private:
  World& _world;
};

}  // namespace bulwark
