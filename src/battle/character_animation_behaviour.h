// The animated unit or hero view at play: it drives the view's animation state machine from what
// the fighter does (attacks, hits taken, spells, death) and turns the clip's fire moments into
// attack hits. Its parts each do one job: the animator's parameters
// (character_animator_parameters.h), the death sequence (character_death.h) and the walk kept in
// step with the navigation agent (character_walk.h).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "battle/character_animator_parameters.h"
#include "battle/character_death.h"
#include "battle/character_walk.h"
#include "frame/character_animation.h"
#include "platform/anim/animator.h"
#include "platform/ecs/world.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/time/frame_loop.h"

namespace bulwark {

class AnimationSystem;
class ISoundController;
class Scene;

// What the behaviour reaches in the engine. Each may be missing where a test does without it.
struct CharacterAnimationServices {
  // The death fallback, the end of a spell's clip and the recovery after a knock-back.
  Scheduler* Reactive = nullptr;
  // The per-frame walk.
  FrameLoop* Loop = nullptr;
  // Plays the state machine, once per frame; none = the state machine stands still.
  AnimationSystem* Animation = nullptr;
  // The attack sound.
  ISoundController* Sound = nullptr;
  // The scene the views are drawn in: until it is, the walk does only what moves a body (the
  // walk clip's speed is for the picture alone). Null: the walk's speed is always kept.
  const Scene* Shown = nullptr;
  // Where an animator added by Attach gets its state machine; none = one built for each view.
  CharacterControllers* Controllers = nullptr;
};

// Lives on the object that carries the view's CharacterAnimation (its description and its entity)
// and plays that object's Animator, which it adds, built from the description, when the view has
// none. The entity is the one the description names: a pooled view given to a new unit starts
// clean (no death, no pending timers).
class CharacterAnimationBehaviour : public ClonableBehaviour<CharacterAnimationBehaviour> {
 public:
  explicit CharacterAnimationBehaviour(const CharacterAnimationServices& services = {})
      : _services(services) {}
  // A copy takes the services only; it finds its parts and starts clean when it is enabled.
  CharacterAnimationBehaviour(const CharacterAnimationBehaviour& other)
      : ClonableBehaviour<CharacterAnimationBehaviour>(other), _services(other._services) {}
  ~CharacterAnimationBehaviour() override;

  // The behaviour of the view `animation` belongs to, added when missing (with an Animator,
  // played by the services' animation system, when the object has none). Null when the
  // description is attached to no object.
  static CharacterAnimationBehaviour* Attach(CharacterAnimation& animation,
                                             const CharacterAnimationServices& services);
  // The behaviour of an entity's animation link, attached when the unit was made. Null without a
  // link or a view, or for a view that nothing animates: such a unit fights and dies unanimated.
  static CharacterAnimationBehaviour* Of(const CharacterAnimationComponent& component);

  // Gives the view to `entity` and starts it clean.
  void Initialize(Entity entity);
  Entity GetEntity() const;
  const CharacterAnimation* Description() const { return _animation; }
  Animator* GetAnimator() const;
  bool IsDying() const { return _death.IsDying(); }
  bool MovesWithAnimation() const { return _walk.MovesWithAnimation(); }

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
  void TurnAgainAfterImpulse();

  CharacterAnimationServices _services;
  CharacterAnimation* _animation = nullptr;
  // The animator played, and the listeners on it: its own, the death and the attack hooks.
  CharacterAnimatorParameters _parameters;
  std::vector<Animator::ListenerId> _hooks;
  CharacterDeath _death{_parameters};
  CharacterWalk _walk{_parameters};
  LoopHookId _updateHook = 0;

  Entity _entity;
  std::function<void()> _onAbilityFire;
  // The death fallback, the knock-back recovery and the end of a spell: cleared together when the
  // death is over and when the view is given to a new unit.
  DisposableGroup _disposable;
};

// What the blueprints call when a unit or tower is made with an animated view: the behaviour is
// attached once per view, with the game's services, and started clean for the new unit.
class CharacterAnimationAttacher final : public ICharacterAnimationAttacher {
 public:
  // Views of one description share one state machine, the attacher's unless the services name
  // other ones.
  explicit CharacterAnimationAttacher(const CharacterAnimationServices& services)
      : _services(services) {
    if (_services.Controllers == nullptr) _services.Controllers = &_controllers;
  }
  CharacterAnimationAttacher(const CharacterAnimationAttacher&) = delete;
  CharacterAnimationAttacher& operator=(const CharacterAnimationAttacher&) = delete;
  void Attach(CharacterAnimation& animation) override;

 private:
  CharacterControllers _controllers;
  CharacterAnimationServices _services;
};

}  // namespace bulwark
