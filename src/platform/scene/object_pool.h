// Reuse of scene objects made from templates, so that short-lived views
// (units, bullets, effects) are not created and destroyed all the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// Implemented by behaviours that must reset when their object goes back to
// the pool.
class IPoolRecycleHandler {
 public:
  virtual ~IPoolRecycleHandler() = default;
  virtual void OnPoolRecycled() = 0;
};

// Carried by every object the pool made. Run-time bookkeeping: it is left
// out when the object is copied.
class PoolMarker final : public SceneBehaviour {
 public:
  uint64_t Id = 0;        // the template's instance id
  bool IsActive = false;  // handed out and not yet recycled
  // Whether the object carries its own layout rectangle (decided when it
  // was made: it has one when the template has one).
  bool HasOwnRect = false;
  // The behaviours on the object and below it, inactive ones included, that
  // implement IPoolRecycleHandler, found when the object was made.
  std::vector<std::weak_ptr<IPoolRecycleHandler>> RecycleHandlers;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }
};

// One per game, not a global. Recycled objects wait, inactive, under a
// root named "Pool" of the given scene, created when first needed.
class ObjectPool {
 public:
  static constexpr const char* kHolderName = "Pool";

  explicit ObjectPool(Scene& scene);
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // A waiting instance of `templateObject` (items destroyed meanwhile are
  // dropped), moved under `parent` (a scene root when null) without keeping
  // its world position and given the template's layout rectangle, or local
  // position, and its local rotation and scale; or, when none waits, a new
  // copy with a marker. Either way active and marked active. Null (logged)
  // for a destroyed template or parent.
  std::shared_ptr<SceneObject> GetInstance(const SceneObject& templateObject, SceneObject* parent);
  // The same for a template named by one of its behaviours: the instance's
  // first behaviour of type T, or null.
  template <class T>
  T* GetInstance(const T& templateBehaviour, SceneObject* parent) {
    const SceneObject* templateObject = templateBehaviour.Object();
    if (templateObject == nullptr) return nullptr;
    std::shared_ptr<SceneObject> instance = GetInstance(*templateObject, parent);
    return instance != nullptr ? instance->GetBehaviour<T>() : nullptr;
  }

  // Returns one item: nothing happens unless it is marked active. Clears the
  // mark, tells the recycle handlers, deactivates the object, moves it under
  // the holder and makes it available again.
  void RecycleInstance(PoolMarker& marker);
  // Recycles every marker on the object and below it (inactive ones
  // included); an object without a marker of its own is then destroyed, as
  // it never came from the pool. Null or destroyed: nothing happens.
  void RecycleInstance(SceneObject* object);
  void RecycleInstance(const std::weak_ptr<SceneObject>& object);
  // Recycles the behaviour's object, if the behaviour is still alive.
  void RecycleInstance(SceneBehaviour* behaviour);

  // The holder, or null before the first recycle (or once destroyed).
  SceneObject* Holder() const;
  // Items waiting for this template, those destroyed meanwhile included
  // until a take drops them.
  size_t WaitingCount(const SceneObject& templateObject) const;

 private:
  SceneObject& EnsureHolder();

  Scene& _scene;
  std::unordered_map<uint64_t, std::vector<std::weak_ptr<PoolMarker>>> _pools;
  std::weak_ptr<SceneObject> _holder;
};

// Gives a widget back: to `pool` when it came from one and is handed out; otherwise (made on its
// own, or no pool) resets it through `handler` and hides it where it stands.
void ReleaseToPoolOrHide(ObjectPool* pool, SceneObject& object, IPoolRecycleHandler& handler);

}  // namespace bulwark
