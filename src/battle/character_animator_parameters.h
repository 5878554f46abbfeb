// What a character's state machine is driven by: the names of its parameters, states and clip
// events, the state machine built from a view's description, and the setters the character's
// parts drive a view's animator through.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "frame/character_animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"

namespace bulwark {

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

// The upper bound of a death animation: the body starts sinking then at the latest. A view
// without a death clip lies still this long.
inline constexpr float DeathFallbackSeconds = 3.0f;

// The state machine a description plays: walk, attack (with its fire moments, sped up by
// "AttackSpeed"), hurt, spell, death and the resting body. Clip lengths of 0 get stand-ins.
// Null (logged) if it cannot be built.
std::shared_ptr<const AnimatorController> BuildCharacterController(
    const AnimationDescription& description);

// The state machines of a game's views, one per description: views of one kind share theirs, so
// a crowd's animators read one state machine instead of each its own copy.
class CharacterControllers {
 public:
  // The state machine BuildCharacterController makes of `description`, built once.
  std::shared_ptr<const AnimatorController> For(const AnimationDescription& description);

 private:
  struct Built {
    AnimationDescription Description;
    std::shared_ptr<const AnimatorController> Controller;
  };
  std::vector<Built> _built;
};

// One of the parameters above.
enum class CharacterParameter : int {
  IsAttacking,
  TakeDamage,
  Ability,
  AbilityFinished,
  IsDying,
  AttackSpeed,
  MovementSpeed,
  MovementSpeedMultiplier,
  Count
};

// The animator a character's view plays, and its parameters found by name once per state
// machine. Setting a parameter of an animator that is gone, or whose state machine lacks it,
// does nothing.
class CharacterAnimatorParameters {
 public:
  // `animator` may be null: nothing is played.
  void Bind(Animator* animator);
  // The animator bound, while it lives.
  Animator* Get() const;

  void SetTrigger(CharacterParameter parameter);
  void SetBool(CharacterParameter parameter, bool value);
  void SetFloat(CharacterParameter parameter, float value);

 private:
  static constexpr size_t kCount = static_cast<size_t>(CharacterParameter::Count);
  // The ids in the animator's current state machine.
  AnimatorParameterId IdOf(const Animator& animator, CharacterParameter parameter);

  std::weak_ptr<SceneBehaviour> _animator;
  // What _animator points at, read while it has not expired: no reference taken each frame.
  Animator* _animatorObject = nullptr;
  // Held so a new state machine can never come at the same address as the one searched.
  std::shared_ptr<const AnimatorController> _controller;
  std::array<AnimatorParameterId, kCount> _ids{};
};

}  // namespace bulwark
