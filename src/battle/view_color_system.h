// Slowed fighters are tinted blue while the slow lasts.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"

namespace bulwark {

class PrefabView;
class Scene;

class ViewColorSystem : public ISystem {
 public:
  static constexpr glm::vec4 BlueColor{0.4f, 0.415f, 1.0f, 1.0f};
  static constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
  // A hit flashes the fighter this much brighter for a few steps; then its colour comes back
  // (blue while still slowed).
  static constexpr glm::vec4 FlashColor{1.9f, 1.9f, 1.9f, 1.0f};
  static constexpr int FlashSteps = 6;

  // Tints only while `shown` has been drawn (null: always): the first pass after it is drawn
  // gives every fighter its colour.
  explicit ViewColorSystem(World& world, const Scene* shown = nullptr);

  // Every fighter with a view and a target: flashing for FlashSteps after its health changed,
  // else blue while Slowed, white otherwise. The view touches
  // its shapes only when the colour changes, and a fighter whose view already has the colour
  // from an earlier pass is not even looked at (views are tinted here alone).
  void Run() override;

 private:
  // The colour last given to a fighter's view, by entity index.
  struct Tint {
    PrefabView* View = nullptr;
    uint32_t Generation = 0;
    bool Blue = false;
    // Steps of flash left.
    int Flash = 0;
  };

  World& _world;
  const Scene* _shown;
  Filter& _fighters;
  std::vector<Tint> _tints;
};

}  // namespace bulwark
