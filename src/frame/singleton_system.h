// Finds or makes the singleton entity once the save has been read.
#pragma once

#include "frame/game.h"
#include "platform/ecs/systems.h"

namespace bulwark {

class SingletonSystem : public ISystem {
 public:
  SingletonSystem(Game& game, World& world);
  void Init() override;

 private:
  Game& _game;
  World& _world;
  Filter& _singletons;
};

}  // namespace bulwark
