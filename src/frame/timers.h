// Timer components: each holds one countdown, counted down by the timer tick
// system and removed on the step after it ran out.
#pragma once

#include "frame/simple_timer.h"

namespace bulwark {

struct AttackCooldownTimer {
  SimpleTimer Timer;
};
struct Stunned {
  SimpleTimer Timer;
};
struct Slowed {
  SimpleTimer Timer;
  float Multiplier = 0.0f;
};
struct DeathTimer {
  SimpleTimer Timer;
};
struct AlternativeFire {
  SimpleTimer Timer;
};
struct AbilityCooldownTimer {
  SimpleTimer Timer;
};
struct RecoveryTimer {
  SimpleTimer Timer;
};
struct PubIncomeTimer {
  SimpleTimer Timer;
};

// Builds a timer component with a fresh countdown of `seconds`.
template <class T>
T MakeTimer(float seconds) {
  T component{};
  component.Timer = SimpleTimer(seconds);
  return component;
}

// Slowed is created with a length and a percentage, kept as its multiplier.
inline Slowed MakeSlowed(float seconds, float percent) {
  Slowed s{};
  s.Timer = SimpleTimer(seconds);
  s.Multiplier = percent;
  return s;
}

}  // namespace bulwark
