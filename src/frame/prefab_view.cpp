// The view behaviour shared by units, towers, bullets and buildings.
#include "frame/prefab_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "frame/battle_tags.h"
#include "frame/blueprint.h"
#include "frame/tap_gate.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"

namespace bulwark {

// Moves, turns, tints, sinks and releases the scene object behind an entity, and turns taps on it
// into events. MoveTo and RotateTo take one step per call, so the caller repeats them with its
// frame time, while MoveBallisticTo works out the position from progress alone. These movement
// methods return quietly when the view has no object. DisappearBody hands its work to the tween
// manager and finishes later through callbacks.
void PrefabView::Destroy() {
  if (Pool != nullptr) ReleaseTo(*Pool);
}

void PrefabView::ReleaseTo(ObjectPool& pool) {
  // Held: recycling may leave nothing else owning the object for a moment.
  std::shared_ptr<SceneObject> object = ObjectRef();
  pool.RecycleInstance(this);
  if (object != nullptr) pool.RecycleInstance(object.get());
}

void PrefabView::EnableCollider(bool enabled) {
  SceneObject* object = Object();
  if (object != nullptr && object->Collider) object->Collider->Enabled = enabled;
}

void PrefabView::MoveTo(const glm::vec3& target, float speed, float deltaTime) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  const glm::vec3 position = object->WorldPosition();
  const glm::vec3 offset = target - position;
  const float distance = glm::length(offset);
  const float step = std::max(0.0f, speed * deltaTime);
  // The last step lands exactly on the target, and a zero distance does not reach the division
  // below. With speed 4 and 0.5 s the step is 2: a target 5 away is approached by 2/5 of the
  // offset, one 1.5 away is reached.
  if (distance <= step || distance == 0.0f) {
    object->SetWorldPosition(target);
  } else {
    object->SetWorldPosition(position + offset / distance * step);
  }
}

glm::vec3 PrefabView::BallisticControlPoint(const glm::vec3& start, const glm::vec3& target,
                                            float maxHigh) {
  // A third of the sum, not the midpoint: the arc peaks early and drops onto the target.
  return glm::vec3((target.x + start.x) / 3.0f, start.y + maxHigh, (target.z + start.z) / 3.0f);
}

void PrefabView::MoveBallisticTo(const glm::vec3& start, const glm::vec3& target, float maxHigh,
                                 float progress) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  const glm::vec3 control = BallisticControlPoint(start, target, maxHigh);
  const float t = progress;
  const float u = 1.0f - t;
  // The three weights add up to 1. Halfway they are 0.25, 0.5 and 0.25, so with both ends at
  // height 0 and maxHigh 4 the view is at height 2: the curve does not reach its control point.
  object->SetWorldPosition(u * u * start + 2.0f * u * t * control + t * t * target);
}

void PrefabView::RotateTo(const glm::quat& target, float speed, float deltaTime) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  const glm::quat from = object->WorldRotation();
  // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
  // rounding above 1 from making acos return NaN. A dot of 0.7071 gives 45 degrees, doubled to 90.
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(from, target)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  const float step = std::max(0.0f, speed * deltaTime);
  if (angle <= step || angle == 0.0f) {
    object->SetWorldRotation(target);
  } else {
    // glm's slerp takes the short way round, as the angle above assumes.
    object->SetWorldRotation(glm::normalize(glm::slerp(from, target, step / angle)));
  }
}

void PrefabView::SetColor(const glm::vec4& color) {
  if (color == _color) return;
  _color = color;
  SceneObject* object = Object();
  if (object == nullptr) return;
  ++_colorChanges;
  std::vector<SceneObject*> pending{object};
  while (!pending.empty()) {
    SceneObject* current = pending.back();
    pending.pop_back();
    for (auto& shape : current->Shapes)
      shape.Tint = color;
    for (const auto& child : current->Children())
      pending.push_back(child.get());
  }
}

void PrefabView::DisappearBody(TweenManager& tweens) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  // A tween still moving the object would fight the sink over its position.
  tweens.KillAll(object);
  // The callbacks hold weak references, so a running sink does not keep a released object or view
  // alive.
  std::weak_ptr<SceneObject> objectRef = object->weak_from_this();
  std::weak_ptr<PrefabView> self = WeakRef(this);
  const float endY = object->WorldPosition().y - SinkDepth;
  tweens
      .To(
          [objectRef] {
            std::shared_ptr<SceneObject> o = objectRef.lock();
            return o != nullptr ? o->WorldPosition().y : 0.0f;
          },
          [objectRef](float y) {
            std::shared_ptr<SceneObject> o = objectRef.lock();
            if (o == nullptr || o->IsDestroyed()) return;
            // The position is read afresh at each update and only y is replaced, so x and z stay
            // as others set them.
            glm::vec3 position = o->WorldPosition();
            position.y = y;
            o->SetWorldPosition(position);
          },
          endY, SinkSeconds)
      .SetEase(Ease::InSine)
      .SetTarget(object)
      .OnComplete([self] {
        std::shared_ptr<PrefabView> view = self.lock();
        if (view == nullptr) return;
        Entity entity = view->GetEntity();
        // Called for its effect: Get puts the component on the entity, and the result is not
        // needed.
        if (entity.IsAlive()) entity.Owner->Get<IsDeadAnimationComplete>(entity);
      });
}

void PrefabView::OnPointerUp(const PointerEventData& data) {
  if (!data.Dragged) OnClick();
}

void PrefabView::OnClick() {
  if (!IsAlive()) return;
  Entity entity = GetEntity();
  if (!entity.IsAlive()) return;
  if (TapGate != nullptr && Object() != nullptr && !TapGate->AllowTapForObject(Object()->Name()))
    return;
  if (entity.Owner->Has<BlueprintRefComponent<TowerBlueprint>>(entity)) {
    entity.Owner->Get<HeroClickEvent>(entity);
  }
}

}  // namespace bulwark
