// The character's state machine and the setters of its parameters.
#include "battle/character_animator_parameters.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"

namespace bulwark {

namespace {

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

std::shared_ptr<const AnimatorController> BuildCharacterController(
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

std::shared_ptr<const AnimatorController> CharacterControllers::For(
    const AnimationDescription& description) {
  for (const Built& built : _built) {
    if (built.Description == description) return built.Controller;
  }
  _built.push_back({description, BuildCharacterController(description)});
  return _built.back().Controller;
}

// --- The parameters

void CharacterAnimatorParameters::Bind(Animator* animator) {
  _animator = animator != nullptr ? animator->weak_from_this() : std::weak_ptr<SceneBehaviour>{};
  _animatorObject = animator;
}

Animator* CharacterAnimatorParameters::Get() const {
  if (_animator.expired() || _animatorObject == nullptr) return nullptr;
  return _animatorObject->IsAlive() ? _animatorObject : nullptr;
}

AnimatorParameterId CharacterAnimatorParameters::IdOf(const Animator& animator,
                                                      CharacterParameter parameter) {
  if (_controller != animator.Controller()) {
    namespace P = AnimatorParameters;
    using Type = AnimatorParameterType;
    using C = CharacterParameter;
    const auto find = [&](C which, std::string_view name, Type type) {
      _ids[static_cast<size_t>(which)] = animator.FindParameter(name, type);
    };
    _controller = animator.Controller();
    find(C::IsAttacking, P::IsAttacking, Type::Trigger);
    find(C::TakeDamage, P::TakeDamage, Type::Trigger);
    find(C::Ability, P::Ability, Type::Trigger);
    find(C::AbilityFinished, P::AbilityFinished, Type::Trigger);
    find(C::IsDying, P::IsDying, Type::Bool);
    find(C::AttackSpeed, P::AttackSpeed, Type::Float);
    find(C::MovementSpeed, P::MovementSpeed, Type::Float);
    find(C::MovementSpeedMultiplier, P::MovementSpeedMultiplier, Type::Float);
  }
  return _ids[static_cast<size_t>(parameter)];
}

void CharacterAnimatorParameters::SetTrigger(CharacterParameter parameter) {
  if (Animator* animator = Get()) animator->SetTrigger(IdOf(*animator, parameter));
}

void CharacterAnimatorParameters::SetBool(CharacterParameter parameter, bool value) {
  if (Animator* animator = Get()) animator->SetBool(IdOf(*animator, parameter), value);
}

void CharacterAnimatorParameters::SetFloat(CharacterParameter parameter, float value) {
  if (Animator* animator = Get()) animator->SetFloat(IdOf(*animator, parameter), value);
}

}  // namespace bulwark
