// Ordered execution of systems and one-frame event cleanup.
#include "platform/ecs/systems.h"

namespace bulwark {

SystemGroup::~SystemGroup() { Destroy(); }

SystemGroup& SystemGroup::AddShared(ISystem& system) {
  _systems.push_back(&system);
  return *this;
}

void SystemGroup::Init() {
  BW_ASSERT(!_destroyed, "a destroyed group cannot be initialised");
  for (ISystem* s : _systems) s->PreInit();
  for (ISystem* s : _systems) s->Init();
  _initialized = true;
}

void SystemGroup::Run() {
  BW_ASSERT(!_destroyed, "a destroyed group cannot run");
  for (ISystem* s : _systems) s->Run();
  for (ComponentTypeId type : _oneFrame) _world.DelAll(type);
}

void SystemGroup::Destroy() {
  if (_destroyed) return;
  _destroyed = true;
  if (_initialized) {
    for (ISystem* s : _systems) s->Destroy();
  }
  _systems.clear();
  _owned.clear();
}

}  // namespace bulwark
