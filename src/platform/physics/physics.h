// The game's door to overlap queries: one scene's collider snapshot, taken
// again whenever the game has moved on since the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/collider_index.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace bulwark {

// Queries share one snapshot until it goes stale: after Invalidate(), and,
// given the game's Time, whenever a fixed step or a frame's work has begun
// since it was taken. So the many queries of one step (an area hit per
// bullet, a count around every enemy) cost one rebuild between them. Code
// that moves, adds or enables colliders and queries again within the same
// step calls Invalidate() in between.
class Physics {
 public:
  explicit Physics(const Scene& scene, const Time* time = nullptr) : _scene(scene), _time(time) {}

  // Forwarded to the snapshot at its next rebuild; 0 chooses by collider size.
  float CellSize = 0.0f;

  std::vector<OverlapHit> OverlapSphere(const glm::vec3& center, float radius,
                                        const ColliderFilter& filter = {});
  size_t OverlapSphereCount(const glm::vec3& center, float radius,
                            const ColliderFilter& filter = {});

  void Invalidate() { _fresh = false; }
  // The snapshot, rebuilt first if stale.
  const ColliderIndex& Index();

 private:
  const Scene& _scene;
  const Time* _time;
  ColliderIndex _index;
  bool _fresh = false;
  uint64_t _fixedSteps = 0;
  uint64_t _frames = 0;
  bool _inFixedStep = false;
};

}  // namespace bulwark
