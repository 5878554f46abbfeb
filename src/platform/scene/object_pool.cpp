// Taking template instances from the pool and returning them to it.
#include "platform/scene/object_pool.h"

#include "platform/log/log.h"

namespace bulwark {
namespace {

// An item still exists when its marker does and its object is not destroyed.
std::shared_ptr<PoolMarker> LiveMarker(const std::weak_ptr<PoolMarker>& ref) {
  std::shared_ptr<PoolMarker> marker = ref.lock();
  if (marker == nullptr || !marker->IsAlive()) return nullptr;
  return marker;
}

}  // namespace

ObjectPool::ObjectPool(Scene& scene) : _scene(scene) {}

SceneObject* ObjectPool::Holder() const {
  std::shared_ptr<SceneObject> holder = _holder.lock();
  // The pool holds only a weak reference, since the scene's root list owns the holder. A holder
  // destroyed along with the scene's other roots therefore reads as null here, and EnsureHolder
  // makes a new one.
  return holder != nullptr && !holder->IsDestroyed() ? holder.get() : nullptr;
}

SceneObject& ObjectPool::EnsureHolder() {
  if (SceneObject* holder = Holder()) return *holder;
  std::shared_ptr<SceneObject> holder = _scene.CreateObject(kHolderName);
  holder->SetTransient(true);
  _holder = holder;
  return *holder;
}

size_t ObjectPool::WaitingCount(const SceneObject& templateObject) const {
  auto it = _pools.find(templateObject.InstanceId());
  // Looks up with find, because operator[] would add an empty stack for a template that was merely
  // asked about.
  return it == _pools.end() ? 0 : it->second.size();
}

std::shared_ptr<SceneObject> ObjectPool::GetInstance(const SceneObject& templateObject,
                                                     SceneObject* parent) {
  if (templateObject.IsDestroyed()) {
    Log::Engine().error("Pool: template '{}' is destroyed", templateObject.Name());
    return nullptr;
  }
  if (parent != nullptr && parent->IsDestroyed()) {
    Log::Engine().error("Pool: parent of an instance of '{}' is destroyed", templateObject.Name());
    return nullptr;
  }
  const uint64_t key = templateObject.InstanceId();
  std::vector<std::weak_ptr<PoolMarker>>& stack = _pools[key];
  while (!stack.empty()) {
    std::shared_ptr<PoolMarker> marker = LiveMarker(stack.back());
    // Popped before the check, so a dead entry is dropped once and the search goes on. With A
    // below a destroyed B, B is discarded and A is handed out; the last item recycled is the first
    // reused.
    stack.pop_back();
    if (marker == nullptr) continue;
    std::shared_ptr<SceneObject> item = marker->ObjectRef();
    // An item that must become a root but belongs to another scene, or to none, goes through
    // Scene::Add, which attaches it to this scene.
    if (parent != nullptr || item->OwnerScene() == &_scene) {
      item->SetParent(parent, false);
    } else {
      _scene.Add(item);
    }
    if (item->Layout && templateObject.Layout) {
      RectLayout& rect = *item->Layout;
      const RectLayout& from = *templateObject.Layout;
      rect.AnchorMin = from.AnchorMin;
      rect.AnchorMax = from.AnchorMax;
      rect.Pivot = from.Pivot;
      rect.AnchoredPosition = from.AnchoredPosition;
      rect.Size = from.Size;
    } else {
      item->Local.Position = templateObject.Local.Position;
    }
    item->Local.Rotation = templateObject.Local.Rotation;
    item->Local.Scale = templateObject.Local.Scale;
    // Placement and mark are both set before activation, so an OnEnable hook sees the item in its
    // final state and may even recycle it at once.
    marker->IsActive = true;
    item->SetActive(true);
    return item;
  }

  // PoolMarker::Clone returns null, so a template that carries a marker does not pass it on and
  // the copy gets just the one added below.
  std::shared_ptr<SceneObject> item = _scene.Instantiate(templateObject, parent);
  if (item == nullptr) return nullptr;
  auto& marker = item->AddBehaviour<PoolMarker>();
  marker.Id = key;
  marker.IsActive = true;
  marker.HasOwnRect = item->Layout.has_value();
  // Collected once, here. A handler added to the object later is not in the list and is not told
  // about a recycle.
  for (IPoolRecycleHandler* handler : item->GetBehavioursInChildren<IPoolRecycleHandler>(true)) {
    marker.RecycleHandlers.push_back(WeakRef(handler));
  }
  item->SetTransient(true);
  item->SetActive(true);
  return item;
}

void ObjectPool::RecycleInstance(PoolMarker& marker) {
  // Makes a second recycle harmless: without it the item would be stacked twice and handed to two
  // callers.
  if (!marker.IsActive) return;
  // A marker whose object is gone has nothing left to keep.
  std::shared_ptr<SceneObject> item = marker.ObjectRef();
  if (item == nullptr || item->IsDestroyed()) return;
  // Cleared before the handlers run, so a handler that recycles the same item stops at the check
  // above instead of recursing.
  marker.IsActive = false;
  // Iterates over a copy because a handler may change the marker's list.
  const std::vector<std::weak_ptr<IPoolRecycleHandler>> handlers = marker.RecycleHandlers;
  for (const auto& ref : handlers) {
    if (std::shared_ptr<IPoolRecycleHandler> handler = ref.lock()) handler->OnPoolRecycled();
  }
  // A handler may have destroyed the item; a destroyed item is not kept.
  if (item->IsDestroyed()) return;
  item->SetActive(false);
  item->SetParent(&EnsureHolder(), false);
  // Stacked last, so a hook that takes an instance during the steps above cannot receive this
  // half-parked item.
  _pools[marker.Id].push_back(WeakRef(&marker));
}

void ObjectPool::RecycleInstance(SceneObject* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  std::shared_ptr<SceneObject> keep = object->shared_from_this();
  // Weak references are gathered first, as the handlers run for one marker may destroy the objects
  // of others.
  std::vector<std::weak_ptr<PoolMarker>> markers;
  for (PoolMarker* marker : object->GetBehavioursInChildren<PoolMarker>(true)) {
    markers.push_back(WeakRef(marker));
  }
  for (const auto& ref : markers) {
    if (std::shared_ptr<PoolMarker> marker = ref.lock()) RecycleInstance(*marker);
  }
  // Checked after the loop: handed-out items below have moved under the holder by now and are not
  // destroyed with an unpooled parent.
  if (object->GetBehaviour<PoolMarker>() == nullptr) object->Destroy();
}

void ObjectPool::RecycleInstance(const std::weak_ptr<SceneObject>& object) {
  std::shared_ptr<SceneObject> locked = object.lock();
  RecycleInstance(locked.get());
}

void ObjectPool::RecycleInstance(SceneBehaviour* behaviour) {
  if (behaviour == nullptr || !behaviour->IsAlive()) return;
  RecycleInstance(behaviour->Object());
}

void ReleaseToPoolOrHide(ObjectPool* pool, SceneObject& object, IPoolRecycleHandler& handler) {
  PoolMarker* marker = object.GetBehaviour<PoolMarker>();
  // A marker that is already recycled takes the path below, which resets and hides the object
  // without stacking it again. In this branch `handler` is not called directly; RecycleInstance
  // tells the handlers listed in the marker.
  if (pool != nullptr && marker != nullptr && marker->IsActive) {
    pool->RecycleInstance(*marker);
    return;
  }
  handler.OnPoolRecycled();
  object.SetActive(false);
}

}  // namespace bulwark
