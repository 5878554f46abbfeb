// The character's animation at play: its state machine, its hooks and its walk.
#include "battle/character_animation_behaviour.h"

#include <utility>

#include "battle/attack_behaviour.h"
#include "battle/battle_components.h"
#include "battle/death_behaviour.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

// --- Building and finding

CharacterAnimationBehaviour* CharacterAnimationBehaviour::Attach(
    CharacterAnimation& animation, const CharacterAnimationServices& services) {
  SceneObject* object = animation.Object();
  if (object == nullptr || object->IsDestroyed()) return nullptr;
  if (auto* existing = object->GetBehaviour<CharacterAnimationBehaviour>()) return existing;
  if (object->GetBehaviour<Animator>() == nullptr) {
    Animator& animator = object->AddBehaviour<Animator>();
    animator.SetController(services.Controllers != nullptr
                               ? services.Controllers->For(animation.Description)
                               : BuildCharacterController(animation.Description));
    animator.SetSystem(services.Animation);
  }
  return &object->AddBehaviour<CharacterAnimationBehaviour>(services);
}

CharacterAnimationBehaviour* CharacterAnimationBehaviour::Of(
    const CharacterAnimationComponent& component) {
  if (component.Animation == nullptr) return nullptr;
  SceneObject* object = component.Animation->Object();
  return object != nullptr ? object->GetBehaviour<CharacterAnimationBehaviour>() : nullptr;
}

void CharacterAnimationAttacher::Attach(CharacterAnimation& animation) {
  // A pooled view keeps its behaviour; the new unit starts it clean either way.
  if (CharacterAnimationBehaviour* behaviour =
          CharacterAnimationBehaviour::Attach(animation, _services)) {
    behaviour->Initialize(animation.GetEntity());
  }
}

// Also covers a behaviour that goes without OnDestroy. Running after it does no harm, as
// UnhookLoop has zeroed its ids by then. The animator's listener may outlive this object, since it
// holds a weak reference.
CharacterAnimationBehaviour::~CharacterAnimationBehaviour() {
  UnhookLoop();
  _disposable.Dispose();
}

// --- Lifetime

void CharacterAnimationBehaviour::OnEnable() {
  FindParts();
  HookAnimator();
  HookLoop();
  SyncEntity();
  if (SceneObject* object = Object()) _walk.OnEnable(*object);
}

void CharacterAnimationBehaviour::OnDisable() {
  // The animator's listeners stay in place while disabled; HookAnimator sees them on the next
  // enable and adds no second set.
  UnhookLoop();
  // A view back in the pool must not act on a unit that is gone.
  _disposable.Clear();
}

void CharacterAnimationBehaviour::OnDestroy() {
  UnhookLoop();
  UnhookAnimator();
  // Dispose is final, unlike the Clear in OnDisable, after which the same container takes new
  // timers when the view is enabled again.
  _disposable.Dispose();
}

void CharacterAnimationBehaviour::FindParts() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  _animation = object->GetBehaviour<CharacterAnimation>();
  Animator* animator = object->GetBehaviour<Animator>();
  if (animator == nullptr) animator = object->GetBehaviourInChildren<Animator>(true);
  if (animator != GetAnimator()) {
    UnhookAnimator();
    _parameters.Bind(animator);
  }
  _walk.FindAgent(*object);
}

Animator* CharacterAnimationBehaviour::GetAnimator() const {
  return _parameters.Get();
}

void CharacterAnimationBehaviour::HookAnimator() {
  Animator* animator = GetAnimator();
  // Hooking twice would run OnFire twice for one blow.
  if (animator == nullptr || !_hooks.empty()) return;
  std::weak_ptr<CharacterAnimationBehaviour> self = WeakRef(this);
  _hooks.push_back(animator->AddListener([self](Animator&, const AnimatorNotification& n) {
    if (n.Type != AnimatorNotification::Kind::Event) return;
    std::shared_ptr<CharacterAnimationBehaviour> me = self.lock();
    if (me == nullptr) return;
    if (n.Event == AnimatorStates::FireEvent) {
      me->OnFire();
    } else if (n.Event == AnimatorStates::AbilityFireEvent) {
      me->OnAbilityFire();
    }
  }));
  // These ids are kept with the listener's own, so that UnhookAnimator takes all three off
  // together.
  _hooks.push_back(DeathBehaviour::AttachTo(*animator, AnimatorStates::Death));
  _hooks.push_back(AttackBehaviour::AttachTo(*animator, AnimatorStates::Attack));
}

