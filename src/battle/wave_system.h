// Plays the level: turns its wave description into wave-group entities with countdowns and, each
// time a group's countdown has run out, asks for one more mob.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "battle/wave_description.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/scene_data.h"
#include "frame/singleton_components.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

class WaveSystem : public ISystem {
 public:
  // `gui` may be null (no notices). `random` is the game's generator.
  WaveSystem(World& world, const GameConfiguration& configuration, const GameContext& context,
             const SceneData& scene, IGui* gui, Random& random);

  // Picks the level from the singleton's Wave (one back in a replay), shows its notice and
  // starts its groups.
  void Init() override;
  // One spawn request for every group whose countdown has run out.
  void Run() override;
  // Hides the wave panel and marks every group for destruction.
  void Destroy() override;

  // The description of the 0-based level: hand-made while there is one (a negative index gives
  // the first), generated after them.
  WaveDescription GetWaveForLevel(int32_t waveIndex) const;
  // One entity per group, each waiting until the previous group's planned last spawn plus its own
  // delay; then the wave panel with the total time.
  void StartLevelWaves(const WaveDescription& description, int32_t waveLevel);
  glm::vec3 GetPointInsideCollider(const SceneObject& box);

  // The singleton's Wave as it was when the battle began; a win raises the singleton's during
  // the battle, while the health of this battle's mobs keeps following this one.
  const Wave& CurrentWave() const { return _currentWave; }

 private:
  World& _world;
  const GameConfiguration& _configuration;
  const GameContext& _context;
  const SceneData& _scene;
  IGui* _gui;
  Random& _random;
  // Groups ready to spawn: neither waiting nor completed.
  Filter& _readyGroups;
  Filter& _allGroups;
  Filter& _singletons;
  Wave _currentWave;
};

}  // namespace bulwark
