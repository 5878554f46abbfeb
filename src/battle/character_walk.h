// Keeps a character's walk animation in step with its navigation agent: the walk's speed follows
// the body, the body is held near the agent, and a body that walks by its animation takes the
// agent along. A knock-back hands the walk to the agent for a moment.
#pragma once

#include <glm/glm.hpp>

#include "battle/character_animator_parameters.h"

namespace bulwark {

class NavMeshAgent;
class SceneObject;

class CharacterWalk {
 public:
  // A knocked-back unit that walks by its animation leaves the walking to its agent this long.
  static constexpr float KnockBackRecoverySeconds = 0.5f;

  explicit CharacterWalk(CharacterAnimatorParameters& parameters) : _parameters(parameters) {}
  CharacterWalk(const CharacterWalk&) = delete;
  CharacterWalk& operator=(const CharacterWalk&) = delete;

  // The agent on the object, its parents or its children; none = the walk only sets the speed.
  void FindAgent(SceneObject& object);
  NavMeshAgent* Agent() const { return _agent; }
  bool MovesWithAnimation() const { return _moveWithAnimation; }

  // The view is enabled: a body walked by its animation is not moved by its agent, and the
  // walk's speed counts from where the body stands.
  void OnEnable(const SceneObject& object);
  // A new unit on the view: it walks by its animation when `moveWithAnimation`, its agent turns,
  // and nothing of the last unit's walk is left.
  void Reset(const SceneObject* object, bool moveWithAnimation);

  // One frame of `frameTime` scaled seconds for a unit whose slow factor is `speedMultiplier`.
  void Update(SceneObject& object, float speedMultiplier, float frameTime);
  // Skips a frame of the walk when all it would do is set the walk clip's speed: the body walks
  // by an agent on its own object, which stands where the body does, so nothing is pulled.
  // False, with nothing done, when the frame must be played. The next frame played counts the
  // walk's speed from where the body stands then.
  bool Wait(const SceneObject& object);
  // Where the animation carries the body when it walks by its animation. The clips carry no root
  // motion of their own, so the body follows the agent's walk.
  void OnAnimatorMove(SceneObject& object);

  // A knock-back: the agent is pushed and stops turning. Returns whether the body walked by its
  // animation: then MoveWithAnimationAfterImpulse ends the push, otherwise TurnAgainAfterImpulse,
  // each KnockBackRecoverySeconds later.
  bool ApplyImpulse(const glm::vec3& impulse);
  void MoveWithAnimationAfterImpulse();
  // Units that walk by their agent turn again once a knock-back is over.
  void TurnAgainAfterImpulse();

 private:
  void TurnTowards(SceneObject& object, const glm::vec3& point, float blend);

  CharacterAnimatorParameters& _parameters;
  NavMeshAgent* _agent = nullptr;
  bool _moveWithAnimation = false;
  // Frames were skipped since the last position was taken.
  bool _waited = false;
  glm::vec3 _lastFramePosition{0.0f};
  glm::vec2 _smoothDeltaPosition{0.0f};
  glm::vec2 _velocity{0.0f};
  glm::vec3 _lookAtPosition{0.0f};
};

}  // namespace bulwark