void CharacterAnimationBehaviour::UnhookAnimator() {
  // If the animator is already gone there is nothing to remove from, and the ids are just
  // forgotten.
  if (Animator* animator = GetAnimator()) {
    for (Animator::ListenerId id : _hooks)
      animator->RemoveListener(id);
  }
  _hooks.clear();
}

void CharacterAnimationBehaviour::HookLoop() {
  FrameLoop* loop = _services.Loop;
  if (loop == nullptr) return;
  // The hook holds `this` alone: the loop copies a hook each time it runs it, and a bigger
  // capture would cost an allocation per unit per frame. The hook is removed before the
  // behaviour goes (UnhookLoop on disable, destroy and in the destructor), and one of a
  // behaviour that no object owns does nothing. The state machine is played by the animation
  // system, not here.
  if (_updateHook == 0) {
    _updateHook = loop->Add(FramePhase::Behaviours, [this] {
      // The walk calls out to nothing that could destroy the view, so no reference is taken.
      if (!weak_from_this().expired()) Update(_services.Loop->GetTime().DeltaTime);
    });
  }
}

void CharacterAnimationBehaviour::UnhookLoop() {
  if (_services.Loop == nullptr) return;
  if (_updateHook != 0) _services.Loop->Remove(_updateHook);
  _updateHook = 0;
}

// --- The entity

void CharacterAnimationBehaviour::Initialize(Entity entity) {
  // The animation is told first because GetEntity prefers its answer. With the old entity still
  // there, the next SyncEntity would switch back to it. Unlike SyncEntity, this resets even when
  // the entity is the same.
  if (_animation != nullptr) _animation->Initialize(entity);
  _entity = entity;
  ResetState();
}

// The CharacterAnimation owns the link to the unit; _entity is the last one seen here, and the
// answer itself when there is no CharacterAnimation.
Entity CharacterAnimationBehaviour::GetEntity() const {
  return _animation != nullptr ? _animation->GetEntity() : _entity;
}

// Notices that a view was handed to another unit without a call to Initialize here. The public
// actions call it before they change anything, since the reset would wipe what they had just set.
void CharacterAnimationBehaviour::SyncEntity() {
  const Entity now = GetEntity();
  if (now == _entity) return;
  _entity = now;
  ResetState();
}

void CharacterAnimationBehaviour::ResetState() {
  _death.Reset();
  _disposable.Clear();
  // Whatever the last unit left playing (its death, say) is not the new one's.
  if (Animator* animator = GetAnimator()) animator->Rebind();
  _onAbilityFire = nullptr;
  _walk.Reset(Object(), _animation != nullptr && _animation->Description.MoveWithAnimation);
}

// The timer is kept in _disposable, so a reset or disable cancels it, and the weak reference
// covers a view that is gone when it fires. Without Reactive no timer runs, which leaves out the
// death fallback, the recovery from a knock-back and the end of a spell.
void CharacterAnimationBehaviour::AddTimer(float seconds,
                                           void (CharacterAnimationBehaviour::*action)()) {
  if (_services.Reactive == nullptr) return;
  std::weak_ptr<CharacterAnimationBehaviour> self = WeakRef(this);
  _disposable.Add(_services.Reactive->After(seconds, [self, action] {
    if (std::shared_ptr<CharacterAnimationBehaviour> me = self.lock()) ((*me).*action)();
  }));
}

// --- What the fighter does

void CharacterAnimationBehaviour::DoAttack(bool) {
  SyncEntity();
  _parameters.SetTrigger(CharacterParameter::IsAttacking);
  const Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  if (const auto* cooldown = entity.Owner->TryGet<AttackCooldown>(entity)) {
    _parameters.SetFloat(CharacterParameter::AttackSpeed, cooldown->AttackSpeedMultiplier);
  }
}

