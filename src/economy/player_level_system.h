// Turns experience into player levels: a level, a panel and a talent point per requirement met.
#pragma once

#include <functional>

#include "economy/resource_system.h"
#include "frame/experience_balance.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class PlayerLevelSystem : public ISystem {
 public:
  static constexpr float LevelUpPanelSeconds = 3.0f;

  // `singleton` yields the singleton entity when asked (it is found only while the idle group
  // initialises); `gui` may be null, and then no panel is shown.
  PlayerLevelSystem(World& world, std::function<Entity()> singleton,
                    const ExperienceBalance& balance, ResourceSystem& resources, IGui* gui);

  // A new game starts at level 1 with the requirement of level 1; a loaded one keeps its own.
  void Init() override;
  void Run() override;

 private:
  World& _world;
  std::function<Entity()> _singleton;
  const ExperienceBalance& _balance;
  ResourceSystem& _resources;
  IGui* _gui;
  Filter& _changed;
};

}  // namespace bulwark
