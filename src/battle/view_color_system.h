// Slowed fighters are tinted blue while the slow lasts.
#pragma once

#include <glm/vec4.hpp>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class ViewColorSystem : public ISystem {
 public:
  static constexpr glm::vec4 BlueColor{0.4f, 0.415f, 1.0f, 1.0f};
  static constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

  explicit ViewColorSystem(World& world);

  // Every fighter with a view and a target: blue while Slowed, white otherwise. The view touches
  // its shapes only when the colour changes.
  void Run() override;

 private:
  World& _world;
  Filter& _fighters;
};

}  // namespace bulwark
