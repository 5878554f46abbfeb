// A scene behaviour that walks its object over the ground plane towards a
// destination, moved each frame by the NavigationSystem it belongs to.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class NavigationSystem;

// The ground is the x/z plane and has no obstacles, so the path to a
// destination is the straight line to it. Heights are never changed: the
// agent keeps its object's y.
//
// The agent lives in a NavigationSystem while it is enabled (Enabled() and
// the object active in the hierarchy) and has a system; it leaves it when
// disabled, deactivated or destroyed. Leaving clears the path and any
// knock-back, so a pooled unit taken out again starts clean.
//
// With UpdatePosition on (the default) the object's world position is the
// agent's position: it is read at the start of every update (so code that
// moves the object is respected) and written back at the end. With it off,
// the agent moves only its own simulated position (NextPosition) and leaves
// the object where it is.
class NavMeshAgent : public ClonableBehaviour<NavMeshAgent> {
 public:
  NavMeshAgent() = default;
  explicit NavMeshAgent(NavigationSystem& system) : _system(&system) {}
  // A copy takes the settings and the system, not the path or the motion.
  NavMeshAgent(const NavMeshAgent& other);
  NavMeshAgent& operator=(const NavMeshAgent&) = delete;
  ~NavMeshAgent() override;

  // Closer than this to the stopping distance counts as arrived, so
  // rounding never leaves an agent creeping by a hair each frame.
  static constexpr float ArrivalTolerance = 1e-4f;

  // --- Settings (read at every update; negative or non-finite values count as 0)
  float Speed = 3.5f;             // world units per second along the path
  float StoppingDistance = 0.0f;  // the agent stops this far from the destination
  float Radius = 0.5f;            // kept clear of other agents' radii
  float AngularSpeed = 360.0f;    // degrees per second the object turns towards its walk
  float Acceleration = 8.0f;      // units/s^2 at which a knock-back velocity dies away
  bool IsStopped = false;         // no walking along the path; knock-back still moves it
  bool UpdateRotation = true;     // turn the object to face where it walks

  // The system that moves this agent; null leaves it out of every system.
  void SetSystem(NavigationSystem* system);
  NavigationSystem* System() const { return _system; }
  // Turning the agent off takes it out of its system without touching the object.
  void SetEnabled(bool enabled);
  bool Enabled() const { return _enabledSelf; }
  // In its system now.
  bool IsRegistered() const { return _registered; }

  bool UpdatePosition() const { return _updatePosition; }
  // Turning it back on brings the object (x and z) to the agent's position.
  void SetUpdatePosition(bool update);

  // --- Path
  // Walks to `destination` (its y ignored). False, and nothing changes,
  // for a non-finite point.
  bool SetDestination(const glm::vec3& destination);
  void ResetPath();
  bool HasPath() const { return _hasPath; }
  glm::vec3 Destination() const { return _destination; }
  // Distance on the ground plane from the agent to the destination; 0 without a path.
  float RemainingDistance() const;
  // Where the agent is heading now: the destination at the agent's height,
  // or the agent's own position without a path.
  glm::vec3 SteeringTarget() const;

  // --- Position and motion
  // The agent's simulated position. Outside its system it is the object's.
  glm::vec3 NextPosition() const;
  // Moves the simulated position (and with UpdatePosition the object too).
  void SetNextPosition(const glm::vec3& position);
  // Jumps to `position` (object included), dropping any knock-back; the
  // path is kept. False for a non-finite point.
  bool Warp(const glm::vec3& position);

  // Velocity over the last update: walking, knock-back and separation.
  glm::vec3 Velocity() const { return _velocity; }
  // An external push (a knock-back) on top of walking; its y is ignored and
  // it slows down at Acceleration until it is spent.
  void SetVelocity(const glm::vec3& velocity);
  // The push still left.
  glm::vec3 KnockBackVelocity() const { return {_external.x, 0.0f, _external.y}; }
  // The walking velocity the path asks for now (zero when stopped or arrived).
  glm::vec3 DesiredVelocity() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;

  // Joins or leaves the system to match the current state.
  void SyncRegistration();
  // The object's world position, or the agent's own when it has none.
  glm::vec3 ObjectPosition() const;
  void MoveObjectTo(const glm::vec2& ground);
  // Ground distance the path still asks for, after the stopping distance.
  float WalkLeft() const;

  NavigationSystem* _system = nullptr;
  bool _enabledSelf = true;
  bool _registered = false;
  bool _updatePosition = true;
  bool _hasPath = false;
  glm::vec3 _destination{0.0f};
  glm::vec2 _position{0.0f};  // x, z
  float _height = 0.0f;
  glm::vec2 _external{0.0f};  // x, z
  glm::vec3 _velocity{0.0f};
};

}  // namespace bulwark
