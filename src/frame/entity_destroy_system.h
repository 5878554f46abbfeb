// Ends every entity marked for destruction at the end of the step, after
// giving back the views it borrowed.
#pragma once

#include <functional>
#include <vector>

#include "frame/components.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class EntityDestroySystem : public ISystem {
 public:
  // Releases the entity's view, then its animation; kinds of view that live above the frame (a
  // unit's health bar) are added with AlsoRelease, in the order they are to be released.
  explicit EntityDestroySystem(World& world);
  void Run() override;

  // One more kind of view, released after those before it: `release` is called for every marked
  // entity that holds a `View`, while the entity still exists.
  template <class View>
  EntityDestroySystem& AlsoRelease(std::function<void(World&, Entity)> release) {
    _releases.push_back(Release{&_world.GetFilter(Include<View, IsDestroyEntityRequest>{}),
                                std::move(release)});
    return *this;
  }

 private:
  // Marked entities holding one kind of view, and how to release that kind.
  struct Release {
    Filter* Marked = nullptr;
    std::function<void(World&, Entity)> Rule;
  };

  template <class View>
  Release ReleaseOf();

  World& _world;
  // Run in this order, all before any entity is destroyed.
  std::vector<Release> _releases;
  Filter& _marked;
};

}  // namespace bulwark
