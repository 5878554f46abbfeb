// World-space collider shapes, the grid snapshot and the overlap tests.
#include "platform/physics/collider_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bulwark {
namespace {

// A collider spread over more cells than this is kept out of the grid and
// tested by every query instead (a long wall, a ground plane).
constexpr int64_t kMaxCellsPerCollider = 64;

// One NaN or infinite component fails the whole vector. Casting such a value to a cell index would
// be undefined, so shapes and query centres both pass through here first.
bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The boxes miss as soon as one axis leaves a gap. Faces that exactly meet count as meeting, in
// line with the inclusive comparisons of the exact tests that follow.
bool BoundsMeet(const WorldCollider& a, const glm::vec3& lo, const glm::vec3& hi) {
  return a.BoundsMin.x <= hi.x && a.BoundsMax.x >= lo.x && a.BoundsMin.y <= hi.y &&
         a.BoundsMax.y >= lo.y && a.BoundsMin.z <= hi.z && a.BoundsMax.z >= lo.z;
}

// Separating axis test of two oriented boxes.
bool BoxesTouch(const WorldCollider& a, const WorldCollider& b) {
  // It is added to every absolute dot product, so the projected radii come out slightly too large
  // and the test errs towards touching.
  constexpr float kEpsilon = 1e-6f;  // keeps near-parallel edges from false separations
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Entry [i][j] is b's axis j measured along a's axis i, which lets the whole test run in a's
      // frame.
      r[i][j] = glm::dot(a.Axes[i], b.Axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  }
  const glm::vec3 d = b.Center - a.Center;
  const float t[3] = {glm::dot(d, a.Axes[0]), glm::dot(d, a.Axes[1]), glm::dot(d, a.Axes[2])};
  const glm::vec3& ea = a.HalfExtents;
  const glm::vec3& eb = b.HalfExtents;
  // a's three face directions. With ea[i] = 1 and b reaching rb = 0.5 along it, centres 1.6 apart
  // leave a gap and end the test, while 1.5 still touches.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  // b's three face directions, with the centre offset carried over from a's frame through column j
  // of r.
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  // The nine cross products of one edge from each box, needed for boxes that pass each other edge
  // to edge with no face direction separating them. The cross product with a's axis i has no part
  // along that axis, so only the other two extents, i1 and i2, add to the radius; the same holds
  // for b with j1 and j2.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// A sphere touches a box when the box's nearest point to its centre lies within its radius, so
// only two boxes need the full axis test.
bool CollidersTouch(const WorldCollider& a, const WorldCollider& b) {
  using S = Collider::Shape;
  if (a.Type == S::Sphere && b.Type == S::Sphere) {
    return glm::length(a.Center - b.Center) <= a.Radius + b.Radius;
  }
  if (a.Type == S::Sphere) return DistanceToCollider(b, a.Center) <= a.Radius;
  if (b.Type == S::Sphere) return DistanceToCollider(a, b.Center) <= b.Radius;
  return BoxesTouch(a, b);
}

}  // namespace

// Gives nothing for an object without a collider or with non-finite bounds. The Enabled flag is
// not looked at here; Rebuild and Usable check it.
std::optional<WorldCollider> WorldColliderOf(const SceneObject& object) {
  if (!object.Collider) return std::nullopt;
  const Collider& c = *object.Collider;
  WorldCollider w;
  w.Type = c.Type;
  const glm::mat4 m = object.LocalToWorld();
  w.Center = glm::vec3(m * glm::vec4(c.Center, 1.0f));
  if (c.Type == Collider::Shape::Sphere) {
    const glm::vec3 scale = glm::abs(object.LossyScale());
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, 2, -3) becomes 1.5.
    w.Radius = std::fabs(c.Radius) * std::max({scale.x, scale.y, scale.z});
    w.BoundsMin = w.Center - glm::vec3(w.Radius);
    w.BoundsMax = w.Center + glm::vec3(w.Radius);
  } else {
    const glm::quat rotation = object.WorldRotation();
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
      // Each matrix column is a local axis in world space and its length is the scale along it, so
      // a size of 2 with a column of length 3 gives a half extent of 3.
      const glm::vec3 column(m[i]);
      const float length = glm::length(column);
      glm::vec3 unit(0.0f);
      unit[i] = 1.0f;
      // A flattened axis keeps its direction from the rotation.
      w.Axes[i] = length > 1e-12f ? column / length : rotation * unit;
      w.HalfExtents[i] = std::fabs(c.Size[i]) * 0.5f * length;
      // Sums each axis's reach along x, y and z to get the enclosing upright box. Half extents of
      // 1 and 1 turned 45 degrees in their plane reach about 0.707 + 0.707 = 1.414.
      extent += glm::abs(w.Axes[i]) * w.HalfExtents[i];
    }
    w.BoundsMin = w.Center - extent;
    w.BoundsMax = w.Center + extent;
  }
  if (!IsFinite(w.BoundsMin) || !IsFinite(w.BoundsMax)) return std::nullopt;
  return w;
}