void CharacterAnimationBehaviour::OnFire() {
  // Runs once per FireEvent, so a clip with two events reports two blows. The sound does not
  // depend on the entity still being alive.
  const Entity entity = GetEntity();
  if (entity.IsAlive()) entity.Owner->Get<AnimationAttackCompleteEvent>(entity);
  if (_services.Sound != nullptr && _animation != nullptr &&
      !_animation->Description.AttackSound.empty()) {
    _services.Sound->PlayEffectClip(_animation->Description.AttackSound,
                                    _animation->Description.AttackVolume);
  }
}

void CharacterAnimationBehaviour::TakeDamage() {
  SyncEntity();
  _parameters.SetTrigger(CharacterParameter::TakeDamage);
}

void CharacterAnimationBehaviour::OnDie() {
  SyncEntity();
  _death.Start();
  AddTimer(DeathFallbackSeconds, &CharacterAnimationBehaviour::OnDeathAnimationFinished);
}

void CharacterAnimationBehaviour::OnDeathAnimationFinished() {
  SyncEntity();
  // Whichever of the death clip and its fallback came second has nothing left to do.
  if (_death.Finish(GetEntity())) _disposable.Clear();
}

void CharacterAnimationBehaviour::ApplyImpulse(const glm::vec3& impulse) {
  SyncEntity();
  if (_death.IsDying()) return;
  const bool walkedByAnimation = _walk.ApplyImpulse(impulse);
  AddTimer(CharacterWalk::KnockBackRecoverySeconds,
           walkedByAnimation ? &CharacterAnimationBehaviour::MoveWithAnimationAfterImpulse
                             : &CharacterAnimationBehaviour::TurnAgainAfterImpulse);
}

void CharacterAnimationBehaviour::MoveWithAnimationAfterImpulse() {
  _walk.MoveWithAnimationAfterImpulse();
}

void CharacterAnimationBehaviour::TurnAgainAfterImpulse() {
  _walk.TurnAgainAfterImpulse();
}

void CharacterAnimationBehaviour::OnAbilityStart(std::function<void()> onAbilityFire,
                                                 float duration) {
  SyncEntity();
  _onAbilityFire = std::move(onAbilityFire);
  _parameters.SetTrigger(CharacterParameter::Ability);
  AddTimer(duration, &CharacterAnimationBehaviour::FinishAbility);
}

void CharacterAnimationBehaviour::FinishAbility() {
  _parameters.SetTrigger(CharacterParameter::AbilityFinished);
}

void CharacterAnimationBehaviour::OnAbilityFire() {
  // Cleared before the call: the callback may start the next spell.
  std::function<void()> fire = std::move(_onAbilityFire);
  _onAbilityFire = nullptr;
  if (fire) fire();
  if (_services.Sound != nullptr && _animation != nullptr &&
      !_animation->Description.AbilitySound.empty()) {
    _services.Sound->PlayEffectClip(_animation->Description.AbilitySound,
                                    _animation->Description.AbilityVolume);
  }
}

// Switches the animator on or off, though the name reads like a question.
void CharacterAnimationBehaviour::IsAnimated(bool b) {
  if (Animator* animator = GetAnimator()) animator->SetEnabled(b);
}

// Cancels the pending timers and nothing more; the hooks and the scene object stay as they are.
void CharacterAnimationBehaviour::Destroy() {
  _disposable.Clear();
}

// --- The walk

void CharacterAnimationBehaviour::Update(float frameTime) {
  SyncEntity();
  if (_death.IsDying()) return;
  if (_services.Shown != nullptr && !_services.Shown->IsDrawn()) {
    SceneObject* object = Object();
    if (object != nullptr && _walk.Wait(*object)) return;
  }
  const Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  const auto* movement = entity.Owner->TryGet<MovementComponent>(entity);
  SceneObject* object = Object();
  if (movement == nullptr || object == nullptr) return;
  _walk.Update(*object, movement->SpeedMultiplier, frameTime);
}

void CharacterAnimationBehaviour::OnAnimatorMove() {
  if (_death.IsDying()) return;
  if (SceneObject* object = Object()) _walk.OnAnimatorMove(*object);
}

}  // namespace bulwark
