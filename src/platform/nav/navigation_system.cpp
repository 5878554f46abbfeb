// One navigation pass: every agent walks and is pushed, then overlapping
// agents are moved apart using a uniform grid, then objects are updated.
#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace bulwark {
namespace {

constexpr uint32_t kNoCell = std::numeric_limits<uint32_t>::max();
// Parents an update keeps frames for (a crowd has a handful); agents under
// any further parent, or under one nested deeper, ask the scene directly.
constexpr size_t kMaxParentFrames = 16;
constexpr uint32_t kMaxFrameDepth = 8;
// [a walks][b walks]: a's share of their way out. A walker gives way to one
// that stands; equals share.
constexpr float kShareOfFirst[2][2] = {{0.5f, 0.0f}, {1.0f, 0.5f}};
// Of two touching walkers, the one with more than this share of their reach
// still to walk gives way; nearer alike, they share.
constexpr float kQueueMargin = 0.1f;
// How many agents ahead the per-agent passes ask memory for.
constexpr size_t kLookAhead = 8;
// Cosine of the angle (about 0.8 degrees) within which an agent already faces its walk.
constexpr float kFacingCosine = 1.0f - 1e-4f;

float NonNegative(float v) {
  return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// Displacement over `delta` of a push slowing down at `deceleration`, and
// what is left of it afterwards; exact for any delta, so a long frame moves
// a knocked unit exactly as far as many short ones.
glm::vec2 SpendPush(glm::vec2& push, float deceleration, float delta) {
  const float speed = glm::length(push);
  if (!(speed > 0.0f)) {
    push = glm::vec2(0.0f);
    return glm::vec2(0.0f);
  }
  if (!(deceleration > 0.0f)) {
    // Nothing slows it: it acts for this update only rather than forever.
    const glm::vec2 moved = push * delta;
    push = glm::vec2(0.0f);
    return moved;
  }
  const glm::vec2 dir = push / speed;
  const float stopTime = speed / deceleration;
  if (stopTime <= delta) {
    push = glm::vec2(0.0f);
    return dir * (speed * stopTime * 0.5f);
  }
  push = dir * (speed - deceleration * delta);
  return dir * (speed * delta - 0.5f * deceleration * delta * delta);
}

// Direction in which two agents standing on exactly the same point part:
// fixed by their registration indices, so no randomness is needed.
glm::vec2 PartingDirection(size_t self, size_t other) {
  const size_t lo = std::min(self, other);
  const size_t hi = std::max(self, other);
  const float angle = 2.3999632f * static_cast<float>((lo * 31 + hi) % 4096);
  const glm::vec2 dir(std::cos(angle), std::sin(angle));
  return self == lo ? dir : -dir;
}

}  // namespace

NavigationSystem::~NavigationSystem() {
  Unhook();
  for (NavMeshAgent* agent : _agents) {
    agent->_registered = false;
    agent->_system = nullptr;
  }
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  _agents.push_back(&agent);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  auto it = std::find(_agents.begin(), _agents.end(), &agent);
  if (it != _agents.end()) _agents.erase(it);
}

void NavigationSystem::HookInto(FrameLoop& loop) {
  Unhook();
  _loop = &loop;
  _hook = loop.Add(FramePhase::Navigation, [this] { Update(_loop->GetTime().DeltaTime); });
}

void NavigationSystem::Unhook() {
  if (_loop == nullptr) return;
  _loop->Remove(_hook);
  _loop = nullptr;
  _hook = 0;
}

void NavigationSystem::Update(float delta) {
  if (!(delta > 0.0f) || !std::isfinite(delta)) return;
  const size_t n = _agents.size();
  Scratch& s = _scratch;
  for (auto* v : {&s.StartX, &s.StartZ, &s.WalkX, &s.WalkZ})
    v->assign(n, 0.0f);
  s.Bodies.assign(n, Scratch::Body{});
  s.Objects.assign(n, nullptr);
  s.FrameIndex.assign(n, -1);
  s.ParentFrames.clear();
  s.ChainMatrices.clear();
  s.ChainRotations.clear();

  // Walking and knock-back, each agent on its own.
  float maxRadius = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    // Agents and their objects lie all over memory, and a big crowd outgrows
    // the cache: ask for the ones a few places on before they are needed.
    if (i + kLookAhead < n) __builtin_prefetch(_agents[i + kLookAhead]);
    NavMeshAgent& a = *_agents[i];
    // Nothing in an update destroys objects: one look at each is enough.
    SceneObject* o = a.Object();
    if (o != nullptr && !o->IsDestroyed()) {
      s.Objects[i] = o;
      s.FrameIndex[i] = FrameOf(*o);
    }
    if (a._updatePosition) {
      const glm::vec3 p = o != nullptr && !o->IsDestroyed()
                              ? WorldPosition(*o, Frame(s.FrameIndex[i]))
                              : glm::vec3(a._position.x, a._height, a._position.y);
      a._position = {p.x, p.z};
      a._height = p.y;
    }
    Scratch::Body& body = s.Bodies[i];
    glm::vec2 pos = a._position;
    s.StartX[i] = pos.x;
    s.StartZ[i] = pos.y;
    if (a._hasPath && !a.IsStopped) {
      const glm::vec2 to = glm::vec2(a._destination.x, a._destination.z) - pos;
      const float remaining = glm::length(to);
      const float left = remaining - NonNegative(a.StoppingDistance);
      if (left > NavMeshAgent::ArrivalTolerance) {
        const float step = std::min(NonNegative(a.Speed) * delta, left);
        const glm::vec2 dir = to / remaining;
        pos += dir * step;
        if (step > 0.0f) {
          s.WalkX[i] = dir.x;
          s.WalkZ[i] = dir.y;
          body.Walking = 1;
          body.Left = left - step;
        }
      }
    }
    pos += SpendPush(a._external, a.Acceleration, delta);
    body.X = pos.x;
    body.Z = pos.y;
    body.Radius = NonNegative(a.Radius);
    maxRadius = std::max(maxRadius, body.Radius);
  }

