// New-contact detection over the collider snapshot and listener delivery.
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <memory>

namespace bulwark {
namespace {

// Turns the pairs touching now into enter events by looking each up in the sorted id pairs kept
// from the last call. Update stores the new pairs first, then has Tell notify each side while
// holding both objects alive.
void Tell(const std::weak_ptr<SceneObject>& self, const std::weak_ptr<SceneObject>& other) {
  std::shared_ptr<SceneObject> a = self.lock();
  std::shared_ptr<SceneObject> b = other.lock();
  if (a == nullptr || b == nullptr || a->IsDestroyed() || b->IsDestroyed()) return;
  // A snapshot: listeners may add or remove behaviours.
  const std::vector<std::shared_ptr<SceneBehaviour>> behaviours = a->Behaviours();
  for (const auto& behaviour : behaviours) {
    auto* listener = dynamic_cast<ICollisionListener*>(behaviour.get());
    // Checked per turn, since an earlier listener may have removed a behaviour the copy still
    // lists.
    if (listener == nullptr || !behaviour->IsAlive() || behaviour->Object() != a.get()) continue;
    if (b->IsDestroyed()) return;
    listener->OnCollisionEnter(*b);
  }
}

}  // namespace

std::vector<ContactTracker::Contact> ContactTracker::Update(const ColliderIndex& index) {
  std::vector<std::pair<uint64_t, uint64_t>> now;
  std::vector<std::pair<uint32_t, uint32_t>> fresh;
  for (const auto& [i, j] : index.TouchingPairs()) {
    uint64_t a = index.InstanceIdAt(i);
    uint64_t b = index.InstanceIdAt(j);
    // Smaller id first, so ids 9 and 4 give (4, 9) even if scene order swaps.
    const std::pair<uint64_t, uint64_t> key = a < b ? std::pair{a, b} : std::pair{b, a};
    now.push_back(key);
    if (!std::binary_search(_touching.begin(), _touching.end(), key)) fresh.emplace_back(i, j);
  }
  // Pairs arrive in snapshot order, not id order; the next call's binary search needs them sorted.
  std::sort(now.begin(), now.end());
  _touching = std::move(now);

  std::vector<Contact> contacts;
  contacts.reserve(fresh.size());
  // References are all taken before any listener runs and can change the scene.
  for (const auto& [i, j] : fresh)
    contacts.push_back({index.ObjectAt(i)->weak_from_this(), index.ObjectAt(j)->weak_from_this()});
  for (const Contact& c : contacts) {
    Tell(c.A, c.B);
    Tell(c.B, c.A);
  }
  return contacts;
}

}  // namespace bulwark
