// Notices colliders that begin touching, once per contact, the way a 2D
// physics engine reports a collision enter.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/collider_index.h"

namespace bulwark {

// Implemented by behaviours that want to hear when their object's collider
// starts touching another one.
class ICollisionListener {
 public:
  virtual ~ICollisionListener() = default;
  virtual void OnCollisionEnter(SceneObject& other) = 0;
};

// Each Update compares the pairs touching in a fresh snapshot with those of
// the previous Update. A pair that touches now and did not before is a new
// contact: it is returned and told to the ICollisionListener behaviours of
// both objects (the one earlier in scene order first). A pair must part
// before it can be reported again. Pairs are named by instance ids, so a
// destroyed object's pairs simply disappear.
class ContactTracker {
 public:
  // Weak, as listeners told before the caller looks may destroy either.
  struct Contact {
    std::weak_ptr<SceneObject> A;  // earlier in scene order
    std::weak_ptr<SceneObject> B;
  };

  // The new contacts, in scene order of A, then of B. Listeners may change
  // the scene; a contact whose object is gone by its turn is not told.
  std::vector<Contact> Update(const ColliderIndex& index);
  // Forgets every contact (the next Update reports all touching pairs).
  void Clear() { _touching.clear(); }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> _touching;  // sorted
};

}  // namespace bulwark