  const float strength = std::clamp(NonNegative(SeparationStrength), 0.0f, 1.0f);
  if (n > 1 && maxRadius > 0.0f && strength > 0.0f) {
    const int rounds = std::clamp(SeparationIterations, 1, 16);
    for (int round = 0; round < rounds; ++round) {
      if (!Separate(strength, maxRadius)) break;  // nobody overlaps any more
    }
  }

  for (size_t i = 0; i < n; ++i) {
    if (i + kLookAhead < n) {
      __builtin_prefetch(_agents[i + kLookAhead], 1);
      if (s.Objects[i + kLookAhead] != nullptr) __builtin_prefetch(s.Objects[i + kLookAhead], 1);
    }
    NavMeshAgent& a = *_agents[i];
    const glm::vec2 pos(s.Bodies[i].X, s.Bodies[i].Z);
    const glm::vec2 moved = pos - glm::vec2(s.StartX[i], s.StartZ[i]);
    a._velocity = glm::vec3(moved.x, 0.0f, moved.y) / delta;
    a._position = pos;
    SceneObject* o = s.Objects[i];
    if (o == nullptr) continue;
    const ParentFrame* frame = Frame(s.FrameIndex[i]);
    // The height was read off this very object at the start of the update,
    // and nothing has moved it since.
    if (a._updatePosition) SetWorldPosition(*o, frame, {pos.x, a._height, pos.y});
    const glm::vec2 walk(s.WalkX[i], s.WalkZ[i]);
    if (a.UpdateRotation && walk != glm::vec2(0.0f))
      TurnTowards(*o, frame, walk, a.AngularSpeed, delta);
  }
}

