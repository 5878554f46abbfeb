// An entity's view: the scene object that shows it. Views belong to the
// object pool and are lent to entities through PrefabViewComponent.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/ecs/world.h"
#include "platform/scene/picking.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class ITapGate;
class ObjectPool;
class TweenManager;

class PrefabView : public ClonableBehaviour<PrefabView>, public IPointerHandler {
 public:
  // How far a dead body sinks, and how long it takes.
  static constexpr float SinkDepth = 2.0f;
  static constexpr float SinkSeconds = 1.0f;

  virtual Entity GetEntity() const { return _entity; }
  void SetEntity(Entity e) { _entity = e; }
  // Returns the view's scene object to the pool it came from (Pool); a view that came from none
  // stays where it is.
  virtual void Destroy();
  // The same with a given pool: by behaviour, then by object (the second pass
  // finds the object already recycled, so the view is kept once).
  void ReleaseTo(ObjectPool& pool);
  // Enables or disables the view's collider, if it has one.
  virtual void EnableCollider(bool enabled);

  // Moves the world position towards `target` by at most `speed` × `deltaTime`,
  // stopping on it.
  void MoveTo(const glm::vec3& target, float speed, float deltaTime);
  // Puts the view on the arc from `start` to `target` at `progress` (0 = start,
  // 1 = target): a quadratic curve whose control point lies `maxHigh` above the
  // start, at a third of the sum of the end points' x and z.
  void MoveBallisticTo(const glm::vec3& start, const glm::vec3& target, float maxHigh,
                       float progress);
  // Turns the world rotation towards `target` by at most `speed` × `deltaTime` degrees.
  void RotateTo(const glm::quat& target, float speed, float deltaTime);

  // Tints every shape of the view and below it; the same colour twice touches them once.
  void SetColor(const glm::vec4& color);
  const glm::vec4& Color() const { return _color; }
  // How many times the shapes were actually touched.
  int ColorChanges() const { return _colorChanges; }

  // Lets a dead body sink: the view's tweens are stopped, its world y goes down
  // by SinkDepth over SinkSeconds (sine in), and then, if the entity still
  // lives, it gets IsDeadAnimationComplete. Tweens of an object use the object
  // as their target.
  void DisappearBody(TweenManager& tweens);

  // Released without a drag: a tap.
  void OnPointerUp(const PointerEventData& data) override;
  using IPointerHandler::OnClick;
  // A tap on a tower's view in battle raises HeroClickEvent on its entity, when the tutorial
  // lets a tap on the view's object through.
  virtual void OnClick();

  // Asked before a tap acts; null lets every tap through.
  ITapGate* TapGate = nullptr;
  // The pool the view goes back to at Destroy; set by whoever took it from that pool.
  ObjectPool* Pool = nullptr;

  // The control point of the arc from `start` to `target`.
  static glm::vec3 BallisticControlPoint(const glm::vec3& start, const glm::vec3& target,
                                         float maxHigh);

 protected:
  Entity _entity;
  glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
  int _colorChanges = 0;
};

struct PrefabViewComponent {
  PrefabView* ViewObject = nullptr;
  void Destroy() {
    if (ViewObject != nullptr) ViewObject->Destroy();
  }
};

}  // namespace bulwark
