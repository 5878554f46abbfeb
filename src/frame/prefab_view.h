// An entity's view: the scene object that shows it. Views belong to the
// object pool and are lent to entities through PrefabViewComponent.
#pragma once

#include "platform/ecs/world.h"

namespace bulwark {

class PrefabView {
 public:
  virtual ~PrefabView() = default;
  virtual Entity GetEntity() const { return _entity; }
  void SetEntity(Entity e) { _entity = e; }
  // Returns the view to the object pool.
  virtual void Destroy() = 0;
  // Enables or disables the view's collider, if it has one.
  virtual void EnableCollider(bool /*enabled*/) {}

 protected:
  Entity _entity;
};

struct PrefabViewComponent {
  PrefabView* ViewObject = nullptr;
  void Destroy() {
    if (ViewObject != nullptr) ViewObject->Destroy();
  }
};

}  // namespace bulwark
