// Turns every fighter that is in range to face its target, at most 40 degrees per second.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/time/time.h"

namespace bulwark {

class BattleRotateSystem : public ISystem {
 public:
  // Degrees per second a fighter turns.
  static constexpr float TurnSpeed = 40.0f;

  // `time` gives the step length.
  BattleRotateSystem(World& world, const Time& time);

  void Run() override;

 private:
  // The facing last worked out for an entity (kept by entity index).
  struct Facing {
    uint64_t Generation = 0;  // the entity's generation + 1; 0: none yet
    glm::vec3 Direction{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // LookRotation(direction), worked out again only when the entity's direction has changed.
  const glm::quat& FacingAlong(Entity entity, const glm::vec3& direction);

  World& _world;
  const Time& _time;
  Filter& _aiming;
  std::vector<Facing> _facings;
};

}  // namespace bulwark
