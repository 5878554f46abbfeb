// Hiding and showing a bullet's body and trail.
#include "frame/bullet_view.h"

namespace bulwark {
namespace {

// The reference is weak, so one that was never set, or whose object is gone, locks to null and is
// skipped, as is an object that exists but is already destroyed.
void SetShown(const std::weak_ptr<SceneObject>& ref, bool shown) {
  std::shared_ptr<SceneObject> object = ref.lock();
  if (object != nullptr && !object->IsDestroyed()) object->SetActive(shown);
}

std::weak_ptr<SceneObject> Remap(const CloneMap& map, const std::weak_ptr<SceneObject>& ref) {
  std::shared_ptr<SceneObject> original = ref.lock();
  if (original == nullptr) return {};
  SceneObject* copy = map.MapObject(original.get());
  // An object without a copy in the map keeps its old reference instead of being cleared.
  return copy != nullptr ? copy->weak_from_this() : ref;
}

}  // namespace

void BulletView::Destroy() {
  _spent = true;
  SetShown(BulletObject, false);
  SetShown(Trail, false);
}

void BulletView::OnEnable() {
  _spent = false;
  SetShown(BulletObject, true);
  SetShown(Trail, true);
}

void BulletView::OnCloned(const CloneMap& map) {
  BulletObject = Remap(map, BulletObject);
  Trail = Remap(map, Trail);
}

}  // namespace bulwark
