// The character's animation at play: its state machine, its hooks and its walk.
#include "battle/character_animation_behaviour.h"

#include <algorithm>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "battle/attack_behaviour.h"
#include "battle/battle_components.h"
#include "battle/death_behaviour.h"
#include "frame/game.h"
#include "platform/anim/animator_controller.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene_object.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace {

// Seconds over which the walk by animation smooths the agent's pull.
constexpr float kSmoothingSeconds = 0.15f;
constexpr float kMinimumFrameTime = 0.00001f;
// How far back towards the agent a body that drifted from it is pulled each frame.
constexpr float kPullBack = 0.9f;

AnimatorParameterDesc Trigger(std::string_view name) {
  AnimatorParameterDesc p;
  p.Name = std::string(name);
  p.Type = AnimatorParameterType::Trigger;
  return p;
}

AnimatorParameterDesc Float(std::string_view name, float value) {
  AnimatorParameterDesc p;
  p.Name = std::string(name);
  p.Type = AnimatorParameterType::Float;
  p.DefaultFloat = value;
  return p;
}

AnimationStateDesc State(std::string_view name, float length, bool loop) {
  AnimationStateDesc s;
  s.Name = std::string(name);
  s.Length = length;
  s.Loop = loop;
  return s;
}

AnimationEventDesc EventAt(std::string_view name, float seconds) {
  AnimationEventDesc e;
  e.Name = std::string(name);
  e.Time = seconds;
  e.Normalized = false;
  return e;
}

AnimatorTransitionDesc When(std::string_view from, std::string_view to,
                            std::string_view parameter) {
  AnimatorTransitionDesc t;
  t.From = std::string(from);
  t.To = std::string(to);
  t.Conditions.push_back({std::string(parameter), AnimatorConditionMode::If, 0.0f});
  return t;
}

AnimatorTransitionDesc AtEnd(std::string_view from, std::string_view to) {
  AnimatorTransitionDesc t;
  t.From = std::string(from);
  t.To = std::string(to);
  t.ExitTime = 1.0f;
  return t;
}

}  // namespace

// --- Building and finding

std::shared_ptr<const AnimatorController> CharacterAnimationBehaviour::BuildController(
    const AnimationDescription& description) {
  namespace P = AnimatorParameters;
  namespace S = AnimatorStates;
  AnimatorControllerDesc desc;
  AnimatorParameterDesc isDying;
  isDying.Name = std::string(P::IsDying);
  isDying.Type = AnimatorParameterType::Bool;
  desc.Parameters = {Trigger(P::IsAttacking),
                     Trigger(P::TakeDamage),
                     Trigger(P::Ability),
                     Trigger(P::AbilityFinished),
                     isDying,
                     Float(P::AttackSpeed, 1.0f),
                     Float(P::MovementSpeed, 0.0f),
                     Float(P::MovementSpeedMultiplier, 1.0f)};

  desc.States.push_back(State(S::Move, 1.0f, true));

  // A view without an attack clip still lands its blows: at once, once a second.
  const float attackLength = description.Attack.Length > 0.0f ? description.Attack.Length : 1.0f;
  AnimationStateDesc attack = State(S::Attack, attackLength, false);
  attack.SpeedParameter = std::string(P::AttackSpeed);
  for (float time : description.Attack.Events)
    attack.Events.push_back(EventAt(S::FireEvent, std::clamp(time, 0.0f, attackLength)));
  if (attack.Events.empty()) attack.Events.push_back(EventAt(S::FireEvent, 0.0f));
  desc.States.push_back(attack);

  const bool hasHurt = description.Hurt.Length > 0.0f;
  if (hasHurt) desc.States.push_back(State(S::Hurt, description.Hurt.Length, false));

  // The spell clip fires as it starts and lasts until it is told to end.
  AnimationStateDesc ability = State(S::Ability, 1.0f, false);
  ability.Events.push_back(EventAt(S::AbilityFireEvent, 0.0f));
  desc.States.push_back(ability);

  // Without a death clip the body lies still until the death fallback runs out.
  const bool hasDeath = description.Death.Length > 0.0f;
  desc.States.push_back(
      State(S::Death, hasDeath ? description.Death.Length : DeathFallbackSeconds, false));
  desc.States.push_back(State(S::Dead, 1.0f, true));
  desc.DefaultState = std::string(S::Move);

  // Death first everywhere but in death itself, then the spell: a spell is cast at the moment
  // its routine asks for it (a volley every half second), and a hero that attacks all the time
  // would otherwise never get back to the walk to cast it, nor to fire the spell in time. A blow
  // in progress is never cut short by a flinch, so every attack that a spell leaves alone lands.
  desc.Transitions.push_back(When(S::Move, S::Death, P::IsDying));
  desc.Transitions.push_back(When(S::Move, S::Ability, P::Ability));
  desc.Transitions.push_back(When(S::Move, S::Attack, P::IsAttacking));
  if (hasHurt) desc.Transitions.push_back(When(S::Move, S::Hurt, P::TakeDamage));
  desc.Transitions.push_back(When(S::Attack, S::Death, P::IsDying));
  desc.Transitions.push_back(When(S::Attack, S::Ability, P::Ability));
  desc.Transitions.push_back(AtEnd(S::Attack, S::Move));
  if (hasHurt) {
    desc.Transitions.push_back(When(S::Hurt, S::Death, P::IsDying));
    desc.Transitions.push_back(When(S::Hurt, S::Ability, P::Ability));
    desc.Transitions.push_back(When(S::Hurt, S::Attack, P::IsAttacking));
    desc.Transitions.push_back(AtEnd(S::Hurt, S::Move));
  }
  desc.Transitions.push_back(When(S::Ability, S::Death, P::IsDying));
  desc.Transitions.push_back(When(S::Ability, S::Move, P::AbilityFinished));
  if (hasDeath) desc.Transitions.push_back(AtEnd(S::Death, S::Dead));

  AnimatorController::BuildResult built = AnimatorController::Build(desc);
  if (built.Controller == nullptr) {
    Log::Engine().error("A character's state machine cannot be built: {}", built.Error);
  }
  return built.Controller;
}

