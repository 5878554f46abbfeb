// A node of the scene: name, active flag, place in the hierarchy, transform,
// layout rectangle, collider, drawable shapes and behaviours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/scene_behaviour.h"
#include "platform/scene/transform.h"

namespace bulwark {

class Scene;

// Placement of a UI element inside its parent's rectangle. Plain data here;
// the UI layer gives it meaning.
struct RectLayout {
  glm::vec2 AnchorMin{0.5f};
  glm::vec2 AnchorMax{0.5f};
  glm::vec2 Pivot{0.5f};
  glm::vec2 AnchoredPosition{0.0f};
  glm::vec2 Size{100.0f};
  // The room the element needs around it: in a parent smaller than this (a GUI drawn larger
  // leaves fewer units on the screen), it is laid out as in a parent of this size and the whole
  // scaled down to fit, so it never leaves the parent. Zero: no such room.
  glm::vec2 FitSize{0.0f};

  bool operator==(const RectLayout&) const = default;
};

// What a pointer ray can hit. Values are in the object's local space: a box
// turns and stretches with the object; a sphere's radius grows with the
// object's largest scale axis.
struct Collider {
  enum class Shape { Box, Sphere };
  Shape Type = Shape::Box;
  glm::vec3 Center{0.0f};
  glm::vec3 Size{1.0f};
  float Radius = 0.5f;
  bool Enabled = true;
};

// One drawable primitive, as plain data for the renderer: centred at
// `Offset` in the object's local space, `Size` along the local axes. A quad
// and a ring are flat in the plane of their two largest axes; a ring is the
// band between the ellipse of that size and the one `Inner` times as large
// (0: a filled disc).
struct Shape {
  enum class Kind { Box, Sphere, Capsule, Quad, Ring };
  Kind Type = Kind::Box;
  glm::vec4 Color{1.0f};  // RGBA in 0..1
  glm::vec4 Tint{1.0f};   // multiplied into Color when drawn (slowed units turn blue)
  glm::vec3 Size{1.0f};
  glm::vec3 Offset{0.0f};
  float Inner = 0.0f;
};

// Objects are always held by shared pointers: a parent owns its children, a
// scene owns its roots, and a free object (a template, say) is owned by
// whoever holds it. Everything else refers through weak pointers, so an
// object destroyed meanwhile can be noticed (see IsAlive). A free tree that is
// simply dropped gets no hooks; Destroy() it to run them.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
  struct Key {
    explicit Key() = default;
  };

 public:
  SceneObject(Key, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // A free, active root that belongs to no scene.
  static std::shared_ptr<SceneObject> Create(std::string name = {});
  // A new active child appended after the existing ones. On a destroyed
  // object the result is a free object instead.
  std::shared_ptr<SceneObject> CreateChild(std::string name = {});

  // Unique for the life of the process, never reused; keys templates.
  uint64_t InstanceId() const { return _instanceId; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Made at run time: a scene writer leaves it out.
  bool IsTransient() const { return _transient; }
  void SetTransient(bool transient) { _transient = transient; }

  // --- Activity
  bool ActiveSelf() const { return _activeSelf; }
  // Active itself and every ancestor active; false once destroyed.
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // --- Hierarchy
  SceneObject* Parent() const { return _parentObject; }
  // The scene this object belongs to, or null for a free tree.
  Scene* OwnerScene() const { return _scene; }
  const std::vector<std::shared_ptr<SceneObject>>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  SceneObject* Child(size_t index) const;
  // Moves this object under `parent` (appended last), or makes it a root of
  // its scene when `parent` is null (a free object then stays free, owned by
  // whoever holds it). With `worldPositionStays` the local values change so
  // that world position, rotation and (approximately, under non-uniform
  // scales) scale stay; otherwise the local values are kept. Refused (false)
  // for a destroyed object or parent and for a parent inside this subtree.
  bool SetParent(SceneObject* parent, bool worldPositionStays = true);
  // True for this object itself and for its descendants.
  bool IsChildOf(const SceneObject& ancestor) const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  // A direct child with this name (first in order), or null.
  SceneObject* FindChild(std::string_view name) const;
  // Depth first, this object first, children in order.
  SceneObject* FindInChildren(std::string_view name, bool includeInactive = false) const;

  // --- Transform
  Transform Local;
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 WorldPosition() const;
  void SetWorldPosition(const glm::vec3& position);
  glm::quat WorldRotation() const;
  void SetWorldRotation(const glm::quat& rotation);
  // Product of the scales up the chain; exact unless a rotated parent has a
  // non-uniform scale.
  glm::vec3 LossyScale() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  // Turns a direction by the world rotation (scale ignored).
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 Forward() const { return TransformDirection(glm::vec3(0, 0, 1)); }

  // --- Plain data for the UI, picking and drawing layers
  std::optional<RectLayout> Layout;
  std::optional<bulwark::Collider> Collider;
  std::vector<bulwark::Shape> Shapes;

  // --- Behaviours
  template <class T, class... Args>
  T& AddBehaviour(Args&&... args) {
    auto behaviour = std::make_shared<T>(std::forward<Args>(args)...);
    T& result = *behaviour;
    AttachBehaviour(std::move(behaviour));
    return result;
  }
  // Attaches an existing behaviour (not attached elsewhere); returns it.
  SceneBehaviour& AttachBehaviour(std::shared_ptr<SceneBehaviour> behaviour);
  // Detaches with OnDisable (if enabled) and OnDestroy; false if not here.
  bool RemoveBehaviour(SceneBehaviour& behaviour);
  const std::vector<std::shared_ptr<SceneBehaviour>>& Behaviours() const { return _behaviours; }
  // Changes whenever a behaviour is attached or removed (or all go with the object), so that a
  // lookup by type can be kept until the list changes.
  uint64_t BehavioursStamp() const { return _behavioursStamp; }

  // T may be a behaviour class or an interface behaviours implement.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : _behaviours) {
      if (auto* found = dynamic_cast<T*>(b.get())) return found;
    }
    return nullptr;
  }
  // This object and its descendants, depth first; inactive objects (and
  // what lies below them) only when asked.
  template <class T>
  T* GetBehaviourInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(includeInactive, [&](const SceneObject& o) {
      found = o.GetBehaviour<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    Visit(includeInactive, [&](const SceneObject& o) {
      for (const auto& b : o._behaviours) {
        if (auto* t = dynamic_cast<T*>(b.get())) found.push_back(t);
      }
      return true;
    });
    return found;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetBehaviourInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->Parent()) {
      if (T* found = o->GetBehaviour<T>()) return found;
    }
    return nullptr;
  }

