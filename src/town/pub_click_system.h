// A tapped pub opens the pub window.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class PubClickSystem : public ISystem {
 public:
  // Without a GUI the taps are dropped.
  PubClickSystem(World& world, IGui* gui);
  void Run() override;

 private:
  IGui* _gui;
  Filter& _clicks;
};

}  // namespace bulwark
