// Health drains turned into damage requests.
#include "battle/damage_over_time_system.h"

#include "battle/battle_components.h"

namespace bulwark {

// Adds the step's share of every drain to the entity's MakeDamageRequest, which
// HealthTakeDamageSystem takes off its health.
DamageOverTimeSystem::DamageOverTimeSystem(World& world, const Time& time)
    : _world(world),
      _time(time),
      _drained(world.GetFilter(Include<HealthCurrentComponent, DamageOverTime>{})) {}

void DamageOverTimeSystem::Run() {
  for (Entity e : _drained) {
    const DamageOverTime& drain = _world.Get<DamageOverTime>(e);
    MakeDamageRequest& request = _world.Get<MakeDamageRequest>(e);
    // Added, not assigned, so damage already in the request is kept; 10 per second over 0.02 s
    // adds 0.2.
    request.Damage += drain.DamagePerSecond * _time.DeltaTime;
    request.Source = drain.Source;
  }
}

}  // namespace bulwark
