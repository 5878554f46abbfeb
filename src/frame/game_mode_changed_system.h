// Carries out mode changes in the idle group: main screen, battle group,
// camera, which colliders take taps, and the buff rebuild of a new battle.
#pragma once

#include "frame/game.h"
#include "platform/ecs/systems.h"

namespace bulwark {

class GameModeChangedSystem : public ISystem {
 public:
  GameModeChangedSystem(Game& game, World& world);
  void Init() override;
  void Run() override;

 private:
  void SetColliders(GameActiveMode mode);

  Game& _game;
  World& _world;
  Filter& _events;
  Filter& _towerViews;
  Filter& _slotViews;
};

}  // namespace bulwark
