// Creating the units the waves and summons ask for.
#include "battle/mob_spawn_system.h"

#include <algorithm>
#include <limits>

#include "battle/battle_components.h"
#include "battle/unit_blueprint.h"
#include "frame/castle_balance.h"  // RoundHalfToEven
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "frame/view_library.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"

namespace bulwark {

namespace {

// Builds one unit for each spawn request that names a blueprint and settles its final stats.
// CreateMob lets the blueprint make the entity, places its view, then moves the request's
// overrides onto it. Boss values or the health multiplier come last, so they act on top of the
// overrides. Base and current health are written together throughout, which starts the unit at
// full health. Health values pass through the rounding here, except those of a generated boss.
int32_t RoundToHealth(float value) {
  // Clamping happens in 64 bits before the narrowing, so a huge product ends at the int32 limit
  // instead of wrapping to a negative health.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfToEven(value),
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

MobSpawnSystem::MobSpawnSystem(World& world, const GameConfiguration& configuration,
                               const SceneData& scene, Random& random)
    : _world(world),
      _scene(scene),
      _random(random),
      _requests(world.GetFilter(Include<UnitSpawnEvent>{})),
      _singletons(world.GetFilter(Include<IsSingleton>{})) {
  // The effect is looked up once and kept as a pointer into the view library; without a library or
  // a configured name it stays null and units appear without it.
  if (scene.Views != nullptr && !configuration.SpawnParticles.empty()) {
    _spawnParticles = scene.Views->Find(configuration.SpawnParticles);
  }
}

int32_t MobSpawnSystem::GetBossDamage(int32_t wave) {
  // Linear in the wave: 20 gives 100, 25 gives 120 and 10 gives 60. The 64-bit arithmetic keeps
  // extreme wave numbers from overflowing before the clamp.
  const int64_t damage = 100 + 4 * (static_cast<int64_t>(wave) - 20);
  return static_cast<int32_t>(std::clamp<int64_t>(damage, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t MobSpawnSystem::CurrentWaveNumber() {
  const Entity singleton = _singletons.First();
  // This filter does not require Wave, so it is checked first: Get would add the component to a
  // singleton that lacks it.
  if (singleton.IsNull() || !_world.Has<Wave>(singleton)) return 1;
  return _world.Get<Wave>(singleton).Value;
}

void MobSpawnSystem::Run() {
  for (Entity request : _requests)
    CreateMob(request);
}

Entity MobSpawnSystem::CreateMob(Entity request) {
  // Taken by value, because creating the unit adds components to the world while the position,
  // rotation and multiplier are still needed afterwards.
  const UnitSpawnEvent spawn = _world.Get<UnitSpawnEvent>(request);
  if (spawn.MobToSpawn == nullptr) {
    Log::Engine().error("A spawn request names no unit blueprint");
    return NullEntity;
  }
  const Entity unit = spawn.MobToSpawn->CreateEntity(_world, _scene, _random);
  SceneObject* view = nullptr;
  if (const auto* link = _world.TryGet<PrefabViewComponent>(unit);
      link != nullptr && link->ViewObject != nullptr) {
    view = link->ViewObject->Object();
  }
  if (view != nullptr) {
    view->SetWorldPosition(spawn.Position);
    view->SetWorldRotation(spawn.Rotation);
  }

  // The overrides are taken off the request; its UnitSpawnEvent goes with the step.
  if (const auto* damage = _world.TryGet<ReplaceDamageStats>(request)) {
    _world.Get<BattleAttackStats>(unit).Damage = damage->Damage;
    _world.Del<ReplaceDamageStats>(request);
  }
  if (const auto* health = _world.TryGet<ReplaceHealthStats>(request)) {
    // For a unit that is not a boss this is only the starting point: an override of 50 with a
    // multiplier of 1.5 ends at 75.
    const int32_t hp = RoundToHealth(health->Hp);
    _world.Get<HealthBaseComponent>(unit).Value = hp;
    _world.Get<HealthCurrentComponent>(unit).Value = static_cast<float>(hp);
    _world.Del<ReplaceHealthStats>(request);
  }
  if (const auto* drain = _world.TryGet<DamageOverTime>(request)) {
    // Copied before the unit gets its own component of the same type, since adding one may move
    // the storage that `drain` points into.
    DamageOverTime copy = *drain;
    copy.Source = DamageSources::Life;
    _world.Get<DamageOverTime>(unit) = std::move(copy);
    _world.Del<DamageOverTime>(request);
  }

  if (_world.Has<PlayerTag>(unit)) {
    if (_spawnParticles != nullptr && _scene.Pool != nullptr && view != nullptr) {
      if (auto effect = _scene.Pool->GetInstance(*_spawnParticles, _scene.BattleEffectsContainer)) {
        // Needs the view already placed: the effect takes its position from there, 2 units higher
        // on the y axis.
        effect->SetWorldPosition(view->WorldPosition() + glm::vec3(0.0f, 2.0f, 0.0f));
      }
    }
  } else {
    _world.Get<BattleAttackStats>(unit).Source = DamageSources::Zombie;
  }

  HealthBaseComponent& baseHealth = _world.Get<HealthBaseComponent>(unit);
  HealthCurrentComponent& currentHealth = _world.Get<HealthCurrentComponent>(unit);
  if (_world.Has<IsBossComponent>(unit)) {
    const int32_t wave = CurrentWaveNumber();
    // A generated boss loses any health or damage override to the wave's values. Other bosses keep
    // what they have, and neither kind is scaled by the request's multiplier.
    if (BalanceContainer::NeedGenerateBoss(wave)) {
      baseHealth.Value = BalanceContainer::GetBossHp(wave);
      currentHealth.Value = static_cast<float>(baseHealth.Value);
      _world.Get<BattleAttackStats>(unit).Damage = static_cast<float>(GetBossDamage(wave));
    }
  } else {
    baseHealth.Value = RoundToHealth(spawn.HpMultiplier * static_cast<float>(baseHealth.Value));
    currentHealth.Value = static_cast<float>(baseHealth.Value);
  }
  return unit;
}

}  // namespace bulwark