// Distance to the surface, and 0 for a point inside, so a query centred within a collider finds it
// at distance 0.
float DistanceToCollider(const WorldCollider& collider, const glm::vec3& point) {
  if (collider.Type == Collider::Shape::Sphere) {
    return std::max(0.0f, glm::length(point - collider.Center) - collider.Radius);
  }
  const glm::vec3 d = point - collider.Center;
  glm::vec3 closest = collider.Center;
  // Builds the nearest point axis by axis: the offset along each axis is held to the half extent.
  // With a half extent of 1, an offset of 3 stops at 1 and an offset of 0.4 is kept.
  for (int i = 0; i < 3; ++i) {
    const float along = glm::dot(d, collider.Axes[i]);
    closest +=
        collider.Axes[i] * std::clamp(along, -collider.HalfExtents[i], collider.HalfExtents[i]);
  }
  return glm::length(point - closest);
}

// --- The snapshot

void ColliderIndex::Clear() {
  _entries.clear();
  _cellStart.clear();
  _cellItems.clear();
  _oversized.clear();
  _seen.clear();
  _dims[0] = _dims[1] = _dims[2] = 0;
}

// Shapes are copied as they stand now, so a collider that moves, or one that is added or enabled
// later, is not seen in its new state until the next call. Switching one off does take effect at
// once, because Usable looks at the live object.
void ColliderIndex::Rebuild(const Scene& scene) {
  Clear();
  scene.ForEach([&](SceneObject& o) {
    if (!o.Collider || !o.Collider->Enabled) return true;
    if (std::optional<WorldCollider> shape = WorldColliderOf(o)) {
      _entries.push_back({o.weak_from_this(), &o, o.InstanceId(), *shape});
    }
    return true;
  });
  // The stamp is advanced before each walk, so zeroes here mean that no entry has been visited
  // yet.
  _seen.assign(_entries.size(), 0);
  _stamp = 0;
  if (_entries.empty()) return;

  glm::vec3 lo(std::numeric_limits<float>::infinity());
  glm::vec3 hi(-std::numeric_limits<float>::infinity());
  double sizes = 0.0;
  for (const Entry& e : _entries) {
    lo = glm::min(lo, e.Shape.BoundsMin);
    hi = glm::max(hi, e.Shape.BoundsMax);
    const glm::vec3 size = e.Shape.BoundsMax - e.Shape.BoundsMin;
    sizes += std::max({size.x, size.y, size.z});
  }
  // Without a usable CellSize, a cell is as wide as the average longest side: sides 1, 1 and 4
  // give 2. The lower limit keeps colliders of no size from producing a zero cell.
  double cell = CellSize > 0.0f && std::isfinite(CellSize)
                    ? CellSize
                    : std::max(1e-3, sizes / static_cast<double>(_entries.size()));
  // Far-flung colliders would need a huge grid: coarser cells then.
  const double maxCells = std::max(64.0, 4.0 * static_cast<double>(_entries.size()));
  double dims[3];
  // With 100 colliders the limit is 400 cells. A flat 99.5 by 99.5 spread at cell size 1 needs
  // 10000, then 2500, 625 and 169 as the cell doubles, so it stops at 8. Each count shrinks
  // towards 1, so the loop ends.
  for (;;) {
    for (int k = 0; k < 3; ++k)
      dims[k] = std::floor((static_cast<double>(hi[k]) - lo[k]) / cell) + 1.0;
    if (dims[0] * dims[1] * dims[2] <= maxCells) break;
    cell *= 2.0;
  }
  _origin = lo;
  _cell = static_cast<float>(cell);
  for (int k = 0; k < 3; ++k)
    _dims[k] = static_cast<int64_t>(dims[k]);

  // Fills in the inclusive cell range the bounds cover and returns how many cells that is.
  auto range = [&](const WorldCollider& s, int64_t from[3], int64_t to[3]) {
    for (int k = 0; k < 3; ++k) {
      from[k] = std::clamp<int64_t>(
          static_cast<int64_t>((static_cast<double>(s.BoundsMin[k]) - _origin[k]) / cell), 0,
          _dims[k] - 1);
      to[k] = std::clamp<int64_t>(
          static_cast<int64_t>((static_cast<double>(s.BoundsMax[k]) - _origin[k]) / cell), 0,
          _dims[k] - 1);
    }
    return (to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1);
  };
  const size_t cellCount = static_cast<size_t>(_dims[0] * _dims[1] * _dims[2]);
  _cellStart.assign(cellCount + 1, 0);
  // Two passes (count, then fill) keep every cell's colliders in scene order.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint32_t> cursor;
    if (pass == 1) {
      // Counts were stored one place up, so the running sum turns them into start offsets: counts
      // 2, 0, 3 become 0, 2, 2, 5. Cell c then owns the items from _cellStart[c] up to
      // _cellStart[c + 1].
      for (size_t c = 1; c <= cellCount; ++c)
        _cellStart[c] += _cellStart[c - 1];
      _cellItems.assign(_cellStart.back(), 0);
      cursor.assign(_cellStart.begin(), _cellStart.end() - 1);
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
      int64_t from[3], to[3];
      // Both passes must skip the same colliders, or the fill would overrun the counted slots. A
      // span of 8 x 1 x 8 cells stays in the grid; 9 x 1 x 9 goes to the oversized list.
      if (range(_entries[i].Shape, from, to) > kMaxCellsPerCollider) {
        if (pass == 1) _oversized.push_back(static_cast<uint32_t>(i));
        continue;
      }
      for (int64_t z = from[2]; z <= to[2]; ++z) {
        for (int64_t y = from[1]; y <= to[1]; ++y) {
          for (int64_t x = from[0]; x <= to[0]; ++x) {
            const size_t c = static_cast<size_t>((z * _dims[1] + y) * _dims[0] + x);
            if (pass == 0) {
              ++_cellStart[c + 1];
            } else {
              _cellItems[cursor[c]++] = static_cast<uint32_t>(i);
            }
          }
        }
      }
    }
  }
}