CharacterAnimationBehaviour* CharacterAnimationBehaviour::Attach(
    CharacterAnimation& animation, const CharacterAnimationServices& services) {
  SceneObject* object = animation.Object();
  if (object == nullptr || object->IsDestroyed()) return nullptr;
  if (auto* existing = object->GetBehaviour<CharacterAnimationBehaviour>()) return existing;
  if (object->GetBehaviour<Animator>() == nullptr) {
    Animator& animator = object->AddBehaviour<Animator>();
    animator.SetController(BuildController(animation.Description));
    animator.SetSystem(services.Animation);
  }
  return &object->AddBehaviour<CharacterAnimationBehaviour>(services);
}

CharacterAnimationBehaviour* CharacterAnimationBehaviour::Of(
    const CharacterAnimationComponent& component) {
  if (component.Animation == nullptr) return nullptr;
  SceneObject* object = component.Animation->Object();
  if (object == nullptr) return nullptr;
  if (auto* existing = object->GetBehaviour<CharacterAnimationBehaviour>()) return existing;
  Game* game = Game::Instance();
  if (game == nullptr || !game->IsStarted()) return nullptr;
  return Attach(*component.Animation, ServicesOf(*game));
}

CharacterAnimationServices CharacterAnimationBehaviour::ServicesOf(Game& game) {
  CharacterAnimationServices services;
  services.Reactive = &game.Platform().Reactive;
  services.Loop = &game.Platform().Loop;
  services.Sound = game.SceneData.Sound;
  return services;
}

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
  // A body walked by its animation is not moved by its agent.
  if (_navMeshAgent != nullptr && _moveWithAnimation) _navMeshAgent->SetUpdatePosition(false);
  if (SceneObject* object = Object()) _lastFramePosition = object->WorldPosition();
}

void CharacterAnimationBehaviour::OnDisable() {
  UnhookLoop();
  // A view back in the pool must not act on a unit that is gone.
  _disposable.Clear();
}

void CharacterAnimationBehaviour::OnDestroy() {
  UnhookLoop();
  UnhookAnimator();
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
    _animator = animator != nullptr ? animator->weak_from_this() : std::weak_ptr<SceneBehaviour>{};
    _animatorObject = animator;
  }
  _navMeshAgent = object->GetBehaviourInParent<NavMeshAgent>();
  if (_navMeshAgent == nullptr) _navMeshAgent = object->GetBehaviourInChildren<NavMeshAgent>(true);
}

