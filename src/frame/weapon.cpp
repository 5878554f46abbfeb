// Muzzle positions of a shooter's view.
#include "frame/weapon.h"

#include "frame/gun_audio_component.h"

namespace bulwark {
namespace {

// An expired reference comes back empty, since there is no original left to look up in the clone
// map.
std::weak_ptr<SceneObject> Remap(const CloneMap& map, const std::weak_ptr<SceneObject>& ref) {
  std::shared_ptr<SceneObject> original = ref.lock();
  if (original == nullptr) return {};
  SceneObject* copy = map.MapObject(original.get());
  // A reference outside the copied tree keeps pointing where it did.
  return copy != nullptr ? copy->weak_from_this() : ref;
}

}  // namespace

// Holding a live pointer is not enough: an object can be marked destroyed while something still
// owns it, so both are checked before falling back to the weapon's own object, then to the world
// origin.
glm::vec3 Weapon::OriginPosition() const {
  std::shared_ptr<SceneObject> origin = Origin.lock();
  if (origin != nullptr && !origin->IsDestroyed()) return origin->WorldPosition();
  SceneObject* object = Object();
  return object != nullptr ? object->WorldPosition() : glm::vec3(0.0f);
}

glm::vec3 Weapon::AbilityOriginPosition() const {
  std::shared_ptr<SceneObject> origin = AbilityOrigin.lock();
  if (origin != nullptr && !origin->IsDestroyed()) return origin->WorldPosition();
  return OriginPosition();
}

void Weapon::OnCloned(const CloneMap& map) {
  Origin = Remap(map, Origin);
  AbilityOrigin = Remap(map, AbilityOrigin);
  // Remapping has to come first; otherwise the switch-off below would hit the template's flash
  // instead of the copy's.
  Flash = Remap(map, Flash);
  // The flash shows only at a shot.
  if (std::shared_ptr<SceneObject> flash = Flash.lock()) flash->SetActive(false);
}

GunAudioComponent* Weapon::Audio() const {
  SceneObject* object = Object();
  if (object == nullptr) return nullptr;
  // A null result is cached too, so a silent weapon searches again only when its object or that
  // object's behaviour stamp changes.
  if (_audio.Object != object || _audio.Stamp != object->BehavioursStamp()) {
    _audio.Object = object;
    _audio.Stamp = object->BehavioursStamp();
    _audio.Found = object->GetBehaviour<GunAudioComponent>();
  }
  return _audio.Found;
}

void Weapon::Shot(Scheduler* scheduler) {
  ++_shots;
  if (GunAudioComponent* audio = Audio()) audio->PlayShoot();
  std::shared_ptr<SceneObject> flash = Flash.lock();
  if (flash == nullptr) return;
  // The callbacks hold the flash weakly, so a pending one neither keeps it alive nor touches it
  // once destroyed. With Delay 0.1, it shows at 0.1 s and hides at about 0.16 s.
  std::weak_ptr<SceneObject> ref = flash;
  auto show = [ref, scheduler] {
    std::shared_ptr<SceneObject> shown = ref.lock();
    if (shown == nullptr || shown->IsDestroyed()) return;
    shown->SetActive(true);
    auto hide = [ref] {
      std::shared_ptr<SceneObject> hidden = ref.lock();
      if (hidden != nullptr && !hidden->IsDestroyed()) hidden->SetActive(false);
    };
    if (scheduler != nullptr) {
      scheduler->After(FlashSeconds, hide);
    } else {
      hide();
    }
  };
  if (scheduler != nullptr && Delay > 0.0f) {
    scheduler->After(Delay, show);
  } else {
    show();
  }
}

}  // namespace bulwark