int32_t NavigationSystem::FrameOf(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  Scratch& s = _scratch;
  // Agents under one container mostly follow each other.
  if (s.LastFrame < s.ParentFrames.size() && s.ParentFrames[s.LastFrame].Parent == parent) {
    return s.ParentFrames[s.LastFrame].Usable ? static_cast<int32_t>(s.LastFrame) : -1;
  }
  for (size_t f = 0; f < s.ParentFrames.size(); ++f) {
    if (s.ParentFrames[f].Parent == parent) {
      s.LastFrame = f;
      return s.ParentFrames[f].Usable ? static_cast<int32_t>(f) : -1;
    }
  }
  if (s.ParentFrames.size() >= kMaxParentFrames) return -1;
  ParentFrame frame;
  frame.Parent = parent;
  frame.First = static_cast<uint32_t>(s.ChainMatrices.size());
  frame.Usable = true;
  for (const SceneObject* p = parent; p != nullptr; p = p->Parent()) {
    // An agent up the chain moves while the agents below it are written.
    if (frame.Depth == kMaxFrameDepth || p->GetBehaviour<NavMeshAgent>() != nullptr) {
      frame.Usable = false;
      break;
    }
    s.ChainMatrices.push_back(p->Local.Matrix());
    s.ChainRotations.push_back(p->Local.Rotation);
    ++frame.Depth;
  }
  if (frame.Usable && parent != nullptr) {
    frame.WorldToLocal = parent->WorldToLocal();
    frame.InverseWorldRotation = glm::inverse(parent->WorldRotation());
  }
  if (!frame.Usable) {
    s.ChainMatrices.resize(frame.First);
    s.ChainRotations.resize(frame.First);
    frame.Depth = 0;
  }
  s.ParentFrames.push_back(frame);
  s.LastFrame = s.ParentFrames.size() - 1;
  return frame.Usable ? static_cast<int32_t>(s.ParentFrames.size() - 1) : -1;
}

const NavigationSystem::ParentFrame* NavigationSystem::Frame(int32_t index) const {
  return index < 0 ? nullptr : &_scratch.ParentFrames[static_cast<size_t>(index)];
}

// The four below give, bit for bit, what the object's own world-space
// accessors give: the same products, in the same order, from the same
// matrices (the scene multiplies each parent's matrix onto the child's, and
// a position depends only on the last column).
glm::vec3 NavigationSystem::WorldPosition(const SceneObject& object,
                                          const ParentFrame* frame) const {
  if (frame == nullptr) return object.WorldPosition();
  glm::vec4 v(object.Local.Position, 1.0f);
  for (uint32_t k = 0; k < frame->Depth; ++k) {
    const glm::mat4& m = _scratch.ChainMatrices[frame->First + k];
    v = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3];
  }
  return glm::vec3(v);
}

glm::quat NavigationSystem::WorldRotation(const SceneObject& object,
                                          const ParentFrame* frame) const {
  if (frame == nullptr) return object.WorldRotation();
  glm::quat q = object.Local.Rotation;
  for (uint32_t k = 0; k < frame->Depth; ++k)
    q = _scratch.ChainRotations[frame->First + k] * q;
  return q;
}

void NavigationSystem::SetWorldPosition(SceneObject& object, const ParentFrame* frame,
                                        const glm::vec3& position) const {
  if (frame == nullptr) {
    object.SetWorldPosition(position);
  } else if (frame->Parent == nullptr) {
    object.Local.Position = position;
  } else {
    object.Local.Position = glm::vec3(frame->WorldToLocal * glm::vec4(position, 1.0f));
  }
}

void NavigationSystem::SetWorldRotation(SceneObject& object, const ParentFrame* frame,
                                        const glm::quat& rotation) const {
  if (frame == nullptr) {
    object.SetWorldRotation(rotation);
  } else if (frame->Parent == nullptr) {
    object.Local.Rotation = rotation;
  } else {
    object.Local.Rotation = glm::normalize(frame->InverseWorldRotation * rotation);
  }
}

void NavigationSystem::TurnTowards(SceneObject& object, const ParentFrame* frame,
                                   const glm::vec2& walk, float degreesPerSecond,
                                   float delta) const {
  const glm::quat current = WorldRotation(object, frame);
  // Facing the way within a degree: nothing to write. A crowd sliding along
  // the wall bends its walk by a hair each frame, and turning for every hair
  // is most of the cost of turning at all.
  const glm::vec3 forward = current * glm::vec3(0, 0, 1);
  if (std::fabs(forward.y) < 1e-4f && forward.x * walk.x + forward.z * walk.y > kFacingCosine)
    return;
  const glm::quat target = LookRotation(glm::vec3(walk.x, 0.0f, walk.y));
  const float cosHalf = std::min(1.0f, std::fabs(glm::dot(current, target)));
  const float angle = 2.0f * std::acos(cosHalf);
  const float maxStep = glm::radians(NonNegative(degreesPerSecond)) * delta;
  if (angle <= maxStep || angle < 1e-6f) {
    SetWorldRotation(object, frame, target);
  } else if (maxStep > 0.0f) {
    SetWorldRotation(object, frame, glm::normalize(glm::slerp(current, target, maxStep / angle)));
  }
}

