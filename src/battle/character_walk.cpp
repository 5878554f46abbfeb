// The walk animation and the body held in step with the navigation agent.
#include "battle/character_walk.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

namespace {

// Seconds over which the walk by animation smooths the agent's pull.
constexpr float kSmoothingSeconds = 0.15f;
// At or below this frame length the last velocity is kept, since dividing by a time near zero
// would make it explode.
constexpr float kMinimumFrameTime = 0.00001f;
// How far back towards the agent a body that drifted from it is pulled each frame.
constexpr float kPullBack = 0.9f;

}  // namespace

// An agent found by the parent search wins; the children are searched only when that finds none.
void CharacterWalk::FindAgent(SceneObject& object) {
  _agent = object.GetBehaviourInParent<NavMeshAgent>();
  if (_agent == nullptr) _agent = object.GetBehaviourInChildren<NavMeshAgent>(true);
}

void CharacterWalk::OnEnable(const SceneObject& object) {
  if (_agent != nullptr && _moveWithAnimation) _agent->SetUpdatePosition(false);
  _lastFramePosition = object.WorldPosition();
  _waited = false;
}

// Also undoes a knock-back the last unit left unfinished, which would have the agent's turning
// off. A null object leaves the last position as it was.
void CharacterWalk::Reset(const SceneObject* object, bool moveWithAnimation) {
  _moveWithAnimation = moveWithAnimation;
  if (_agent != nullptr) {
    _agent->SetUpdatePosition(!_moveWithAnimation);
    _agent->UpdateRotation = true;
  }
  _smoothDeltaPosition = glm::vec2(0.0f);
  _velocity = glm::vec2(0.0f);
  if (object != nullptr) {
    _lastFramePosition = object->WorldPosition();
    _waited = false;
  }
}

void CharacterWalk::Update(SceneObject& object, float speedMultiplier, float frameTime) {
  using P = CharacterParameter;
  const glm::vec3 position = object.WorldPosition();
  NavMeshAgent* agent = _agent;
  if (agent != nullptr && _moveWithAnimation) {
    const glm::vec3 w = agent->NextPosition() - position;
    const glm::vec3 right = object.TransformDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    // The gap to the agent in the body's own axes: x sideways, y forward.
    const glm::vec2 delta(glm::dot(right, w), glm::dot(object.Forward(), w));
    // A 0.03 s frame closes 0.2 of the difference; one of 0.15 s or longer closes all of it.
    const float smooth = std::clamp(std::min(1.0f, frameTime / kSmoothingSeconds), 0.0f, 1.0f);
    _smoothDeltaPosition += (delta - _smoothDeltaPosition) * smooth;
    if (frameTime > kMinimumFrameTime) _velocity = _smoothDeltaPosition / frameTime;
    if (!agent->IsStopped) {
      _parameters.SetFloat(P::MovementSpeed, glm::length(_velocity));
      // Adding the facing keeps the direction defined when the steering target is at the body
      // itself: it then looks straight ahead.
      _lookAtPosition = agent->SteeringTarget() + object.Forward();
      TurnTowards(object, _lookAtPosition, frameTime);
    } else {
      _parameters.SetFloat(P::MovementSpeed, 0.0f);
    }
    // Beyond its radius the agent keeps 0.9 of the gap: 2 units away becomes 1.8. This comes
    // before OnAnimatorMove, which puts the body at the agent's next position.
    if (glm::length(w) > agent->Radius) agent->SetNextPosition(position + kPullBack * w);
    OnAnimatorMove(object);
  } else {
    // After skipped frames the old position is several frames behind, and dividing that distance
    // by one frame would overstate the speed. This frame therefore counts as no movement.
    if (_waited) _lastFramePosition = position;
    _waited = false;
    const float moved = glm::length(position - _lastFramePosition);
    _parameters.SetFloat(P::MovementSpeed, frameTime > 0.0f ? moved / frameTime : 0.0f);
    _lastFramePosition = position;
    if (agent != nullptr) {
      const glm::vec3 next = agent->NextPosition();
      const glm::vec3 w = next - position;
      // Here the body moves instead, closing a tenth of the gap. The position stored above
      // predates the pull, so the next frame counts it as movement.
      if (glm::length(w) > agent->Radius) object.SetWorldPosition(next - kPullBack * w);
    }
  }
  _parameters.SetFloat(P::MovementSpeedMultiplier, speedMultiplier);
}

bool CharacterWalk::Wait(const SceneObject& object) {
  if (_moveWithAnimation) return false;
  if (_agent != nullptr) {
    // The pull below compares the body with the agent's next position: the body's own position
    // when the agent stands on it and moves it (or is in no system), so their distance is 0.
    if (_agent->Object() != &object || object.IsDestroyed()) return false;
    if (!_agent->UpdatePosition() && _agent->IsRegistered()) return false;
    // Mirrors the pull's test in Update with a distance of 0.
    if (0.0f > _agent->Radius) return false;
  }
  _waited = true;
  return true;
}

void CharacterWalk::OnAnimatorMove(SceneObject& object) {
  if (!_moveWithAnimation || _agent == nullptr) return;
  const glm::vec3 root = _agent->NextPosition();
  object.SetWorldPosition(glm::vec3(root.x, _agent->NextPosition().y, root.z));
}

// Turns about the vertical only, by the share `blend` of the way; Update passes the frame time, so
// 0.02 s turns about 2%.
void CharacterWalk::TurnTowards(SceneObject& object, const glm::vec3& point, float blend) {
  glm::vec3 direction = point - object.WorldPosition();
  direction.y = 0.0f;
  if (glm::length(direction) < 1e-6f) return;
  const glm::quat current = object.WorldRotation();
  glm::quat target = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f));
  // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
  // the shorter way.
  if (glm::dot(current, target) < 0.0f) target = -target;
  const float a = std::clamp(blend, 0.0f, 1.0f);
  object.SetWorldRotation(glm::normalize(current * (1.0f - a) + target * a));
}

// With the flag cleared, Update measures speed from the body's real movement. A second push before
// the recovery returns false.
bool CharacterWalk::ApplyImpulse(const glm::vec3& impulse) {
  const bool walkedByAnimation = _moveWithAnimation;
  if (walkedByAnimation) {
    if (_agent != nullptr) _agent->SetUpdatePosition(true);
    _moveWithAnimation = false;
  }
  if (_agent != nullptr) {
    _agent->SetVelocity(impulse);
    _agent->UpdateRotation = false;
  }
  return walkedByAnimation;
}

// Sets the flag unconditionally, so it is only for a body whose push returned true.
void CharacterWalk::MoveWithAnimationAfterImpulse() {
  if (_agent != nullptr) {
    _agent->SetUpdatePosition(false);
    _agent->UpdateRotation = true;
  }
  _moveWithAnimation = true;
}

void CharacterWalk::TurnAgainAfterImpulse() {
  if (_agent != nullptr) _agent->UpdateRotation = true;
}

}  // namespace bulwark
