// Scene object hierarchy, transforms, activation hooks, destruction and copies.
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <atomic>

#include "platform/scene/scene.h"

namespace bulwark {
namespace {

// Ids start at 1 and go up by one per object: the first gets 1, the next 2. The increment is
// atomic, so two threads creating objects cannot draw the same id; relaxed order is enough because
// nothing else is published through the counter.
std::atomic<uint64_t> g_nextInstanceId{1};

// Hooks are delivered by comparing what a behaviour last heard with what is
// true now, so a hook that changes the hierarchy in turn never leads to a
// doubled or missing OnEnable/OnDisable.
bool ShouldBeEnabled(const SceneBehaviour& b) {
  const SceneObject* o = b.Object();
  return o != nullptr && !o->IsDestroyed() && o->ActiveInHierarchy();
}

// Divides axis by axis, giving 0 where the divisor is 0 instead of an infinity or NaN that would
// spread through later matrices: (4, 6, 1) by (2, 0, 1) gives (2, 0, 1).
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 r;
  for (int i = 0; i < 3; ++i)
    r[i] = b[i] != 0.0f ? a[i] / b[i] : 0.0f;
  return r;
}

}  // namespace

// --- CloneMap and SceneBehaviour

SceneObject* CloneMap::MapObject(const SceneObject* original) const {
  auto it = _objects.find(original);
  return it == _objects.end() ? nullptr : it->second;
}

// Null also comes back for a behaviour inside the copied tree whose Clone returned null, since
// CopyTree records no entry for it.
SceneBehaviour* CloneMap::MapBehaviour(const SceneBehaviour* original) const {
  auto it = _behaviours.find(original);
  return it == _behaviours.end() ? nullptr : it->second;
}

// During the destroy hooks run by SceneObject::Destroy this is already false although Object()
// still returns the object, because the destroyed mark is set before the first hook.
bool SceneBehaviour::IsAlive() const {
  const SceneObject* o = Object();
  return o != nullptr && !o->IsDestroyed();
}

bool IsAlive(const std::weak_ptr<SceneObject>& ref) {
  std::shared_ptr<SceneObject> o = ref.lock();
  return o != nullptr && !o->IsDestroyed();
}

// --- Construction

SceneObject::SceneObject(Key, std::string name)
    : _instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      _name(std::move(name)) {}

// Children and behaviours may outlive this object when someone else holds them, so their raw back
// pointers are cleared here; otherwise Parent() would return freed memory. No hooks run.
SceneObject::~SceneObject() {
  for (auto& child : _children)
    child->SetParentLink(nullptr);
  for (auto& b : _behaviours) {
    b->_object.reset();
    b->_objectPointer = nullptr;
  }
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name) {
  return std::make_shared<SceneObject>(Key{}, std::move(name));
}

std::shared_ptr<SceneObject> SceneObject::CreateChild(std::string name) {
  auto child = Create(std::move(name));
  // Local values are kept as they are, so a new child starts at its parent's origin; keeping the
  // world position would instead pin it to the world's origin.
  if (!_destroyed) child->Attach(this, _scene, false);
  return child;
}

// --- Activity

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->Parent()) {
    if (!o->_activeSelf || o->_destroyed) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // Under an inactive ancestor the flag changes but no hook fires, since the behaviours' wanted
  // state is still disabled.
  if (!_destroyed) SyncHooksBelow();
}

void SceneObject::CollectBehavioursBelow(std::vector<std::shared_ptr<SceneBehaviour>>& out) const {
  out.insert(out.end(), _behaviours.begin(), _behaviours.end());
  for (const auto& child : _children)
    child->CollectBehavioursBelow(out);
}

void SceneObject::SyncHooksBelow() {
  // A snapshot of shared pointers: hooks may add, remove or move objects and behaviours during the
  // loop without invalidating it or freeing a behaviour still to be visited.
  std::vector<std::shared_ptr<SceneBehaviour>> behaviours;
  CollectBehavioursBelow(behaviours);
  for (const auto& b : behaviours) {
    // Worked out afresh for each behaviour, because an earlier hook may have changed the answer.
    // If the first of two behaviours deactivates the object in its OnEnable, the nested sync
    // disables the first, and the second is then skipped here without having heard anything.
    const bool want = ShouldBeEnabled(*b);
    if (b->_enabled == want) continue;
    // Recorded before the hook is called, so a sync started from inside the hook sees this change
    // as already delivered.
    b->_enabled = want;
    if (want) {
      b->OnEnable();
    } else {
      b->OnDisable();
    }
  }
}

