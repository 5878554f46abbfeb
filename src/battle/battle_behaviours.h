// The battle's scene behaviours as view files name them.
#pragma once

#include "frame/behaviour_registry.h"

namespace bulwark {

class NavigationSystem;
class ObjectPool;
class Scheduler;

// "NavMeshAgent": the unit walks, moved by `navigation`. Optional fields, defaults as
// NavMeshAgent's: Speed (at least 0; the battle sets the walking speed from the unit's movement,
// so this is only where it starts), Radius (at least 0; kept clear of other agents, normally the
// body's half width), StoppingDistance (at least 0), AngularSpeed (degrees per second, at least
// 0) and Acceleration (at which a knock-back dies away; above 0).
// "EffectLifetime": Seconds (above 0) the effect is shown before it goes back to `pool`, counted on
// `scheduler` (without one, as in a tool that only reads the views, it counts nothing).
void RegisterBattleBehaviours(BehaviourRegistry& registry, NavigationSystem& navigation,
                              Scheduler* scheduler = nullptr, ObjectPool* pool = nullptr);

}  // namespace bulwark
