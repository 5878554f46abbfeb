// A short-lived effect (an explosion, a burst of frost): it goes back to the pool a set time after
// it is shown, so a long battle is not buried under the effects of every hit.
#pragma once

#include <optional>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class ObjectPool;

class EffectLifetime : public ClonableBehaviour<EffectLifetime> {
 public:
  // Seconds of scaled time the effect stays shown.
  float Seconds = 1.0f;

  EffectLifetime() = default;
  // Counts on `scheduler` and goes back to `pool` (hidden where it stands without one); without a
  // scheduler (a view read by a tool) it counts nothing.
  EffectLifetime(Scheduler* scheduler, ObjectPool* pool) : _scheduler(scheduler), _pool(pool) {}
  // A copy takes the length and where it counts; its countdown starts when it is shown.
  EffectLifetime(const EffectLifetime& other)
      : ClonableBehaviour<EffectLifetime>(other),
        Seconds(other.Seconds),
        _scheduler(other._scheduler),
        _pool(other._pool) {}
  ~EffectLifetime() override;

  // Shown: the countdown starts on its scheduler.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts the countdown on `scheduler`; at its end the effect goes back to `pool`, or is hidden
  // when there is none.
  void Start(Scheduler& scheduler, ObjectPool* pool);
  bool IsCounting() const { return _countdown.has_value(); }

 private:
  void Expire(ObjectPool* pool);

  Scheduler* _scheduler = nullptr;
  ObjectPool* _pool = nullptr;
  std::optional<Disposable> _countdown;
};

}  // namespace bulwark
