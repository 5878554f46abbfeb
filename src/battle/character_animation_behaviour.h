// The animated unit or hero view at play: it drives the view's animation state machine from what
// the fighter does (attacks, hits taken, spells, death), turns the clip's fire moments into
// attack hits, walks the death through to the sinking body, and keeps the walk animation in step
// with the navigation agent.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "frame/character_animation.h"
#include "platform/anim/animator.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/time/frame_loop.h"

namespace bulwark {

class AnimationSystem;
class AnimatorController;
class Game;
class ISoundController;
class NavMeshAgent;

// What the behaviour reaches in the engine. Each may be missing where a test does without it.
struct CharacterAnimationServices {
  // The death fallback, the end of a spell's clip and the recovery after a knock-back.
  Scheduler* Reactive = nullptr;
  // The per-frame walk handling; also plays the state machine when there is no animation system.
  FrameLoop* Loop = nullptr;
  // Plays the state machine; none = the behaviour plays it in the loop's animation phase.
  AnimationSystem* Animation = nullptr;
  // The attack sound.
  ISoundController* Sound = nullptr;
};

// The names the state machine is driven by.
namespace AnimatorParameters {
inline constexpr std::string_view IsAttacking = "isAttacking";                          // trigger
inline constexpr std::string_view TakeDamage = "TakeDamage";                            // trigger
inline constexpr std::string_view Ability = "ability";                                  // trigger
inline constexpr std::string_view AbilityFinished = "ability_finished";                 // trigger
inline constexpr std::string_view IsDying = "isDying";                                  // bool
inline constexpr std::string_view AttackSpeed = "AttackSpeed";                          // float
inline constexpr std::string_view MovementSpeed = "movementSpeed";                      // float
inline constexpr std::string_view MovementSpeedMultiplier = "MovementSpeedMultiplier";  // float
}  // namespace AnimatorParameters

// The states and clip events of the state machine built from a view's description; a state
// machine that comes with a view is driven by the same names.
namespace AnimatorStates {
inline constexpr std::string_view Move = "Move";
inline constexpr std::string_view Attack = "Attack";
inline constexpr std::string_view Hurt = "Hurt";
inline constexpr std::string_view Ability = "Ability";
inline constexpr std::string_view Death = "Death";
// Where the body rests once its death clip has played; it never leaves it, so a second death
// call does not play the clip again.
inline constexpr std::string_view Dead = "Dead";
// The attack clip's fire moments and the spell clip's.
inline constexpr std::string_view FireEvent = "Fire";
inline constexpr std::string_view AbilityFireEvent = "AbilityFire";
}  // namespace AnimatorStates

// Lives on the object that carries the view's CharacterAnimation (its description and its entity)
// and plays that object's Animator, which it adds, built from the description, when the view has
// none. The entity is the one the description names: a pooled view given to a new unit starts
// clean (no death, no pending timers).
class CharacterAnimationBehaviour : public ClonableBehaviour<CharacterAnimationBehaviour> {
 public:
  // The upper bound of a death animation: the body starts sinking then at the latest.
  static constexpr float DeathFallbackSeconds = 3.0f;
  // A knocked-back unit that walks by its animation leaves the walking to its agent this long.
  static constexpr float KnockBackRecoverySeconds = 0.5f;

  explicit CharacterAnimationBehaviour(const CharacterAnimationServices& services = {})
      : _services(services) {}
  // A copy takes the services only; it finds its parts and starts clean when it is enabled.
  CharacterAnimationBehaviour(const CharacterAnimationBehaviour& other)
      : ClonableBehaviour<CharacterAnimationBehaviour>(other), _services(other._services) {}
  ~CharacterAnimationBehaviour() override;

  // The behaviour of the view `animation` belongs to, added when missing (with an Animator when
  // the object has none). Null when the description is attached to no object.
  static CharacterAnimationBehaviour* Attach(CharacterAnimation& animation,
                                             const CharacterAnimationServices& services);
  // The behaviour of an entity's animation link; when missing it is attached with the running
  // game's services. Null without a link, a view or a running game.
  static CharacterAnimationBehaviour* Of(const CharacterAnimationComponent& component);
  static CharacterAnimationServices ServicesOf(Game& game);
  // The state machine a description plays: walk, attack (with its fire moments, sped up by
  // "AttackSpeed"), hurt, spell, death and the resting body. Clip lengths of 0 get stand-ins.
  static std::shared_ptr<const AnimatorController> BuildController(
      const AnimationDescription& description);

