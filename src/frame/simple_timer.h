// Countdown timers. A timer is a handle to one shared countdown, so copies of
// a timer component tick and speed up the same countdown.
#pragma once

#include <memory>

namespace bulwark {

class SimpleTimer {
 public:
  // Every timer owns a countdown from the start, so copies share it even
  // before the first tick.
  SimpleTimer() : _countdown(std::make_shared<Countdown>()) {}
  // A new countdown of `seconds`: Remain and Duration both start there.
  explicit SimpleTimer(float seconds)
      : _countdown(std::make_shared<Countdown>(Countdown{seconds, seconds})) {}

  float RemainSec() const { return _countdown ? _countdown->Remain : 0.0f; }
  float Duration() const { return _countdown ? _countdown->Duration : 0.0f; }
  // Strictly below zero: a countdown at exactly 0 is not complete yet.
  bool IsCompleted() const { return RemainSec() < 0.0f; }
  // Subtracts the frame's delta time (the step length inside a fixed step).
  void Tick(float deltaTime) { Shared().Remain -= deltaTime; }
  void SpeedUp(float seconds) { Shared().Remain -= seconds; }

  bool SharesCountdownWith(const SimpleTimer& other) const { return _countdown == other._countdown; }

 private:
  struct Countdown {
    float Remain = 0.0f;
    float Duration = 0.0f;
  };
  Countdown& Shared() {
    if (!_countdown) _countdown = std::make_shared<Countdown>();
    return *_countdown;
  }
  std::shared_ptr<Countdown> _countdown;
};

}  // namespace bulwark
