// Group state folded up the hierarchy.
#include "platform/ui/opacity_group.h"

#include <cmath>

#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Starts at the object itself and walks to the root, calling fn for each group found on the way.
template <class Fn>
void ForEachGroupAbove(const SceneObject& object, Fn&& fn) {
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
    for (const auto& behaviour : o->Behaviours()) {
      if (const auto* group = dynamic_cast<const OpacityGroup*>(behaviour.get())) fn(*group);
    }
  }
}

}  // namespace

float ClampAlpha(float alpha) {
  // Written as a negation so that not-a-number ends up here too.
  if (!(alpha > 0.0f)) return 0.0f;
  return alpha < 1.0f ? alpha : 1.0f;
}

float EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  // Each alpha is clamped before multiplying, so a group at 2 cannot cancel one at 0.5 further up.
  // Two groups at 0.5 give 0.25.
  ForEachGroupAbove(object, [&](const OpacityGroup& g) { alpha *= ClampAlpha(g.Alpha); });
  return alpha;
}

bool IsInteractableInHierarchy(const SceneObject& object) {
  bool interactable = true;
  // One group that is off decides the result; a group further down cannot switch interaction back
  // on.
  ForEachGroupAbove(object,
                    [&](const OpacityGroup& g) { interactable = interactable && g.Interactable; });
  return interactable;
}

bool BlocksRaycastsInHierarchy(const SceneObject& object) {
  bool blocks = true;
  ForEachGroupAbove(object, [&](const OpacityGroup& g) { blocks = blocks && g.BlocksRaycasts; });
  return blocks;
}

}  // namespace bulwark
