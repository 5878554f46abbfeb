// Opens the pub window for a tap on the pub.
#include "town/pub_click_system.h"

#include "town/pub_components.h"

namespace bulwark {

PubClickSystem::PubClickSystem(World& world, IGui* gui)
    : _gui(gui), _clicks(world.GetFilter(Include<PubClickEvent>{})) {}

void PubClickSystem::Run() {
  // The event is one-frame: the group removes it after its last system.
  if (_clicks.Empty() || _gui == nullptr) return;
  _gui->OpenWindow(WindowKind::PubWindow, WindowPriority::Low, _clicks.First());
}

}  // namespace bulwark
