// Choosing the level, scheduling its groups and releasing spawn requests.
#include "battle/wave_system.h"

#include <algorithm>

#include "battle/battle_axis.h"
#include "battle/unit_blueprint.h"
#include "frame/components.h"
#include "frame/simple_timer.h"
#include "platform/scene/transform.h"

namespace bulwark {

// Init turns the chosen level description into one entity per group, each holding a copy of its
// WaveComponent and a SimpleTimer. While the timer is on the entity, the _readyGroups filter
// leaves the group out; once it is gone, Run issues one UnitSpawnEvent and either arms a new timer
// or adds IsCompleted. Init has to come before Run, because it fills both the groups and
// _currentWave, from which mob health is scaled. Destroy reaches waiting and completed groups
// alike through _allGroups.
WaveSystem::WaveSystem(World& world, const GameConfiguration& configuration,
                       const GameContext& context, const SceneData& scene, IGui* gui,
                       Random& random)
    : _world(world),
      _configuration(configuration),
      _context(context),
      _scene(scene),
      _gui(gui),
      _random(random),
      _readyGroups(world.GetFilter(Include<WaveComponent>{}, Exclude<IsCompleted, SimpleTimer>{})),
      _allGroups(world.GetFilter(Include<WaveComponent>{})),
      _singletons(world.GetFilter(Include<IsSingleton>{})) {}

void WaveSystem::Init() {
  const Entity singleton = _singletons.First();
  if (singleton.IsNull()) {
    // The game frame always makes one; a bare battle plays the first level.
    _currentWave = Wave{1};
  } else {
    if (!_world.Has<Wave>(singleton)) _world.Get<Wave>(singleton).Value = 1;
    _currentWave = _world.Get<Wave>(singleton);
  }
  // A replay plays the last level won again.
  const int32_t waveIndex = _context.IsReplay ? _currentWave.Value - 2 : _currentWave.Index();
  // With a stored Wave of 5, a replay gets index 3, so level 4 is announced and started.
  if (_gui != nullptr) _gui->ShowWaveMessage(waveIndex + 1);
  StartLevelWaves(GetWaveForLevel(waveIndex), waveIndex + 1);
}

WaveDescription WaveSystem::GetWaveForLevel(int32_t waveIndex) const {
  const auto& handMade = _configuration.Waves;
  const int64_t count = static_cast<int64_t>(handMade.size());
  // The empty list needs its own test: a negative index would pass the first one, and the clamp
  // below would get an upper bound of -1.
  if (waveIndex >= count || count == 0) return GetGeneratedWave(_configuration, waveIndex + 1);
  const int64_t index = std::clamp<int64_t>(waveIndex, 0, count - 1);
  const auto& description = handMade[static_cast<size_t>(index)];
  // An empty entry in the hand-made list falls back to the generator under the same level number.
  if (description == nullptr) return GetGeneratedWave(_configuration, waveIndex + 1);
  return *description;
}

void WaveSystem::StartLevelWaves(const WaveDescription& description, int32_t waveLevel) {
  float time = 0.0f;
  bool hasBoss = false;
  for (const WaveComponent& group : description.Waves) {
    const Entity entity = _world.NewEntity();
    _world.Get<WaveComponent>(entity) = group;
    // Timers count from the level start, not from the previous group. Delay 2, Amount 3, Interval
    // 1 gives a timer of 2 and moves time to 5; a next group with Delay 4 then waits 9.
    time += group.Delay;
    _world.Get<SimpleTimer>(entity) = SimpleTimer(time);
    hasBoss = hasBoss || (group.MobToSpawn != nullptr && group.MobToSpawn->IsBoss());
    time += group.Amount * group.Interval;
  }
  if (_gui != nullptr) _gui->ShowWavePanel(time, waveLevel, hasBoss);
}

glm::vec3 WaveSystem::GetPointInsideCollider(const SceneObject& box) {
  return RandomPointInsideBox(box, _random);
}

void WaveSystem::Run() {
  // Mobs appear facing the wall they walk to.
  static const glm::quat kSpawnRotation = LookRotation(-AwayFromWall);
  for (Entity entity : _readyGroups) {
    WaveComponent& group = _world.Get<WaveComponent>(entity);
    const bool isBoss = group.MobToSpawn != nullptr && group.MobToSpawn->IsBoss();
    const Entity request = _world.NewEntity();
    UnitSpawnEvent& spawn = _world.Get<UnitSpawnEvent>(request);
    spawn.MobToSpawn = group.MobToSpawn;
    if (_scene.SpawnCollider != nullptr) {
      spawn.Position = isBoss ? _scene.SpawnCollider->WorldPosition()
                              : GetPointInsideCollider(*_scene.SpawnCollider);
    }
    spawn.Rotation = kSpawnRotation;
    spawn.HpMultiplier =
        isBoss ? 1.0f : BalanceContainer::GetEnemyHpMultiplierByWave(_currentWave.Index());
    // A group always spawns at least one mob, then one per interval while some remain.
    group.Amount -= 1.0f;
    // Amount may be fractional: 2.5 gives three mobs, as 1.5 and 0.5 re-arm the timer and -0.5
    // completes the group.
    if (group.Amount > 0.0f) {
      _world.Get<SimpleTimer>(entity) = SimpleTimer(group.Interval);
    } else {
      _world.Get<IsCompleted>(entity);
    }
  }
}

void WaveSystem::Destroy() {
  if (_gui != nullptr) _gui->HideWavePanel();
  for (Entity entity : _allGroups)
    _world.Get<IsDestroyEntityRequest>(entity);
}

}  // namespace bulwark
