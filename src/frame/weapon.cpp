// Muzzle positions of a shooter's view.
#include "frame/weapon.h"

namespace bulwark {
namespace {

std::weak_ptr<SceneObject> Remap(const CloneMap& map, const std::weak_ptr<SceneObject>& ref) {
  std::shared_ptr<SceneObject> original = ref.lock();
  // An unset or expired reference comes out empty; there is nothing to look up in the map.
  if (original == nullptr) return {};
  SceneObject* copy = map.MapObject(original.get());
  // A reference outside the copied tree keeps pointing where it did.
  return copy != nullptr ? copy->weak_from_this() : ref;
}

}  // namespace

glm::vec3 Weapon::OriginPosition() const {
  std::shared_ptr<SceneObject> origin = Origin.lock();
  // Locking alone is not enough: an object already destroyed in the scene can still be held by a
  // shared pointer, hence the second test.
  if (origin != nullptr && !origin->IsDestroyed()) return origin->WorldPosition();
  SceneObject* object = Object();
  return object != nullptr ? object->WorldPosition() : glm::vec3(0.0f);
}

glm::vec3 Weapon::AbilityOriginPosition() const {
  std::shared_ptr<SceneObject> origin = AbilityOrigin.lock();
  if (origin != nullptr && !origin->IsDestroyed()) return origin->WorldPosition();
  // From here the order is Origin, then the weapon's own object, then the zero vector.
  return OriginPosition();
}

void Weapon::OnCloned(const CloneMap& map) {
  // Until this runs, the copied references still name the template's objects.
  Origin = Remap(map, Origin);
  AbilityOrigin = Remap(map, AbilityOrigin);
}

}  // namespace bulwark
