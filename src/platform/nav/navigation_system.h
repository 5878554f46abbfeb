// Owns the navigation agents of a game and moves them all in one pass per
// frame: walking, knock-back, then separation so crowds do not pile up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/time/frame_loop.h"

namespace bulwark {

class NavMeshAgent;
class SceneObject;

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
  int SeparationIterations = 2;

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
  // One round of pushing overlapping agents apart, pair after pair, on the
  // scratch positions; false when no two agents overlapped.
  bool Separate(float strength, float maxRadius);

  // The placement of the parent an agent's object hangs under, taken once per
  // update for all the agents under it (a crowd shares one container), so
  // reading and writing world positions does not walk the hierarchy each
  // time. Usable only while no agent's object lies on the parent's chain:
  // then nothing this update writes can change it.
  struct ParentFrame {
    const SceneObject* Parent = nullptr;
    bool Usable = false;
    uint32_t First = 0;  // the chain's local matrices and rotations, parent first
    uint32_t Depth = 0;
    glm::mat4 WorldToLocal{1.0f};
    glm::quat InverseWorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // The index of the frame of the object's parent in this update's frames, or
  // -1 when positions have to be asked of the scene itself.
  int32_t FrameOf(const SceneObject& object);
  const ParentFrame* Frame(int32_t index) const;
  glm::vec3 WorldPosition(const SceneObject& object, const ParentFrame* frame) const;
  glm::quat WorldRotation(const SceneObject& object, const ParentFrame* frame) const;
  void SetWorldPosition(SceneObject& object, const ParentFrame* frame,
                        const glm::vec3& position) const;
  void SetWorldRotation(SceneObject& object, const ParentFrame* frame,
                        const glm::quat& rotation) const;
  void TurnTowards(SceneObject& object, const ParentFrame* frame, const glm::vec2& walk,
                   float degreesPerSecond, float delta) const;

  std::vector<NavMeshAgent*> _agents;
  FrameLoop* _loop = nullptr;
  LoopHookId _hook = 0;

  // Scratch buffers kept between updates so a frame allocates nothing.
  struct Scratch {
    // What separation reads and moves of an agent, side by side.
    struct Body {
      float X = 0.0f, Z = 0.0f, Radius = 0.0f;
      float Left = 0.0f;    // how far a walker still walks after this update's step
      uint8_t Walking = 0;  // it walked this update
    };
    std::vector<Body> Bodies;
    std::vector<float> StartX, StartZ, WalkX, WalkZ;
    std::vector<uint32_t> CellStart, CellItems, CellOf, Cursor;
    // Each agent's live object (null for none) and its parent's frame.
    std::vector<SceneObject*> Objects;
    std::vector<int32_t> FrameIndex;
    std::vector<ParentFrame> ParentFrames;
    size_t LastFrame = 0;  // the frame the last lookup found
    std::vector<glm::mat4> ChainMatrices;
    std::vector<glm::quat> ChainRotations;
    // The agents in cell order.
    std::vector<Body> Packed;
    std::vector<uint32_t> PackedIndex;
  } _scratch;
};

}  // namespace bulwark
