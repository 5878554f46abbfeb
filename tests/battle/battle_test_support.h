// A battlefield for the battle tests: a world, a scene with the wall and the two spawn volumes,
// the pool, the game's generator and recording GUI and sound.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/unit_blueprint.h"
#include "battle/wave_description.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "frame/singleton_components.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "ui/ports/gui_port.h"

namespace bulwark::battle_test {

// A unit whose numbers are easy to follow by hand.
inline UnitBlueprint::Fields MobFields(int32_t hp = 30, float speed = 2.0f, float damage = 5.0f,
                                       float cooldown = 1.0f, float range = 2.0f) {
  // With the defaults, 30 health equals six hits of 5 damage, one a second. Fields not set here
  // keep the defaults of UnitBlueprint::Fields.
  UnitBlueprint::Fields fields;
  fields.Movement = MovementComponent{speed, 1.0f};
  fields.HealthBase.Value = hp;
  fields.AttackStats.AttackCooldown = cooldown;
  fields.AttackStats.Damage = damage;
  fields.AttackStats.Range = range;
  fields.AttackStats.ShotsPerPeriod = 1;
  fields.Experience = 2;
  fields.Reward = 10;
  return fields;
}

inline WaveComponent Group(const UnitBlueprint* mob, float amount, float interval, float delay) {
  // Filled by position, so the arguments must keep the order of the members of WaveComponent.
  return WaveComponent{mob, amount, interval, delay};
}

inline std::shared_ptr<WaveDescription> Description(std::vector<WaveComponent> groups,
                                                    int32_t waveNumber = 0) {
  auto description = std::make_shared<WaveDescription>();
  description->Waves = std::move(groups);
  description->WaveNumber = waveNumber;
  // Runs last, so that validation sees the final groups and wave number.
  description->OnValidate();
  return description;
}

// The scene is built in the constructor rather than in SetUp, so a derived fixture can use
// _sceneData in its own constructor, as the wall tests do.
class BattleTest : public ::testing::Test {
 protected:
  // The fixed seed makes the draws repeat from run to run, and googletest builds a new fixture for
  // each test, so no test shifts the draws of another.
  BattleTest() : _random(12345), _pool(_scene) {
    _wall = _scene.CreateObject("PlayerBaseWall").get();
    _spawn = _scene.CreateObject("SpawnCollider").get();
    // The two spawn volumes lie apart along z, at 38 and at 4, so a spawn position shows which one
    // it came from.
    _spawn->Local.Position = glm::vec3(0.0f, 0.0f, 38.0f);
    _spawn->Collider = Collider{Collider::Shape::Box, glm::vec3(0, 1, 0), glm::vec3(20, 2, 6)};
    _playerSpawn = _scene.CreateObject("PlayerUnitSpawnCollider").get();
    _playerSpawn->Local.Position = glm::vec3(0.0f, 0.0f, 4.0f);
    _playerSpawn->Collider =
        Collider{Collider::Shape::Box, glm::vec3(0, 1, 0), glm::vec3(16, 2, 3)};
    _effects = _scene.CreateObject("BattleEffectsContainer").get();
    // The scene data points at members of this fixture and must not be used after the test.
    _sceneData.Scene = &_scene;
    _sceneData.Pool = &_pool;
    _sceneData.Gui = &_gui;
    _sceneData.Sound = &_sound;
    _sceneData.PlayerBaseWall = _wall;
    _sceneData.SpawnCollider = _spawn;
    _sceneData.PlayerUnitSpawnCollider = _playerSpawn;
    _sceneData.BattleEffectsContainer = _effects;
  }

  // A derived fixture that overrides SetUp or TearDown has to call these, or it loses the log
  // capture.
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // A view template with a view behaviour, kept alive by the test.
  const SceneObject* Template(const std::string& name) {
    // Created outside _scene, so the list below holds the reference that keeps the returned
    // pointer valid.
    auto object = SceneObject::Create(name);
    object->AddBehaviour<PrefabView>();
    object->SetActive(false);
    _templates.push_back(object);
    return object.get();
  }

  const UnitBlueprint* AddUnit(const std::string& id, UnitBlueprint::Fields fields) {
    auto blueprint = std::make_shared<UnitBlueprint>(id, std::move(fields), "Asset_" + id);
    // Taken before the move, which leaves blueprint empty.
    const UnitBlueprint* raw = blueprint.get();
    EXPECT_TRUE(_blueprints.Add(std::move(blueprint)));
    return raw;
  }

  Entity AddSingleton(int32_t wave) {
    Entity singleton = _world.NewEntity();
    // Get attaches the tag; its result is not needed.
    _world.Get<IsSingleton>(singleton);
    _world.Get<Wave>(singleton).Value = wave;
    return singleton;
  }

  World _world;
  Random _random;
  // Must stay above _pool, which is constructed from it: members are built in the order of
  // declaration.
  Scene _scene;
  ObjectPool _pool;
  RecordingGui _gui;
  RecordingSound _sound;
  SceneData _sceneData;
  GameConfiguration _configuration;
  GameContext _context;
  BlueprintDictionary _blueprints;
  // This pointer and the three below borrow objects created in _scene.
  SceneObject* _wall = nullptr;
  SceneObject* _spawn = nullptr;
  SceneObject* _playerSpawn = nullptr;
  SceneObject* _effects = nullptr;
  std::vector<std::shared_ptr<SceneObject>> _templates;
};

}  // namespace bulwark::battle_test
