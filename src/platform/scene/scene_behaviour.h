// Behaviours: the code attached to scene objects, with activation hooks and
// the copy step that lets a template be instantiated.
#pragma once

#include <memory>
#include <unordered_map>

namespace bulwark {

class SceneObject;
class SceneBehaviour;

// While a tree is copied, maps originals to their copies so that a copied
// behaviour can point at objects and behaviours of its own copy instead of
// the template's.
class CloneMap {
 public:
  // The copy of `original`, or null when it lies outside the copied tree.
  SceneObject* MapObject(const SceneObject* original) const;
  SceneBehaviour* MapBehaviour(const SceneBehaviour* original) const;
  template <class T>
  T* Map(const T* original) const {
    const auto* behaviour = dynamic_cast<const SceneBehaviour*>(original);
    return behaviour == nullptr ? nullptr : dynamic_cast<T*>(MapBehaviour(behaviour));
  }

 private:
  friend class SceneObject;
  std::unordered_map<const SceneObject*, SceneObject*> _objects;
  std::unordered_map<const SceneBehaviour*, SceneBehaviour*> _behaviours;
};

// Base of everything attached to a scene object. Hooks follow the object's
// active-in-hierarchy state: OnEnable when it becomes active (also when the
// behaviour is added to an active object), OnDisable when it stops being
// active, OnDestroy once when the object is destroyed (after OnDisable).
// Hooks follow the state whether or not the object belongs to a scene.
class SceneBehaviour : public std::enable_shared_from_this<SceneBehaviour> {
 public:
  SceneBehaviour() = default;
  // A copy belongs to no object and has had no hooks yet.
  // NOLINTNEXTLINE(bugprone-copy-constructor-init): the copy shares no ownership with the original
  SceneBehaviour(const SceneBehaviour&) : std::enable_shared_from_this<SceneBehaviour>() {}
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): there is nothing to assign
  SceneBehaviour& operator=(const SceneBehaviour&) { return *this; }
  virtual ~SceneBehaviour() = default;

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // A fresh copy for an instance of a template, or null to leave this
  // behaviour out of the instance (run-time bookkeeping that must not travel).
  virtual std::shared_ptr<SceneBehaviour> Clone() const = 0;
  // Called on every copy once the whole copied tree exists and before any
  // hook runs; rewire references into the template here.
  virtual void OnCloned(const CloneMap& map) { (void)map; }

  // The object this behaviour is attached to; stays set during the destroy
  // hooks and is null after them (and for a behaviour never attached).
  // Asked for by every system every step: a check that the object lives is enough, a lock
  // (two atomic counts) is not needed to read a pointer on the game's one thread.
  SceneObject* Object() const { return _object.expired() ? nullptr : _objectPointer; }
  std::shared_ptr<SceneObject> ObjectRef() const { return _object.lock(); }
  // The weak reference to the object itself, to compare with others without counting.
  const std::weak_ptr<SceneObject>& ObjectHandle() const { return _object; }
  // Attached to an object that is not destroyed.
  bool IsAlive() const;
  // Whether OnEnable was the last activation hook this behaviour received.
  bool IsEnabled() const { return _enabled; }

 private:
  friend class SceneObject;
  std::weak_ptr<SceneObject> _object;
  // The object _object names, read only while _object has not expired.
  SceneObject* _objectPointer = nullptr;
  bool _enabled = false;
};

// Makes a copyable behaviour clonable in one line:
//   class Spin : public ClonableBehaviour<Spin> { ... };
// `Base` lets the behaviour derive from another behaviour class.
template <class Derived, class Base = SceneBehaviour>
class ClonableBehaviour : public Base {
 public:
  using Base::Base;
  std::shared_ptr<SceneBehaviour> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

// A non-owning reference to a behaviour (or to an interface a behaviour
// implements), empty when the behaviour is not owned by an object.
template <class T>
std::weak_ptr<T> WeakRef(T* behaviour) {
  auto* base = dynamic_cast<SceneBehaviour*>(behaviour);
  if (base == nullptr) return {};
  std::shared_ptr<SceneBehaviour> owner = base->weak_from_this().lock();
  if (owner == nullptr) return {};
  return std::shared_ptr<T>(owner, behaviour);
}

// True while the referenced behaviour exists and its object is not destroyed.
template <class T>
bool IsAlive(const std::weak_ptr<T>& ref) {
  std::shared_ptr<T> locked = ref.lock();
  if (locked == nullptr) return false;
  const auto* base = dynamic_cast<const SceneBehaviour*>(locked.get());
  return base != nullptr && base->IsAlive();
}

}  // namespace bulwark
