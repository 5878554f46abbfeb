// A tapped hero or turret slot opens the choose-hero window for that slot.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class MetaSlotClickSystem : public ISystem {
 public:
  // Without a GUI the taps are dropped.
  MetaSlotClickSystem(World& world, IGui* gui);

  // The window lists the towers of the slot's kind itself, from the slot it is opened for.
  // Background turret slots open nothing: those turrets are bought from the main screen.
  void Run() override;

 private:
  World& _world;
  IGui* _gui;
  Filter& _clicks;
};

}  // namespace bulwark
