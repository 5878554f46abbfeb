// Moving arcing bullets.
#include "battle/ballistic_move_system.h"

#include "battle/battle_components.h"

namespace bulwark {

BallisticMoveSystem::BallisticMoveSystem(World& world, const Time& time)
    : _world(world),
      _time(time),
      _flying(world.GetFilter(Include<MovementTarget, MovementComponent, PrefabViewComponent,
                                      BallisticMovement, Bullet>{})) {}

void BallisticMoveSystem::Run() {
  for (Entity bullet : _flying) {
    BallisticMovement& flight = _world.Get<BallisticMovement>(bullet);
    // A shot fired from its own aim point has no way to go (and would divide by zero): it has
    // arrived.
    if (!(flight.TargetDistance > 0.0f) || flight.DistancePassed / flight.TargetDistance > 1.0f) {
      _world.Get<BulletHit>(bullet);
      continue;
    }
    flight.DistancePassed += _world.Get<MovementComponent>(bullet).Speed * _time.DeltaTime;
    PrefabView* view = _world.Get<PrefabViewComponent>(bullet).ViewObject;
    if (view == nullptr) continue;
    // The progress may pass 1 on the last moving step; the hit follows on the next.
    view->MoveBallisticTo(flight.StartPosition, _world.Get<MovementTarget>(bullet).Position,
                          GetMaxHeight(flight.TargetDistance),
                          flight.DistancePassed / flight.TargetDistance);
  }
}

}  // namespace bulwark
