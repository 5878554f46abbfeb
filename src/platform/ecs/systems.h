// Systems and the groups that run them in a fixed order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ecs/world.h"

namespace bulwark {

// A system: optional hooks, run by its group. Shared objects (the world,
// services, configuration) are passed to its constructor.
class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual void PreInit() {}
  virtual void Init() {}
  virtual void Run() {}
  virtual void Destroy() {}
};

// Runs its systems in the order they were added. After the last Run it
// removes every component of its one-frame event types, in the order they
// were declared. The group owns the systems it built; shared systems are held
// by reference and survive the group.
class SystemGroup {
 public:
  SystemGroup(World& world, std::string name) : _world(world), _name(std::move(name)) {}
  ~SystemGroup();
  SystemGroup(const SystemGroup&) = delete;
  SystemGroup& operator=(const SystemGroup&) = delete;

  // Builds a system owned by the group.
  template <class S, class... Args>
  S& Add(Args&&... args) {
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *system;
    _systems.push_back(&ref);
    _owned.push_back(std::move(system));
    return ref;
  }
  // Adds a shared system that the group does not own.
  SystemGroup& AddShared(ISystem& system);

  template <class T>
  SystemGroup& OneFrame() {
    _oneFrame.push_back(TypeIdOf<T>());
    return *this;
  }

  // PreInit of every system, then Init of every system, in order.
  void Init();
  void Run();
  // Destroy hooks in order (only if initialised); owned systems are then
  // released, newest first. Idempotent.
  void Destroy();

  World& GetWorld() { return _world; }
  const std::string& Name() const { return _name; }
  const std::vector<ISystem*>& Systems() const { return _systems; }
  bool IsInitialized() const { return _initialized; }
  bool IsDestroyed() const { return _destroyed; }

 private:
  World& _world;
  std::string _name;
  std::vector<ISystem*> _systems;
  std::vector<std::unique_ptr<ISystem>> _owned;
  std::vector<ComponentTypeId> _oneFrame;
  bool _initialized = false;
  bool _destroyed = false;
};

}  // namespace bulwark
