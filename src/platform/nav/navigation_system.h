// Owns the navigation agents of a game and moves them all in one pass per
// frame: walking, knock-back, then separation so crowds do not pile up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/time/frame_loop.h"

namespace bulwark {

class NavMeshAgent;

// Agents join in the order they are enabled and are moved in that order;
// nothing depends on addresses, hashing or randomness, so the same inputs
// always give the same positions.
class NavigationSystem {
 public:
  NavigationSystem() = default;
  // Agents still registered are let go (they keep no pointer to this).
  ~NavigationSystem();
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  // Fraction of the overlap of two agents undone per update (0 turns
  // separation off, 1 pushes overlapping pairs fully apart at once).
  float SeparationStrength = 1.0f;
  // Relaxation rounds per update; more rounds keep dense crowds apart
  // better (each round costs one pass over the grid).
  int SeparationIterations = 4;

  // Moves every registered agent by `delta` seconds (negative or not
  // finite counts as 0, which moves nothing).
  void Update(float delta);

  // Runs Update in the loop's Navigation phase with the frame's scaled
  // delta. The loop must outlive the system or be unhooked first.
  void HookInto(FrameLoop& loop);
  void Unhook();

  // In registration order.
  const std::vector<NavMeshAgent*>& Agents() const { return _agents; }
  size_t AgentCount() const { return _agents.size(); }

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // One round of pushing overlapping agents apart, on the scratch
  // positions; false when no two agents overlapped.
  bool Separate(float strength, float maxRadius);

  std::vector<NavMeshAgent*> _agents;
  FrameLoop* _loop = nullptr;
  LoopHookId _hook = 0;

  // Scratch buffers kept between updates so a frame allocates nothing.
  struct Scratch {
    std::vector<float> X, Z, StartX, StartZ, WalkX, WalkZ, Radius, PushX, PushZ;
    std::vector<uint32_t> CellStart, CellItems, CellOf, Cursor;
    std::vector<uint8_t> Walking;
    struct Agent {
      float X, Z, Radius;
      uint32_t Index;
      uint8_t Walking;
    };
    std::vector<Agent> Packed;
  } _scratch;
};

}  // namespace bulwark