Animator* CharacterAnimationBehaviour::GetAnimator() const {
  if (_animator.expired() || _animatorObject == nullptr) return nullptr;
  return _animatorObject->IsAlive() ? _animatorObject : nullptr;
}

void CharacterAnimationBehaviour::HookAnimator() {
  Animator* animator = GetAnimator();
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
  _hooks.push_back(DeathBehaviour::AttachTo(*animator, AnimatorStates::Death));
  _hooks.push_back(AttackBehaviour::AttachTo(*animator, AnimatorStates::Attack));
}

void CharacterAnimationBehaviour::UnhookAnimator() {
  if (Animator* animator = GetAnimator()) {
    for (Animator::ListenerId id : _hooks)
      animator->RemoveListener(id);
  }
  _hooks.clear();
}

void CharacterAnimationBehaviour::HookLoop() {
  FrameLoop* loop = _services.Loop;
  if (loop == nullptr) return;
  // The hooks hold `this` alone: the loop copies a hook each time it runs it, and a bigger
  // capture would cost an allocation per unit per frame. The hooks are removed before the
  // behaviour goes (UnhookLoop on disable, destroy and in the destructor), and one of a
  // behaviour that no object owns does nothing.
  if (_updateHook == 0) {
    _updateHook = loop->Add(FramePhase::Behaviours, [this] {
      // The walk calls out to nothing that could destroy the view, so no reference is taken.
      if (!weak_from_this().expired()) Update(_services.Loop->GetTime().DeltaTime);
    });
  }
  if (_playHook == 0 && _services.Animation == nullptr) {
    _playHook = loop->Add(FramePhase::Animation, [this] {
      if (weak_from_this().expired()) return;
      Animator* animator = GetAnimator();
      // One that found a system of its own is played there.
      if (animator == nullptr || animator->System() != nullptr) return;
      // The animator holds itself once its listeners may run (and they may destroy this view).
      if (animator->Enabled() && animator->IsEnabled())
        animator->Advance(_services.Loop->GetTime().DeltaTime);
    });
  }
}

void CharacterAnimationBehaviour::UnhookLoop() {
  if (_services.Loop == nullptr) return;
  if (_updateHook != 0) _services.Loop->Remove(_updateHook);
  if (_playHook != 0) _services.Loop->Remove(_playHook);
  _updateHook = 0;
  _playHook = 0;
}

// --- The entity

void CharacterAnimationBehaviour::Initialize(Entity entity) {
  if (_animation != nullptr) _animation->Initialize(entity);
  _entity = entity;
  ResetState();
}

Entity CharacterAnimationBehaviour::GetEntity() const {
  return _animation != nullptr ? _animation->GetEntity() : _entity;
}

void CharacterAnimationBehaviour::SyncEntity() {
  const Entity now = GetEntity();
  if (now == _entity) return;
  _entity = now;
  ResetState();
}

void CharacterAnimationBehaviour::ResetState() {
  _isDying = false;
  _disposable.Clear();
  // Whatever the last unit left playing (its death, say) is not the new one's.
  if (Animator* animator = GetAnimator()) animator->Rebind();
  _onAbilityFire = nullptr;
  _moveWithAnimation = _animation != nullptr && _animation->Description.MoveWithAnimation;
  if (_navMeshAgent != nullptr) {
    _navMeshAgent->SetUpdatePosition(!_moveWithAnimation);
    _navMeshAgent->UpdateRotation = true;
  }
  _smoothDeltaPosition = glm::vec2(0.0f);
  _velocity = glm::vec2(0.0f);
  if (SceneObject* object = Object()) _lastFramePosition = object->WorldPosition();
}

void CharacterAnimationBehaviour::AddTimer(float seconds,
                                           void (CharacterAnimationBehaviour::*action)()) {
  if (_services.Reactive == nullptr) return;
  std::weak_ptr<CharacterAnimationBehaviour> self = WeakRef(this);
  _disposable.Add(_services.Reactive->After(seconds, [self, action] {
    if (std::shared_ptr<CharacterAnimationBehaviour> me = self.lock()) ((*me).*action)();
  }));
}

