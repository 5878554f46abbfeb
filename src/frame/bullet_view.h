// The look of a bullet in flight: its body and its trail. A spent bullet hides them while its
// entity lingers, so the trail and the explosion can finish where it landed.
#pragma once

#include <memory>

#include "platform/scene/scene_behaviour.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

class BulletView : public ClonableBehaviour<BulletView> {
 public:
  // The visible body; none = nothing to hide.
  std::weak_ptr<SceneObject> BulletObject;
  // The streak behind it; none = no trail.
  std::weak_ptr<SceneObject> Trail;

  // The bullet has landed: body and trail hidden.
  void Destroy();
  bool IsSpent() const { return _spent; }

  // Taken from the pool: body and trail shown again for the next flight.
  void OnEnable() override;
  // An instance points at its own body and trail, not the template's.
  void OnCloned(const CloneMap& map) override;

 private:
  bool _spent = false;
};

}  // namespace bulwark
