// Lets every spent bullet linger, hidden, for its blueprint's death time before it goes, so its
// trail and explosion can finish.
#pragma once

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class BulletDestroySystem : public ISystem {
 public:
  // How long a bullet without a blueprint lingers.
  static constexpr float DefaultDeathTime = 1.0f;

  explicit BulletDestroySystem(World& world);

  void Run() override;

 private:
  World& _world;
  Filter& _spent;
};

}  // namespace bulwark