  // Gives the view to `entity` and starts it clean.
  void Initialize(Entity entity);
  Entity GetEntity() const;
  const CharacterAnimation* Description() const { return _animation; }
  Animator* GetAnimator() const;
  bool IsDying() const { return _isDying; }
  bool MovesWithAnimation() const { return _moveWithAnimation; }

  // The attack clip starts, at the fighter's attack speed. The flag is not used.
  void DoAttack(bool b);
  // The attack clip's fire moment: the fighter's blow lands (AnimationAttackCompleteEvent).
  void OnFire();
  void TakeDamage();
  // The death clip starts; the body starts sinking when it ends, DeathFallbackSeconds at most.
  void OnDie();
  // The end of the death clip or its fallback, whichever comes first.
  void OnDeathAnimationFinished();
  // A knock-back: the agent is pushed and stops turning for a moment.
  void ApplyImpulse(const glm::vec3& impulse);
  void MoveWithAnimationAfterImpulse();
  // The spell clip starts; `onAbilityFire` (may be empty) runs at its fire moment, and the clip
  // is told to end `duration` seconds later.
  void OnAbilityStart(std::function<void()> onAbilityFire, float duration);
  void OnAbilityFire();
  // Turns the state machine on or off.
  void IsAnimated(bool b);
  // Cancels the pending timers.
  void Destroy();

  // Each frame: the walk animation follows the agent (and the agent the body when it moves by
  // its animation); `frameTime` is the frame's scaled seconds.
  void Update(float frameTime);
  // Where the animation carries the body when it moves by its animation. The clips carry no root
  // motion of their own, so the body follows the agent's walk.
  void OnAnimatorMove();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // A new unit on a pooled view starts clean.
  void SyncEntity();
  void ResetState();
  void FindParts();
  void HookAnimator();
  void UnhookAnimator();
  void HookLoop();
  void UnhookLoop();
  void AddTimer(float seconds, void (CharacterAnimationBehaviour::*action)());
  void FinishAbility();
  // Units that walk by their agent turn again once a knock-back is over.
  void TurnAgainAfterImpulse();
  void TurnTowards(const glm::vec3& point, float blend);
  // The state machine's parameters, found by name once per controller.
  struct ParameterIds {
    // Held so a new controller can never come at the same address as the one searched.
    std::shared_ptr<const AnimatorController> Controller;
    AnimatorParameterId IsAttacking;
    AnimatorParameterId TakeDamage;
    AnimatorParameterId Ability;
    AnimatorParameterId AbilityFinished;
    AnimatorParameterId IsDying;
    AnimatorParameterId AttackSpeed;
    AnimatorParameterId MovementSpeed;
    AnimatorParameterId MovementSpeedMultiplier;
  };
  // The ids in the animator's current controller.
  const ParameterIds& IdsFor(const Animator& animator);
  void SetTrigger(AnimatorParameterId ParameterIds::*parameter);
  void SetBool(AnimatorParameterId ParameterIds::*parameter, bool value);
  void SetFloat(AnimatorParameterId ParameterIds::*parameter, float value);

  CharacterAnimationServices _services;
  CharacterAnimation* _animation = nullptr;
  // The animator played and the listeners on it: its own, the death and the attack hooks.
  std::weak_ptr<SceneBehaviour> _animator;
  // What _animator points at, read while it has not expired: no reference taken each frame.
  Animator* _animatorObject = nullptr;
  ParameterIds _ids;
  std::vector<Animator::ListenerId> _hooks;
  NavMeshAgent* _navMeshAgent = nullptr;
  LoopHookId _updateHook = 0;
  LoopHookId _playHook = 0;

  Entity _entity;
  bool _moveWithAnimation = false;
  bool _isDying = false;
  glm::vec3 _lastFramePosition{0.0f};
  glm::vec2 _smoothDeltaPosition{0.0f};
  glm::vec2 _velocity{0.0f};
  glm::vec3 _lookAtPosition{0.0f};
  std::function<void()> _onAbilityFire;
  DisposableGroup _disposable;
};

}  // namespace bulwark
