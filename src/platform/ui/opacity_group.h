// A group that fades a whole subtree and decides whether its controls take
// the pointer.
#pragma once

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class SceneObject;

// Alpha multiplies into everything drawn below (groups further down multiply
// again). A group that is not Interactable leaves its controls unresponsive
// but still in the way of the pointer; one that does not BlocksRaycasts
// lets the pointer through its whole subtree to what lies behind.
class OpacityGroup : public ClonableBehaviour<OpacityGroup> {
 public:
  float Alpha = 1.0f;
  bool Interactable = true;
  bool BlocksRaycasts = true;
};

// Product of the alphas of the groups on the object and its ancestors,
// clamped to 0..1 (a value that is not a number counts as 0).
float EffectiveAlpha(const SceneObject& object);
// No group on the object or its ancestors switches interaction off.
bool IsInteractableInHierarchy(const SceneObject& object);
// No group on the object or its ancestors lets the pointer through.
bool BlocksRaycastsInHierarchy(const SceneObject& object);
// Alpha clamped to 0..1, not-a-number as 0.
float ClampAlpha(float alpha);

}  // namespace bulwark