// --- Hierarchy

SceneObject* SceneObject::Child(size_t index) const {
  return index < _children.size() ? _children[index].get() : nullptr;
}

// Takes the object out of the list that owns it, which may drop the last shared pointer to it:
// callers must hold one of their own across the call. _scene is left as it was, for the caller to
// replace or clear.
void SceneObject::Detach() {
  std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
  if (SceneObject* parent = Parent()) {
    list = &parent->_children;
  } else if (_scene != nullptr) {
    list = &_scene->_roots;
  }
  if (list != nullptr) {
    auto it =
        std::find_if(list->begin(), list->end(),
                     [this](const std::shared_ptr<SceneObject>& o) { return o.get() == this; });
    if (it != list->end()) list->erase(it);
  }
  SetParentLink(nullptr);
}

void SceneObject::SetSceneBelow(Scene* scene) {
  _scene = scene;
  for (auto& child : _children)
    child->SetSceneBelow(scene);
}

void SceneObject::Attach(SceneObject* parent, Scene* scene, bool worldPositionStays) {
  // World values have to be read before Detach, which cuts the parent chain they are computed
  // from.
  const glm::vec3 worldPosition = WorldPosition();
  const glm::quat worldRotation = WorldRotation();
  const glm::vec3 worldScale = LossyScale();
  // Keeps this object alive while it belongs to nobody.
  std::shared_ptr<SceneObject> self = shared_from_this();
  Detach();
  if (parent != nullptr) {
    parent->_children.push_back(self);
    SetParentLink(parent);
  } else if (scene != nullptr) {
    scene->_roots.push_back(self);
  }
  // The whole subtree learns its scene before any hook runs, so OnEnable can already ask for
  // OwnerScene().
  SetSceneBelow(scene);
  if (worldPositionStays) {
    if (parent != nullptr) {
      // Expresses the old world values in the new parent's space. Under an unrotated parent at
      // (10, 0, 0) with scale 2, an object at world (14, 0, 0) with world scale 1 gets local
      // position (2, 0, 0) and local scale 0.5.
      Local.Position = glm::vec3(parent->WorldToLocal() * glm::vec4(worldPosition, 1.0f));
      Local.Rotation = glm::normalize(glm::inverse(parent->WorldRotation()) * worldRotation);
      Local.Scale = SafeDivide(worldScale, parent->LossyScale());
    } else {
      Local.Position = worldPosition;
      Local.Rotation = worldRotation;
      Local.Scale = worldScale;
    }
  }
  // Comes last, so hooks see the final links, scene and transform. A move between two active
  // parents fires nothing, as the wanted state is unchanged.
  SyncHooksBelow();
}

bool SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (_destroyed) return false;
  // A parent inside this subtree, or the object itself, would close a loop, and every walk up the
  // parents would then never end.
  if (parent != nullptr && (parent->_destroyed || parent->IsChildOf(*this))) return false;
  // Asking for the current parent succeeds without moving the object to the end of its siblings.
  if (parent == Parent()) return true;
  Attach(parent, parent != nullptr ? parent->_scene : _scene, worldPositionStays);
  return true;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->Parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

// Searches the owning list from the front, so the cost grows with the number of siblings. A free
// root has no list and reports 0.
size_t SceneObject::SiblingIndex() const {
  const std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
  if (SceneObject* parent = Parent()) {
    list = &parent->_children;
  } else if (_scene != nullptr) {
    list = &_scene->_roots;
  }
  if (list == nullptr) return 0;
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
  std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
  if (SceneObject* parent = Parent()) {
    list = &parent->_children;
  } else if (_scene != nullptr) {
    list = &_scene->_roots;
  }
  if (list == nullptr) return;
  const size_t from = SiblingIndex();
  // `to` is the final position, counted after the object has been taken out: in A B C D, moving A
  // to 2 leaves B C D and then gives B C A D. Too large an index means last place.
  const size_t to = std::min(index, list->size() - 1);
  // Holds the object across the erase, which might otherwise free it.
  std::shared_ptr<SceneObject> self = (*list)[from];
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
  }
  return nullptr;
}