const CharacterAnimationBehaviour::ParameterIds& CharacterAnimationBehaviour::IdsFor(
    const Animator& animator) {
  if (_ids.Controller != animator.Controller()) {
    namespace P = AnimatorParameters;
    using Type = AnimatorParameterType;
    _ids.Controller = animator.Controller();
    _ids.IsAttacking = animator.FindParameter(P::IsAttacking, Type::Trigger);
    _ids.TakeDamage = animator.FindParameter(P::TakeDamage, Type::Trigger);
    _ids.Ability = animator.FindParameter(P::Ability, Type::Trigger);
    _ids.AbilityFinished = animator.FindParameter(P::AbilityFinished, Type::Trigger);
    _ids.IsDying = animator.FindParameter(P::IsDying, Type::Bool);
    _ids.AttackSpeed = animator.FindParameter(P::AttackSpeed, Type::Float);
    _ids.MovementSpeed = animator.FindParameter(P::MovementSpeed, Type::Float);
    _ids.MovementSpeedMultiplier = animator.FindParameter(P::MovementSpeedMultiplier, Type::Float);
  }
  return _ids;
}

void CharacterAnimationBehaviour::SetTrigger(AnimatorParameterId ParameterIds::*parameter) {
  if (Animator* animator = GetAnimator()) animator->SetTrigger(IdsFor(*animator).*parameter);
}
void CharacterAnimationBehaviour::SetBool(AnimatorParameterId ParameterIds::*parameter,
                                          bool value) {
  if (Animator* animator = GetAnimator()) animator->SetBool(IdsFor(*animator).*parameter, value);
}
void CharacterAnimationBehaviour::SetFloat(AnimatorParameterId ParameterIds::*parameter,
                                           float value) {
  if (Animator* animator = GetAnimator()) animator->SetFloat(IdsFor(*animator).*parameter, value);
}

// --- What the fighter does

void CharacterAnimationBehaviour::DoAttack(bool) {
  SyncEntity();
  SetTrigger(&ParameterIds::IsAttacking);
  const Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  if (const auto* cooldown = entity.Owner->TryGet<AttackCooldown>(entity)) {
    SetFloat(&ParameterIds::AttackSpeed, cooldown->AttackSpeedMultiplier);
  }
}

void CharacterAnimationBehaviour::OnFire() {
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
  SetTrigger(&ParameterIds::TakeDamage);
}

void CharacterAnimationBehaviour::OnDie() {
  SyncEntity();
  _isDying = true;
  SetBool(&ParameterIds::IsDying, true);
  AddTimer(DeathFallbackSeconds, &CharacterAnimationBehaviour::OnDeathAnimationFinished);
}

void CharacterAnimationBehaviour::OnDeathAnimationFinished() {
  SyncEntity();
  // A view handed to another unit meanwhile has nothing to finish.
  if (!_isDying) return;
  SetBool(&ParameterIds::IsDying, false);
  const Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  World& world = *entity.Owner;
  world.Del<IsDeadAnimation>(entity);
  world.Get<DisappearBody>(entity);
  // Whichever of the death clip and its fallback came second has nothing left to do.
  _disposable.Clear();
}

void CharacterAnimationBehaviour::ApplyImpulse(const glm::vec3& impulse) {
  SyncEntity();
  if (_isDying) return;
  if (_moveWithAnimation) {
    if (_navMeshAgent != nullptr) _navMeshAgent->SetUpdatePosition(true);
    _moveWithAnimation = false;
    AddTimer(KnockBackRecoverySeconds, &CharacterAnimationBehaviour::MoveWithAnimationAfterImpulse);
  } else {
    AddTimer(KnockBackRecoverySeconds, &CharacterAnimationBehaviour::TurnAgainAfterImpulse);
  }
  if (_navMeshAgent != nullptr) {
    _navMeshAgent->SetVelocity(impulse);
    _navMeshAgent->UpdateRotation = false;
  }
}

void CharacterAnimationBehaviour::MoveWithAnimationAfterImpulse() {
  if (_navMeshAgent != nullptr) {
    _navMeshAgent->SetUpdatePosition(false);
    _navMeshAgent->UpdateRotation = true;
  }
  _moveWithAnimation = true;
}