  // --- Lifetime
  // Detaches the object and destroys its subtree: every behaviour gets
  // OnDisable (if enabled) and OnDestroy, parents before children; then the
  // subtree lets go of its children and behaviours. Repeated calls do nothing.
  void Destroy();
  bool IsDestroyed() const { return _destroyed; }

  // A deep copy of this subtree (names, flags, transforms, data, behaviours
  // through their Clone) appended under `parent`, or free when `parent` is
  // null. Null for a destroyed original or parent.
  std::shared_ptr<SceneObject> Clone(SceneObject* parent = nullptr) const;

 private:
  friend class Scene;

  // Calls fn on this object and below in depth-first order until it returns
  // false; skips inactive subtrees unless asked.
  template <class Fn>
  bool Visit(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !ActiveInHierarchy()) return true;
    return VisitFrom(includeInactive, fn);
  }
  template <class Fn>
  bool VisitFrom(bool includeInactive, Fn& fn) const {
    if (!fn(*this)) return false;
    for (const auto& child : _children) {
      if (!includeInactive && !child->_activeSelf) continue;
      if (!child->VisitFrom(includeInactive, fn)) return false;
    }
    return true;
  }

  void Attach(SceneObject* parent, Scene* scene, bool worldPositionStays);
  // Sets both links to the parent (null: none).
  void SetParentLink(SceneObject* parent) {
    _parent = parent != nullptr ? parent->weak_from_this() : std::weak_ptr<SceneObject>();
    _parentObject = parent;
  }
  void Detach();
  void SetSceneBelow(Scene* scene);
  // Brings every behaviour below this object in line with its activity.
  void SyncHooksBelow();
  void CollectBehavioursBelow(std::vector<std::shared_ptr<SceneBehaviour>>& out) const;
  std::shared_ptr<SceneObject> CopyTree(CloneMap& map,
                                        std::vector<std::shared_ptr<SceneBehaviour>>& copies) const;

  uint64_t _instanceId;
  std::string _name;
  bool _activeSelf = true;
  bool _transient = false;
  bool _destroyed = false;
  // Points at the parent while it lives and holds this object among its children: a parent
  // clears its children's links when it lets go of them, and before it is freed. Kept beside the
  // weak link so that walking up the hierarchy (every world position does) costs no atomic
  // reference counting.
  std::weak_ptr<SceneObject> _parent;
  SceneObject* _parentObject = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::shared_ptr<SceneObject>> _children;
  std::vector<std::shared_ptr<SceneBehaviour>> _behaviours;
  uint64_t _behavioursStamp = 0;
};

// True while the object exists and is not destroyed.
bool IsAlive(const std::weak_ptr<SceneObject>& ref);

}  // namespace bulwark