SceneObject* SceneObject::FindInChildren(std::string_view name, bool includeInactive) const {
  const SceneObject* found = nullptr;
  // Without includeInactive, a start object that is not active in the hierarchy yields null, even
  // if its own name matches.
  Visit(includeInactive, [&](const SceneObject& o) {
    if (o._name == name) found = &o;
    return found == nullptr;
  });
  return const_cast<SceneObject*>(found);
}

// --- Transform

glm::mat4 SceneObject::LocalToWorld() const {
  // Each ancestor multiplies from the left, giving grandparent * parent * local, so a point passes
  // through the nearest transform first.
  glm::mat4 m = Local.Matrix();
  for (const SceneObject* p = Parent(); p != nullptr; p = p->Parent())
    m = p->Local.Matrix() * m;
  return m;
}

glm::mat4 SceneObject::WorldToLocal() const {
  return glm::inverse(LocalToWorld());
}

glm::vec3 SceneObject::WorldPosition() const {
  // Only the last column of LocalToWorld: the same products in the same order as the full
  // matrix product gives it, without the object's own rotation or the other three columns.
  glm::vec4 v(Local.Position, 1.0f);
  for (const SceneObject* p = Parent(); p != nullptr; p = p->Parent()) {
    const glm::mat4 m = p->Local.Matrix();
    // The fourth component stays 1, which is what lets m[3] add the translation: x = 1 under an
    // unrotated parent at x = 5 with scale 2 becomes 2 * 1 + 5 = 7.
    v = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3];
  }
  return glm::vec3(v);
}

void SceneObject::SetWorldPosition(const glm::vec3& position) {
  const SceneObject* parent = Parent();
  Local.Position =
      parent != nullptr ? glm::vec3(parent->WorldToLocal() * glm::vec4(position, 1.0f)) : position;
}

glm::quat SceneObject::WorldRotation() const {
  glm::quat q = Local.Rotation;
  for (const SceneObject* p = Parent(); p != nullptr; p = p->Parent())
    q = p->Local.Rotation * q;
  return q;
}

void SceneObject::SetWorldRotation(const glm::quat& rotation) {
  const SceneObject* parent = Parent();
  // World rotation is parent * local, so the local one is the parent's inverse times the wanted
  // rotation. Normalizing keeps rounding errors from building up over repeated calls.
  Local.Rotation = parent != nullptr
                       ? glm::normalize(glm::inverse(parent->WorldRotation()) * rotation)
                       : rotation;
}

