// Opening the choose-hero window from a slot tap.
#include "town/meta_slot_click_system.h"

#include "town/town_components.h"

namespace bulwark {

MetaSlotClickSystem::MetaSlotClickSystem(World& world, IGui* gui)
    : _world(world),
      _gui(gui),
      _clicks(world.GetFilter(Include<TowerSlotComponent, TowerSlotClickEvent>{})) {}

void MetaSlotClickSystem::Run() {
  // The event is one-frame: the group removes it after its last system.
  if (_gui == nullptr) return;
  for (Entity slot : _clicks) {
    if (_world.Has<HeroTag>(slot) || _world.Has<TurretTag>(slot)) {
      _gui->OpenWindow(WindowKind::ChooseHeroWindow, WindowPriority::Low, slot);
    }
  }
}

}  // namespace bulwark
