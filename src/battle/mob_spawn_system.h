// Turns spawn requests, from waves and from summons, into units: the level's health scaling,
// the boss rules and the stat overrides a request carries.
#pragma once

#include <cstdint>

#include "frame/game_configuration.h"
#include "frame/scene_data.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "platform/random/random.h"

namespace bulwark {

class MobSpawnSystem : public ISystem {
 public:
  // `random` is the game's generator (it picks the units' looks). The configuration's spawn
  // effect is looked up in the scene's view library.
  MobSpawnSystem(World& world, const GameConfiguration& configuration, const SceneData& scene,
                 Random& random);

  // Every request, in filter order.
  void Run() override;
  // The unit of one request entity, placed where the request says; the request's companions
  // (ReplaceDamageStats, ReplaceHealthStats, DamageOverTime) are taken off it. The null entity
  // for a request without a blueprint.
  Entity CreateMob(Entity request);

  // A boss from this wave on gets the boss health and damage for the wave instead of its own.
  static int32_t GetBossDamage(int32_t wave);

 private:
  // The singleton's wave number, 1 when there is none.
  int32_t CurrentWaveNumber();

  World& _world;
  const SceneData& _scene;
  // The effect shown where a player unit appears; none = no effect.
  const SceneObject* _spawnParticles = nullptr;
  Random& _random;
  Filter& _requests;
  Filter& _singletons;
};

}  // namespace bulwark