// Takes an index as handed out by TouchingPairs, valid until the next Rebuild or Clear. The
// liveness checks of Usable are not made here.
SceneObject* ColliderIndex::ObjectAt(uint32_t index) const {
  return index < _entries.size() ? _entries[index].Object : nullptr;
}

SceneObject* ColliderIndex::Usable(const Entry& entry, const ColliderFilter& filter) const {
  // The weak reference is locked before anything is read, since the object may have been freed
  // after the snapshot. The filter comes last and so sees only live, active objects with an
  // enabled collider.
  const std::shared_ptr<SceneObject> o = entry.Ref.lock();
  if (o == nullptr || o->IsDestroyed() || !o->ActiveInHierarchy()) return nullptr;
  if (!o->Collider || !o->Collider->Enabled) return nullptr;
  if (filter && !filter(*o)) return nullptr;
  return o.get();
}

// Calls fn at most once for each entry whose bounds meet the box. The stamps are shared by all
// walks of this index, so fn must not start another one.
template <class Fn>
void ColliderIndex::ForEachNear(const glm::vec3& lo, const glm::vec3& hi, Fn&& fn) const {
  if (_entries.empty()) return;
  // A new stamp value makes all old marks stale without clearing them. When the counter wraps to
  // 0, old marks could match again, so they are wiped and counting restarts at 1.
  if (++_stamp == 0) {
    std::fill(_seen.begin(), _seen.end(), 0);
    _stamp = 1;
  }
  auto visit = [&](uint32_t i) {
    if (_seen[i] == _stamp) return;
    _seen[i] = _stamp;
    if (BoundsMeet(_entries[i].Shape, lo, hi)) fn(i);
  };
  // These are in no cell, so the grid walk below would never reach them.
  for (uint32_t i : _oversized)
    visit(i);
  int64_t from[3], to[3];
  double cells = 1.0;
  for (int k = 0; k < 3; ++k) {
    const double a = (static_cast<double>(lo[k]) - _origin[k]) / _cell;
    const double b = (static_cast<double>(hi[k]) - _origin[k]) / _cell;
    if (b < 0.0 || a >= static_cast<double>(_dims[k])) return;  // misses the grid
    // Clamped while still floating point: a huge query must not overflow the cast.
    const double last = static_cast<double>(_dims[k] - 1);
    from[k] = static_cast<int64_t>(std::clamp(std::floor(a), 0.0, last));
    to[k] = static_cast<int64_t>(std::clamp(std::floor(b), 0.0, last));
    cells *= static_cast<double>(to[k] - from[k] + 1);
  }
  // Oversized entries already visited carry the current stamp and are skipped in this walk too.
  if (cells > static_cast<double>(_entries.size())) {
    // A query wider than the crowd: walking everything is cheaper.
    for (uint32_t i = 0; i < _entries.size(); ++i)
      visit(i);
    return;
  }
  for (int64_t z = from[2]; z <= to[2]; ++z) {
    for (int64_t y = from[1]; y <= to[1]; ++y) {
      for (int64_t x = from[0]; x <= to[0]; ++x) {
        const size_t c = static_cast<size_t>((z * _dims[1] + y) * _dims[0] + x);
        for (uint32_t k = _cellStart[c]; k < _cellStart[c + 1]; ++k)
          visit(_cellItems[k]);
      }
    }
  }
}

