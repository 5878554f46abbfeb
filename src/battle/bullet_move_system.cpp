// Moving straight bullets.
#include "battle/bullet_move_system.h"

#include <cmath>

#include "battle/battle_components.h"
#include "platform/scene/transform.h"

namespace bulwark {

// Steers bullets without BallisticMovement from their view's position towards a freshly computed
// aim point. Run moves a bullet or, when it is close enough, adds BulletHit and leaves damage and
// removal to BulletHitSystem. The spread is stored on the bullet at its first step, while the
// jitter is drawn anew each step, even for a bullet without a view.
BulletMoveSystem::BulletMoveSystem(World& world, const Time& time, Random& random)
    : _world(world),
      _time(time),
      _random(random),
      _flying(
          world.GetFilter(Include<MovementTarget, MovementComponent, PrefabViewComponent, Bullet>{},
                          Exclude<BallisticMovement>{})) {}

void BulletMoveSystem::Run() {
  for (Entity bullet : _flying) {
    if (!_world.Has<SpreadComponent>(bullet)) {
      // Drawn once per bullet, x then y then z.
      const float x = _random.Range(-0.1f, 0.1f);
      const float y = _random.Range(-1.0f, 1.0f);
      const float z = _random.Range(-0.5f, 0.5f);
      _world.Get<SpreadComponent>(bullet).Spread = glm::vec3(x, y, z);
    }
    const glm::vec3 spread = _world.Get<SpreadComponent>(bullet).Spread;
    const float jitter = _random.Range(-1.0f, 1.0f);
    const glm::vec3 aim = _world.Get<MovementTarget>(bullet).Position +
                          glm::vec3(spread.x, jitter + AimHeight + spread.y, spread.z);

    PrefabView* view = _world.Get<PrefabViewComponent>(bullet).ViewObject;
    SceneObject* object = view != nullptr ? view->Object() : nullptr;
    if (object == nullptr) continue;
    const glm::vec3 offset = aim - object->WorldPosition();
    // A squared limit of 0.5 means a distance of about 0.71, measured to this step's jittered
    // point.
    if (glm::dot(offset, offset) < Threshold) {
      _world.Get<BulletHit>(bullet);
      continue;
    }
    view->MoveTo(aim, _world.Get<MovementComponent>(bullet).Speed, _time.DeltaTime);
    if (_world.Has<IgnoreRotation>(bullet)) continue;
    // Measured again after the move; a bullet almost on its aim point has no usable direction to
    // face.
    const glm::vec3 ahead = aim - object->WorldPosition();
    if (std::fabs(ahead.x) > 0.01f || std::fabs(ahead.y) > 0.01f || std::fabs(ahead.z) > 0.01f) {
      view->RotateTo(LookRotation(ahead), TurnSpeed, _time.DeltaTime);
    }
  }
}

}  // namespace bulwark
