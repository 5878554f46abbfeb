// The muzzle of a shooter's view: where its bullets appear and how late the flash follows.
#pragma once

#include <memory>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

class Weapon : public ClonableBehaviour<Weapon> {
 public:
  // Where bullets appear; the weapon's own object when unset or gone.
  std::weak_ptr<SceneObject> Origin;
  // Where alternative-fire bullets appear; optional.
  std::weak_ptr<SceneObject> AbilityOrigin;
  // Seconds between the shot and the muzzle flash.
  float Delay = 0.0f;
  // The muzzle flash, shown for FlashSeconds at each shot and hidden otherwise; optional.
  std::weak_ptr<SceneObject> Flash;
  static constexpr float FlashSeconds = 0.06f;

  // A shot leaves: the gun's shot sound now (when a GunAudioComponent sits on the weapon's
  // object), the flash Delay seconds later (without a scheduler it shows and hides at once).
  void Shot(Scheduler* scheduler);
  int Shots() const { return _shots; }
  // The gun's sounds, on the weapon's own object; null for a silent weapon.
  class GunAudioComponent* Audio() const;

  // The world position bullets start from.
  glm::vec3 OriginPosition() const;
  // The alternative-fire origin, else the main one.
  glm::vec3 AbilityOriginPosition() const;

  // An instance points at its own muzzle, not the template's.
  void OnCloned(const CloneMap& map) override;

 private:
  // The last answer of Audio(), good while the object and its list of behaviours are the same.
  // A copy starts without one: it sits on another object.
  struct AudioLookup {
    const SceneObject* Object = nullptr;
    uint64_t Stamp = 0;
    class GunAudioComponent* Found = nullptr;
    AudioLookup() = default;
    AudioLookup(const AudioLookup&) {}
    AudioLookup& operator=(const AudioLookup&) {
      Object = nullptr;
      return *this;
    }
  };
  int _shots = 0;
  mutable AudioLookup _audio;
};

struct WeaponViewComponent {
  class Weapon* Weapon = nullptr;
};

}  // namespace bulwark