void ColliderIndex::Collect(const glm::vec3& center, float radius, const ColliderFilter& filter,
                            std::vector<Candidate>& out) const {
  // A radius of 0 is valid and finds the colliders that contain the point.
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return;
  ForEachNear(center - glm::vec3(radius), center + glm::vec3(radius), [&](uint32_t i) {
    const float d = DistanceToCollider(_entries[i].Shape, center);
    // The distance is tested first, so the caller's filter runs only for colliders within reach.
    if (d <= radius && Usable(_entries[i], filter) != nullptr) out.push_back({i, d});
  });
}

std::vector<OverlapHit> ColliderIndex::Sorted(std::vector<Candidate>& found) const {
  // Equal distances, common when several colliders contain the centre, fall back to snapshot
  // order, so the result does not depend on the order cells were visited.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.Distance != b.Distance ? a.Distance < b.Distance : a.Index < b.Index;
  });
  std::vector<OverlapHit> hits;
  hits.reserve(found.size());
  for (const Candidate& c : found)
    hits.push_back({_entries[c.Index].Object, c.Distance});
  return hits;
}

std::vector<OverlapHit> ColliderIndex::OverlapSphere(const glm::vec3& center, float radius,
                                                     const ColliderFilter& filter) const {
  std::vector<Candidate> found;
  Collect(center, radius, filter, found);
  return Sorted(found);
}

size_t ColliderIndex::OverlapSphereCount(const glm::vec3& center, float radius,
                                         const ColliderFilter& filter) const {
  // Asked around every enemy in turn: counts without collecting anything.
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
  size_t count = 0;
  ForEachNear(center - glm::vec3(radius), center + glm::vec3(radius), [&](uint32_t i) {
    if (DistanceToCollider(_entries[i].Shape, center) <= radius &&
        Usable(_entries[i], filter) != nullptr) {
      ++count;
    }
  });
  return count;
}

// Tests each entry directly, without grid or bounds check, under the same distance, filter and
// ordering rules as OverlapSphere.
std::vector<OverlapHit> ColliderIndex::OverlapSphereBruteForce(const glm::vec3& center,
                                                               float radius,
                                                               const ColliderFilter& filter) const {
  std::vector<Candidate> found;
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return {};
  for (uint32_t i = 0; i < _entries.size(); ++i) {
    const float d = DistanceToCollider(_entries[i].Shape, center);
    if (d <= radius && Usable(_entries[i], filter) != nullptr) found.push_back({i, d});
  }
  return Sorted(found);
}

std::vector<std::pair<uint32_t, uint32_t>> ColliderIndex::TouchingPairs() const {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (uint32_t i = 0; i < _entries.size(); ++i) {
    if (Usable(_entries[i], {}) == nullptr) continue;
    const WorldCollider& a = _entries[i].Shape;
    ForEachNear(a.BoundsMin, a.BoundsMax, [&](uint32_t j) {
      // Taking only j above i drops the collider itself and the mirrored pair, so each pair is
      // reported once, lower index first.
      if (j <= i || !CollidersTouch(a, _entries[j].Shape)) return;
      if (Usable(_entries[j], {}) != nullptr) pairs.emplace_back(i, j);
    });
  }
  // The walk yields oversized entries first and the rest by cell, so sorting is what gives the
  // pairs a fixed order.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace bulwark