void CharacterAnimationBehaviour::TurnAgainAfterImpulse() {
  if (_navMeshAgent != nullptr) _navMeshAgent->UpdateRotation = true;
}

void CharacterAnimationBehaviour::OnAbilityStart(std::function<void()> onAbilityFire,
                                                 float duration) {
  SyncEntity();
  _onAbilityFire = std::move(onAbilityFire);
  SetTrigger(&ParameterIds::Ability);
  AddTimer(duration, &CharacterAnimationBehaviour::FinishAbility);
}

void CharacterAnimationBehaviour::FinishAbility() {
  SetTrigger(&ParameterIds::AbilityFinished);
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

void CharacterAnimationBehaviour::IsAnimated(bool b) {
  if (Animator* animator = GetAnimator()) animator->SetEnabled(b);
}

void CharacterAnimationBehaviour::Destroy() {
  _disposable.Clear();
}

// --- The walk

void CharacterAnimationBehaviour::Update(float frameTime) {
  SyncEntity();
  if (_isDying) return;
  const Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  const auto* movement = entity.Owner->TryGet<MovementComponent>(entity);
  SceneObject* object = Object();
  if (movement == nullptr || object == nullptr) return;

  // Looked up once: nothing below can take the animator or its controller away.
  Animator* animator = GetAnimator();
  const auto setFloat = [&](AnimatorParameterId ParameterIds::*parameter, float value) {
    if (animator != nullptr) animator->SetFloat(IdsFor(*animator).*parameter, value);
  };

  const glm::vec3 position = object->WorldPosition();
  NavMeshAgent* agent = _navMeshAgent;
  if (agent != nullptr && _moveWithAnimation) {
    const glm::vec3 w = agent->NextPosition() - position;
    const glm::vec3 right = object->TransformDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec2 delta(glm::dot(right, w), glm::dot(object->Forward(), w));
    const float smooth = std::clamp(std::min(1.0f, frameTime / kSmoothingSeconds), 0.0f, 1.0f);
    _smoothDeltaPosition += (delta - _smoothDeltaPosition) * smooth;
    if (frameTime > kMinimumFrameTime) _velocity = _smoothDeltaPosition / frameTime;
    if (!agent->IsStopped) {
      setFloat(&ParameterIds::MovementSpeed, glm::length(_velocity));
      _lookAtPosition = agent->SteeringTarget() + object->Forward();
      TurnTowards(_lookAtPosition, frameTime);
    } else {
      setFloat(&ParameterIds::MovementSpeed, 0.0f);
    }
    if (glm::length(w) > agent->Radius) agent->SetNextPosition(position + kPullBack * w);
    OnAnimatorMove();
  } else {
    const float moved = glm::length(position - _lastFramePosition);
    setFloat(&ParameterIds::MovementSpeed, frameTime > 0.0f ? moved / frameTime : 0.0f);
    _lastFramePosition = position;
    if (agent != nullptr) {
      const glm::vec3 next = agent->NextPosition();
      const glm::vec3 w = next - position;
      if (glm::length(w) > agent->Radius) object->SetWorldPosition(next - kPullBack * w);
    }
  }
  setFloat(&ParameterIds::MovementSpeedMultiplier, movement->SpeedMultiplier);
}

void CharacterAnimationBehaviour::OnAnimatorMove() {
  if (_isDying || !_moveWithAnimation || _navMeshAgent == nullptr) return;
  SceneObject* object = Object();
  if (object == nullptr) return;
  const glm::vec3 root = _navMeshAgent->NextPosition();
  object->SetWorldPosition(glm::vec3(root.x, _navMeshAgent->NextPosition().y, root.z));
}

void CharacterAnimationBehaviour::TurnTowards(const glm::vec3& point, float blend) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  glm::vec3 direction = point - object->WorldPosition();
  direction.y = 0.0f;
  if (glm::length(direction) < 1e-6f) return;
  const glm::quat current = object->WorldRotation();
  glm::quat target = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f));
  if (glm::dot(current, target) < 0.0f) target = -target;
  const float a = std::clamp(blend, 0.0f, 1.0f);
  object->SetWorldRotation(glm::normalize(current * (1.0f - a) + target * a));
}

}  // namespace bulwark
