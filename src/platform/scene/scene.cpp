// Scene roots, lookup by name and depth-first iteration.
#include "platform/scene/scene.h"

namespace bulwark {
namespace {

bool VisitSnapshot(const std::vector<std::shared_ptr<SceneObject>>& level,
                   const std::function<bool(SceneObject&)>& fn, bool includeInactive) {
  // A copy on purpose: `fn` may add or remove objects of this level.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::vector<std::shared_ptr<SceneObject>> snapshot = level;
  for (const auto& o : snapshot) {
    // An earlier call of fn may have destroyed this sibling; the snapshot still holds it, so it
    // has to be skipped here.
    if (o->IsDestroyed()) continue;
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (!fn(*o)) return false;
    if (o->IsDestroyed()) continue;
    // The children are read after fn has run, so those it just added to this object are visited,
    // while new siblings are not. A false from any depth ends the whole walk.
    if (!VisitSnapshot(o->Children(), fn, includeInactive)) return false;
  }
  return true;
}

}  // namespace

Scene::~Scene() {
  Clear();
}

std::shared_ptr<SceneObject> Scene::CreateObject(std::string name, SceneObject* parent) {
  auto object = SceneObject::Create(std::move(name));
  if (parent != nullptr && !parent->IsDestroyed()) {
    // The new object joins the parent's scene, which need not be this one.
    object->Attach(parent, parent->OwnerScene(), false);
  } else {
    object->Attach(nullptr, this, false);
  }
  return object;
}

bool Scene::Add(const std::shared_ptr<SceneObject>& object) {
  if (object == nullptr || object->IsDestroyed()) return false;
  // An object that is already a root here keeps its place in the order instead of moving to the
  // end.
  if (object->OwnerScene() == this && object->Parent() == nullptr) return true;
  object->Attach(nullptr, this, true);
  return true;
}

std::shared_ptr<SceneObject> Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  std::shared_ptr<SceneObject> copy = original.Clone(parent);
  if (copy != nullptr && parent == nullptr) copy->Attach(nullptr, this, false);
  return copy;
}

SceneObject* Scene::FindByName(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  ForEach(
      [&](SceneObject& o) {
        // Returning false at the first match stops the walk, so of several objects with the same
        // name the first in depth-first order wins.
        if (o.Name() == name) found = &o;
        return found == nullptr;
      },
      includeInactive);
  return found;
}

void Scene::ForEach(const std::function<bool(SceneObject&)>& fn, bool includeInactive) const {
  VisitSnapshot(_roots, fn, includeInactive);
}

std::vector<std::shared_ptr<SceneObject>> Scene::Objects(bool includeInactive) const {
  std::vector<std::shared_ptr<SceneObject>> out;
  ForEach(
      [&](SceneObject& o) {
        // The list shares ownership, so its entries stay valid to touch even if they are destroyed
        // later.
        out.push_back(o.shared_from_this());
        return true;
      },
      includeInactive);
  return out;
}

void Scene::Clear() {
  // Destroying a root may create or destroy others in its hooks: repeat
  // until nothing is left.
  while (!_roots.empty()) {
    // Holds its own reference, so the root outlives its removal from the list while Destroy is
    // still running.
    std::shared_ptr<SceneObject> root = _roots.front();
    if (root->IsDestroyed()) {
      // A root already destroyed but still listed is taken out by hand; otherwise the loop would
      // meet it at the front forever.
      _roots.erase(_roots.begin());
      continue;
    }
    root->Destroy();
  }
}

}  // namespace bulwark
