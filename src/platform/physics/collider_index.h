// Sphere-overlap queries over the colliders of a scene: world-space collider
// shapes, and a snapshot of them in a uniform grid so a query looks only at
// the colliders near it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/scene.h"

namespace bulwark {

// A collider placed in the world. A box turns and stretches with its object
// (under a rotated parent with a non-uniform scale, where the world matrix
// shears, it is approximated by the box along the matrix's axes); a
// sphere's radius grows with the object's largest scale axis, as picking
// treats it.
struct WorldCollider {
  Collider::Shape Type = Collider::Shape::Box;
  glm::vec3 Center{0.0f};
  glm::vec3 Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit axes of a box
  glm::vec3 HalfExtents{0.0f};                            // along Axes
  float Radius = 0.0f;                                    // of a sphere
  glm::vec3 BoundsMin{0.0f};                              // world-axis bounds
  glm::vec3 BoundsMax{0.0f};
};

// The object's collider in world space (enabled or not), or none when it
// has none or its placement is not finite.
std::optional<WorldCollider> WorldColliderOf(const SceneObject& object);

// Distance from `point` to the collider's surface; 0 inside it.
float DistanceToCollider(const WorldCollider& collider, const glm::vec3& point);

struct OverlapHit {
  SceneObject* Object = nullptr;
  // From the query's centre to the nearest point of the collider (0 when
  // the centre lies inside it).
  float Distance = 0.0f;
};

// Extra say over which colliders a query may return (a side, a layer).
using ColliderFilter = std::function<bool(const SceneObject&)>;

// A snapshot of the enabled colliders on the objects active in a scene,
// taken by Rebuild. Queries test the shapes as they were at the snapshot,
// but never return an object that has since been destroyed, deactivated or
// had its collider removed or disabled.
//
// Hits come nearest first (by OverlapHit::Distance); equal distances
// (several colliders around the centre, say) keep scene order: depth first
// over the roots, each object before its children. So the same scene gives
// the same answer in the same order, every run.
//
// Queries are not thread-safe (they share a scratch mark per collider).
class ColliderIndex {
 public:
  // Edge of a grid cell; 0 chooses one from the colliders' sizes.
  float CellSize = 0.0f;

  void Rebuild(const Scene& scene);
  void Clear();
  size_t Size() const { return _entries.size(); }

  // Every collider that touches or lies within the sphere (a collider just
  // touching it counts). Empty for a negative or non-finite radius or centre.
  std::vector<OverlapHit> OverlapSphere(const glm::vec3& center, float radius,
                                        const ColliderFilter& filter = {}) const;
  // How many OverlapSphere would return, without sorting them.
  size_t OverlapSphereCount(const glm::vec3& center, float radius,
                            const ColliderFilter& filter = {}) const;
  // The same answer found by testing every collider of the snapshot.
  std::vector<OverlapHit> OverlapSphereBruteForce(const glm::vec3& center, float radius,
                                                  const ColliderFilter& filter = {}) const;

  // Pairs of snapshot colliders that touch, as indices into the snapshot
  // (first < second), ordered by first then second. Used by contact tracking.
  std::vector<std::pair<uint32_t, uint32_t>> TouchingPairs() const;
  SceneObject* ObjectAt(uint32_t index) const;
  uint64_t InstanceIdAt(uint32_t index) const { return _entries[index].InstanceId; }

 private:
  struct Entry {
    std::weak_ptr<SceneObject> Ref;
    SceneObject* Object = nullptr;
    uint64_t InstanceId = 0;
    WorldCollider Shape;
  };
  struct Candidate {
    uint32_t Index;
    float Distance;
  };

  // The live object behind a snapshot entry, if it may still be returned.
  SceneObject* Usable(const Entry& entry, const ColliderFilter& filter) const;
  // Calls fn(index) once for every collider whose bounds meet the box.
  template <class Fn>
  void ForEachNear(const glm::vec3& lo, const glm::vec3& hi, Fn&& fn) const;
  void Collect(const glm::vec3& center, float radius, const ColliderFilter& filter,
               std::vector<Candidate>& out) const;
  std::vector<OverlapHit> Sorted(std::vector<Candidate>& found) const;

  std::vector<Entry> _entries;  // in scene order
  // The grid: cell (x, y, z) holds _cellItems[_cellStart[c] .. _cellStart[c + 1]).
  glm::vec3 _origin{0.0f};
  float _cell = 1.0f;
  int64_t _dims[3] = {0, 0, 0};
  std::vector<uint32_t> _cellStart;
  std::vector<uint32_t> _cellItems;
  std::vector<uint32_t> _oversized;  // spread over too many cells: checked by every query
  mutable std::vector<uint32_t> _seen;
  mutable uint32_t _stamp = 0;
};

}  // namespace bulwark
