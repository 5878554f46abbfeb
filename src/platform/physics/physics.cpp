// Keeping the collider snapshot fresh for the game's queries.
#include "platform/physics/physics.h"

namespace bulwark {

// Answers each overlap query through Index, which rebuilds the snapshot when it was invalidated or
// when the time counters differ from those saved at the last rebuild; without a Time, only
// Invalidate makes it stale again.
const ColliderIndex& Physics::Index() {
  // The flag catches a switch between step and frame work even if both counts stand still.
  if (_time != nullptr && (_time->FixedStepCount != _fixedSteps || _time->FrameCount != _frames ||
                           _time->InFixedStep != _inFixedStep)) {
    _fresh = false;
  }
  if (!_fresh) {
    _index.CellSize = CellSize;
    _index.Rebuild(_scene);
    _fresh = true;
    if (_time != nullptr) {
      _fixedSteps = _time->FixedStepCount;
      _frames = _time->FrameCount;
      _inFixedStep = _time->InFixedStep;
    }
  }
  return _index;
}

std::vector<OverlapHit> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                               const ColliderFilter& filter) {
  return Index().OverlapSphere(center, radius, filter);
}

size_t Physics::OverlapSphereCount(const glm::vec3& center, float radius,
                                   const ColliderFilter& filter) {
  return Index().OverlapSphereCount(center, radius, filter);
}

}  // namespace bulwark