bool NavigationSystem::Separate(float strength, float maxRadius) {
  Scratch& s = _scratch;
  const size_t n = s.Bodies.size();
  float minX = std::numeric_limits<float>::infinity(), minZ = minX;
  float maxX = -minX, maxZ = -minX;
  for (const Scratch::Body& body : s.Bodies) {
    if (!std::isfinite(body.X) || !std::isfinite(body.Z)) continue;
    minX = std::min(minX, body.X);
    maxX = std::max(maxX, body.X);
    minZ = std::min(minZ, body.Z);
    maxZ = std::max(maxZ, body.Z);
  }
  if (!(minX <= maxX)) return false;

  // Cells at least two radii wide, so every agent that can touch another
  // lies in the 3x3 cells around it; widely scattered agents would need a
  // huge grid, so the cells grow until the grid stays small.
  const double maxCells = std::max<double>(64.0, 4.0 * static_cast<double>(n));
  double cell = 2.0 * maxRadius;
  double w = 0, h = 0;
  for (;;) {
    w = std::floor((static_cast<double>(maxX) - minX) / cell) + 1.0;
    h = std::floor((static_cast<double>(maxZ) - minZ) / cell) + 1.0;
    if (w * h <= maxCells) break;
    cell *= 2.0;
  }
  const auto width = static_cast<int64_t>(w);
  const auto height = static_cast<int64_t>(h);
  s.CellOf.assign(n, kNoCell);
  s.CellStart.assign(static_cast<size_t>(width * height) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Scratch::Body& body = s.Bodies[i];
    if (!std::isfinite(body.X) || !std::isfinite(body.Z) || body.Radius <= 0.0f) continue;
    const int64_t cx =
        std::clamp<int64_t>(static_cast<int64_t>((body.X - minX) / cell), 0, width - 1);
    const int64_t cz =
        std::clamp<int64_t>(static_cast<int64_t>((body.Z - minZ) / cell), 0, height - 1);
    s.CellOf[i] = static_cast<uint32_t>(cz * width + cx);
    ++s.CellStart[s.CellOf[i] + 1];
  }
  for (size_t c = 1; c < s.CellStart.size(); ++c)
    s.CellStart[c] += s.CellStart[c - 1];
  // A counting sort keeps registration order inside each cell.
  s.CellItems.assign(s.CellStart.back(), 0);
  s.Cursor.assign(s.CellStart.begin(), s.CellStart.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    if (s.CellOf[i] == kNoCell) continue;
    s.CellItems[s.Cursor[s.CellOf[i]]++] = static_cast<uint32_t>(i);
  }

  // The agents in cell order, so the pair loops walk memory in order. A row
  // of cells is packed just before the pair loops first reach it, and its
  // pushes are settled as soon as they are done with it, so a big crowd is
  // worked on while it is still in the cache.
  const size_t packed = s.CellItems.size();
  s.Packed.resize(packed);
  s.PackedIndex.resize(packed);
  Scratch::Body* p = s.Packed.data();
  uint32_t* index = s.PackedIndex.data();
  const auto rowStart = [&](int64_t row) { return s.CellStart[static_cast<size_t>(row * width)]; };
  const auto packRow = [&](int64_t row) {
    for (uint32_t k = rowStart(row), end = rowStart(row + 1); k < end; ++k) {
      const uint32_t i = s.CellItems[k];
      p[k] = s.Bodies[i];
      index[k] = i;
    }
  };
  const auto settleRow = [&](int64_t row) {
    for (uint32_t k = rowStart(row), end = rowStart(row + 1); k < end; ++k) {
      Scratch::Body& body = s.Bodies[index[k]];
      glm::vec2 push(p[k].X - body.X, p[k].Z - body.Z);
      if (push == glm::vec2(0.0f)) continue;
      // A packed crowd must not fling anyone further than its own size in a round.
      const float radius = p[k].Radius;
      const float length = glm::length(push);
      if (length > radius) push *= radius / length;
      body.X += push.x;
      body.Z += push.y;
    }
  };
  // Each overlapping pair is pushed apart at once, so the pairs after it see
  // where it went (one round settles a crowd about as well as two would that
  // all pushed from the same positions). The pairs are always taken in one
  // order (see below), so the same inputs give the same positions.
  bool overlapped = false;
  const auto pair = [&](uint32_t k, uint32_t m) {
    const float reach = p[k].Radius + p[m].Radius;
    const float dx = p[k].X - p[m].X;
    const float dz = p[k].Z - p[m].Z;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 < reach * reach)) return;
    const float dist = std::sqrt(d2);
    const glm::vec2 dir =
        dist > 1e-6f ? glm::vec2(dx, dz) * (1.0f / dist) : PartingDirection(index[k], index[m]);
    const float overlap = (reach - dist) * strength;
    overlapped = true;
    // A walker gives way to one that stands (it is at its goal or held
    // there, like a mob at the wall), and to a walker clearly ahead of it on
    // its way: it slides around instead of shoving it along, so a crowd
    // queues behind its front rather than packing into it. Equals share the
    // way out.
    float shareA = kShareOfFirst[p[k].Walking != 0][p[m].Walking != 0];
    float shareB = kShareOfFirst[p[m].Walking != 0][p[k].Walking != 0];
    if (p[k].Walking != 0 && p[m].Walking != 0) {
      const float ahead = p[m].Left - p[k].Left;  // above 0: k is nearer its goal
      if (std::fabs(ahead) > kQueueMargin * reach) {
        shareA = ahead > 0.0f ? 0.0f : 1.0f;
        shareB = 1.0f - shareA;
      }
    }
    p[k].X += dir.x * overlap * shareA;
    p[k].Z += dir.y * overlap * shareA;
    p[m].X -= dir.x * overlap * shareB;
    p[m].Z -= dir.y * overlap * shareB;
  };
  // Agent k against agents [from, to): the overlap test runs over a batch
  // without branching, and only the overlapping pairs, in order, push (each
  // tested again where it stands by then).
  const auto scan = [&](uint32_t k, uint32_t from, uint32_t to) {
    const float ax = p[k].X;
    const float az = p[k].Z;
    const float ar = p[k].Radius;
    for (uint32_t base = from; base < to; base += 32) {
      const uint32_t count = std::min<uint32_t>(32, to - base);
      uint32_t hits = 0;
      for (uint32_t j = 0; j < count; ++j) {
        const float reach = ar + p[base + j].Radius;
        const float dx = ax - p[base + j].X;
        const float dz = az - p[base + j].Z;
        hits |= static_cast<uint32_t>(dx * dx + dz * dz < reach * reach) << j;
      }
      while (hits != 0) {
        const auto j = static_cast<uint32_t>(std::countr_zero(hits));
        hits &= hits - 1;
        pair(k, base + j);
      }
    }
  };
  // Each pair once: within a cell, and with the four neighbours ahead of it,
  // cells in row order, agents in a cell by registration. Cells are packed in
  // row order, so the rest of an agent's own cell with the next one in the
  // row, and the three cells above it, are each one run of the packed agents.
  packRow(0);
  for (int64_t cz = 0; cz < height; ++cz) {
    // This row's pairs reach into the next one; nothing after them reaches this one.
    if (cz + 1 < height) packRow(cz + 1);
    const size_t row = static_cast<size_t>(cz * width);
    const size_t above = row + static_cast<size_t>(width);
    for (int64_t cx = 0; cx < width; ++cx) {
      const size_t c = row + static_cast<size_t>(cx);
      const uint32_t to = s.CellStart[c + 1];
      const uint32_t sameRowEnd = cx + 1 < width ? s.CellStart[c + 2] : to;
      uint32_t aboveFrom = 0;
      uint32_t aboveTo = 0;
      if (cz + 1 < height) {
        const size_t first = above + static_cast<size_t>(std::max<int64_t>(cx - 1, 0));
        const size_t last = above + static_cast<size_t>(std::min<int64_t>(cx + 1, width - 1));
        aboveFrom = s.CellStart[first];
        aboveTo = s.CellStart[last + 1];
      }
      for (uint32_t k = s.CellStart[c]; k < to; ++k) {
        scan(k, k + 1, sameRowEnd);
        scan(k, aboveFrom, aboveTo);
      }
    }
    settleRow(cz);
  }
  return overlapped;
}

}  // namespace bulwark
