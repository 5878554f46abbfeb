// Ends every entity marked for destruction at the end of the step, after
// giving back the views it borrowed.
#pragma once

#include <vector>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class EntityDestroySystem : public ISystem {
 public:
  explicit EntityDestroySystem(World& world);
  void Run() override;

 private:
  // Marked entities holding one kind of view, and how to release that kind.
  struct Release {
    Filter* Marked = nullptr;
    void (EntityDestroySystem::*Rule)(Filter& marked) = nullptr;
  };

  template <class View>
  Release ReleaseOf();
  template <class View>
  void ReleaseViews(Filter& marked);

  World& _world;
  // Run in this order, all before any entity is destroyed.
  const std::vector<Release> _releases;
  Filter& _marked;
};

}  // namespace bulwark