glm::vec3 SceneObject::LossyScale() const {
  glm::vec3 s = Local.Scale;
  for (const SceneObject* p = Parent(); p != nullptr; p = p->Parent())
    s *= p->Local.Scale;
  return s;
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const {
  return WorldRotation() * local;
}

// --- Behaviours

SceneBehaviour& SceneObject::AttachBehaviour(std::shared_ptr<SceneBehaviour> behaviour) {
  // Taken before the shared pointer is moved into the list, after which `behaviour` is empty. The
  // argument must not be null.
  SceneBehaviour& result = *behaviour;
  behaviour->_object = weak_from_this();
  behaviour->_objectPointer = this;
  behaviour->_enabled = false;
  _behaviours.push_back(std::move(behaviour));
  ++_behavioursStamp;
  // On an inactive object nothing is called now; SyncHooksBelow delivers OnEnable once the object
  // becomes active.
  if (ShouldBeEnabled(result)) {
    result._enabled = true;
    result.OnEnable();
  }
  return result;
}

bool SceneObject::RemoveBehaviour(SceneBehaviour& behaviour) {
  auto it =
      std::find_if(_behaviours.begin(), _behaviours.end(),
                   [&](const std::shared_ptr<SceneBehaviour>& b) { return b.get() == &behaviour; });
  if (it == _behaviours.end()) return false;
  // The list may hold the last reference, so this one keeps the behaviour alive through its own
  // hooks. It leaves the list before they run, so a hook that looks it up or removes it again no
  // longer finds it.
  std::shared_ptr<SceneBehaviour> keep = *it;
  _behaviours.erase(it);
  ++_behavioursStamp;
  if (keep->_enabled) {
    keep->_enabled = false;
    keep->OnDisable();
  }
  keep->OnDestroy();
  keep->_object.reset();
  keep->_objectPointer = nullptr;
  return true;
}

// --- Lifetime

void SceneObject::Destroy() {
  if (_destroyed) return;
  // Detach may drop the last owner; this reference keeps the object, and through its children the
  // subtree behind the raw pointers below, until the end.
  std::shared_ptr<SceneObject> self = shared_from_this();
  Detach();
  // Everything below is marked first, so hooks already see the whole subtree
  // as gone and cannot move parts of it to safety half way.
  std::vector<SceneObject*> subtree;
  Visit(true, [&](const SceneObject& o) {
    subtree.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  for (SceneObject* o : subtree)
    o->_destroyed = true;
  for (SceneObject* o : subtree) {
    // A copy, since a hook that attaches or removes behaviours changes the object's own list.
    std::vector<std::shared_ptr<SceneBehaviour>> behaviours = o->_behaviours;
    for (const auto& b : behaviours) {
      if (b->_enabled) {
        b->_enabled = false;
        b->OnDisable();
      }
      b->OnDestroy();
    }
  }
  // Children before parents, so no object is freed while still listed.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    // Links are taken apart only after every hook in the subtree has run, so a hook can still
    // reach its object, parent and children.
    SceneObject* o = *it;
    for (auto& b : o->_behaviours) {
      b->_object.reset();
      b->_objectPointer = nullptr;
    }
    o->_behaviours.clear();
    ++o->_behavioursStamp;
    for (auto& child : o->_children)
      child->SetParentLink(nullptr);
    o->_children.clear();
    o->_scene = nullptr;
  }
}

// Builds the copy by linking nodes directly rather than through Attach, so no hook fires and no
// scene is set while the tree and the map are incomplete. New behaviours are gathered in `copies`
// for Clone to finish.
std::shared_ptr<SceneObject> SceneObject::CopyTree(
    CloneMap& map, std::vector<std::shared_ptr<SceneBehaviour>>& copies) const {
  auto copy = Create(_name);
  copy->_activeSelf = _activeSelf;
  copy->_transient = _transient;
  copy->Local = Local;
  copy->Layout = Layout;
  copy->Collider = Collider;
  copy->Shapes = Shapes;
  map._objects[this] = copy.get();
  for (const auto& b : _behaviours) {
    std::shared_ptr<SceneBehaviour> c = b->Clone();
    if (c == nullptr) continue;
    c->_object = copy;
    c->_objectPointer = copy.get();
    c->_enabled = false;
    map._behaviours[b.get()] = c.get();
    copy->_behaviours.push_back(c);
    copies.push_back(std::move(c));
  }
  for (const auto& child : _children) {
    auto childCopy = child->CopyTree(map, copies);
    childCopy->SetParentLink(copy.get());
    copy->_children.push_back(std::move(childCopy));
  }
  return copy;
}

std::shared_ptr<SceneObject> SceneObject::Clone(SceneObject* parent) const {
  if (_destroyed || (parent != nullptr && parent->_destroyed)) return nullptr;
  CloneMap map;
  std::vector<std::shared_ptr<SceneBehaviour>> copies;
  std::shared_ptr<SceneObject> copy = CopyTree(map, copies);
  // Needs the complete map: a behaviour on the first child may refer to one on the last, which has
  // no copy until CopyTree returns.
  for (const auto& c : copies)
    c->OnCloned(map);
  if (parent != nullptr) {
    // Sets the scene and runs the hooks, with local values kept. The copying is over by now, so
    // `parent` may even lie inside the tree being copied without the copy containing itself.
    copy->Attach(parent, parent->_scene, false);
  } else {
    copy->SyncHooksBelow();
  }
  return copy;
}

}  // namespace bulwark
