// Ordered execution of systems and one-frame event cleanup.
#include "platform/ecs/systems.h"

namespace bulwark {

SystemGroup::~SystemGroup() {
  Destroy();
}

SystemGroup& SystemGroup::AddShared(ISystem& system) {
  _systems.push_back(&system);
  return *this;
}

// The hooks loop by index: a hook that adds a system to its own group must
// not invalidate the loop.
void SystemGroup::Init() {
  BW_ASSERT(!_destroyed, "a destroyed group cannot be initialised");
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->PreInit();
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->Init();
  _initialized = true;
}

void SystemGroup::Run() {
  BW_ASSERT(!_destroyed, "a destroyed group cannot run");
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->Run();
  for (ComponentTypeId type : _oneFrame)
    _world.DelAll(type);
}

void SystemGroup::Destroy() {
  if (_destroyed) return;
  _destroyed = true;
  if (_initialized) {
    for (size_t i = 0; i < _systems.size(); ++i)
      _systems[i]->Destroy();
  }
  _systems.clear();
  // Newest first, like members of a class: a system may hold a reference to
  // one built before it.
  while (!_owned.empty())
    _owned.pop_back();
}

}  // namespace bulwark
