// Agent state, registration with its system and the queries on its path.
#include "platform/nav/nav_mesh_agent.h"

#include <cmath>

#include "platform/nav/navigation_system.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// The setters below turn away NaN and infinity with this, since one such value stored in a
// position would spread through every later distance and direction.
bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Copies the settings and the system pointer only. Registration, path, position and velocity stay
// at their member defaults, so the copy has to register itself through SyncRegistration.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : ClonableBehaviour<NavMeshAgent>(other),
      Speed(other.Speed),
      StoppingDistance(other.StoppingDistance),
      Radius(other.Radius),
      AngularSpeed(other.AngularSpeed),
      Acceleration(other.Acceleration),
      IsStopped(other.IsStopped),
      UpdateRotation(other.UpdateRotation),
      _system(other._system),
      _enabledSelf(other._enabledSelf),
      _updatePosition(other._updatePosition) {}

NavMeshAgent::~NavMeshAgent() {
  // A registered agent calls into its system here, so that system must still exist at this point.
  if (_registered && _system != nullptr) _system->Unregister(*this);
}

void NavMeshAgent::SetSystem(NavigationSystem* system) {
  if (system == _system) return;
  // Leave the old system while _system still points to it. With _registered left true,
  // SyncRegistration would see no change and never register with the new system.
  if (_registered) {
    _system->Unregister(*this);
    _registered = false;
  }
  _system = system;
  SyncRegistration();
}

void NavMeshAgent::SetEnabled(bool enabled) {
  _enabledSelf = enabled;
  SyncRegistration();
}

void NavMeshAgent::OnEnable() {
  SyncRegistration();
}
void NavMeshAgent::OnDisable() {
  SyncRegistration();
}
void NavMeshAgent::OnDestroy() {
  SyncRegistration();
}

void NavMeshAgent::SyncRegistration() {
  const bool want = _system != nullptr && _enabledSelf && IsEnabled() && IsAlive();
  // Acts only on a change, so the setters and lifecycle hooks can all call this freely, in any
  // order.
  if (want == _registered) return;
  if (want) {
    // The simulated position is taken from the object before Register, so the system never
    // receives an agent with an outdated one.
    const glm::vec3 p = ObjectPosition();
    _position = {p.x, p.z};
    _height = p.y;
    _system->Register(*this);
    _registered = true;
  } else {
    _system->Unregister(*this);
    _registered = false;
    // The path does not survive unregistering; after being enabled again the agent needs a new
    // SetDestination.
    _hasPath = false;
  }
  _external = glm::vec2(0.0f);
  _velocity = glm::vec3(0.0f);
}

void NavMeshAgent::SetUpdatePosition(bool update) {
  if (update == _updatePosition) return;
  if (update) {
    if (_registered) MoveObjectTo(_position);
  } else {
    // The simulation continues from where the object stands now.
    const glm::vec3 p = ObjectPosition();
    _position = {p.x, p.z};
    _height = p.y;
  }
  _updatePosition = update;
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
  if (!IsFinite(destination)) return false;
  _destination = destination;
  // True means only that the point was finite; no route is looked for here.
  _hasPath = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  _hasPath = false;
}

float NavMeshAgent::RemainingDistance() const {
  if (!_hasPath) return 0.0f;
  // Measured on the ground plane, ignoring height: from (0, 5, 0) to (3, 0, 4) it is 5.
  const glm::vec3 p = NextPosition();
  return glm::length(glm::vec2(_destination.x - p.x, _destination.z - p.z));
}

float NavMeshAgent::WalkLeft() const {
  // A negative or non-finite stopping distance counts as 0. The result goes below zero inside the
  // stopping distance: 1 remaining with a stop of 2 gives -1.
  const float stop =
      std::isfinite(StoppingDistance) && StoppingDistance > 0.0f ? StoppingDistance : 0.0f;
  return RemainingDistance() - stop;
}

glm::vec3 NavMeshAgent::SteeringTarget() const {
  const glm::vec3 p = NextPosition();
  return _hasPath ? glm::vec3(_destination.x, p.y, _destination.z) : p;
}

glm::vec3 NavMeshAgent::NextPosition() const {
  // _position is the authority only while registered with position updates off; otherwise the
  // object is.
  if (!_registered || _updatePosition) return ObjectPosition();
  return {_position.x, _height, _position.y};
}

void NavMeshAgent::SetNextPosition(const glm::vec3& position) {
  if (!IsFinite(position)) return;
  _position = {position.x, position.z};
  _height = position.y;
  if (_updatePosition) MoveObjectTo(_position);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  if (!IsFinite(position)) return false;
  _position = {position.x, position.z};
  _height = position.y;
  _external = glm::vec2(0.0f);
  _velocity = glm::vec3(0.0f);
  // Unlike MoveObjectTo, this sets the height too and ignores _updatePosition. The path is kept.
  if (SceneObject* o = Object(); o != nullptr && !o->IsDestroyed()) o->SetWorldPosition(position);
  return true;
}

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
  if (!IsFinite(velocity)) return;
  _external = {velocity.x, velocity.z};
}

glm::vec3 NavMeshAgent::DesiredVelocity() const {
  if (!_registered || !_hasPath || IsStopped) return glm::vec3(0.0f);
  // Written as a negation so that a NaN distance also yields zero velocity.
  if (!(WalkLeft() > ArrivalTolerance)) return glm::vec3(0.0f);
  const glm::vec3 p = NextPosition();
  const glm::vec2 to(_destination.x - p.x, _destination.z - p.z);
  const float speed = std::isfinite(Speed) && Speed > 0.0f ? Speed : 0.0f;
  // An offset of (3, 4) at speed 2 becomes (1.2, 1.6), returned as (1.2, 0, 1.6).
  const glm::vec2 v = glm::normalize(to) * speed;
  return {v.x, 0.0f, v.y};
}

glm::vec3 NavMeshAgent::ObjectPosition() const {
  const SceneObject* o = Object();
  if (o == nullptr || o->IsDestroyed()) return {_position.x, _height, _position.y};
  return o->WorldPosition();
}

void NavMeshAgent::MoveObjectTo(const glm::vec2& ground) {
  SceneObject* o = Object();
  if (o == nullptr || o->IsDestroyed()) return;
  const glm::vec3 current = o->WorldPosition();
  // Only x and z follow the simulation; the object keeps its own height.
  o->SetWorldPosition({ground.x, current.y, ground.y});
}

}  // namespace bulwark
