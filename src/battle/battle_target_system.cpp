// Choosing targets and finding where the enemies stand.
#include "battle/battle_target_system.h"

#include <algorithm>
#include <limits>

#include "platform/log/log.h"

namespace bulwark {
namespace {

bool AimPosition(const TransformRef& transform, glm::vec3& position) {
  std::shared_ptr<SceneObject> object = transform.lock();
  if (object == nullptr || object->IsDestroyed()) return false;
  position = object->WorldPosition();
  return true;
}

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

BattleTargetSystem::BattleTargetSystem(World& world)
    : _world(world),
      _noTargetFiler(world.GetFilter(Include<BattleActorTag, PrefabViewComponent>{})),
      _activeTargetFilter(world.GetFilter(Include<BattleTarget>{})),
      _battleWall(world.GetFilter(Include<BattleWall>{})),
      _potentialTargetsPlayer(
          world.GetFilter(Include<Targetable, HealthCurrentComponent, PlayerTag>{})),
      _potentialTargetsEnemy(
          world.GetFilter(Include<Targetable, HealthCurrentComponent, EnemyTag>{})) {}

void BattleTargetSystem::Run() {
  if (++_step == 0) {
    // The step counter came round: what was measured long ago must not pass for this step's.
    std::fill(_measured.begin(), _measured.end(), Measured{});
    _step = 1;
  }
  CollectSpots(_potentialTargetsEnemy, _enemySpots);
  CollectSpots(_potentialTargetsPlayer, _playerSpots);

  for (Entity entity : _activeTargetFilter) {
    const Entity target = _world.Get<BattleTarget>(entity).TargetEntity;
    if (!_world.Has<HealthCurrentComponent>(target)) {
      _world.Del<BattleTarget>(entity);
      continue;
    }
    // A fighter that takes an opponent below anyway would have this refresh overwritten; it
    // only keeps the refresh's complaint about a target that cannot be aimed at.
    glm::vec3 from;
    if (_noTargetFiler.Contains(entity) && StepViewPosition(entity, from) &&
        !ChosenTarget(entity, from).IsNull()) {
      glm::vec3 to;
      const Targetable* targetable = _world.TryGet<Targetable>(target);
      if (targetable == nullptr || !StepAimPosition(target, to)) {
        Log::Debug().info("enemyView null");
      }
      continue;
    }
    SetTarget(entity, target);
  }

  for (Entity entity : _noTargetFiler) {
    glm::vec3 from;
    // A fighter whose view is gone cannot tell which opponent is near; it keeps what it has.
    if (!StepViewPosition(entity, from)) continue;
    const Entity candidate = ChosenTarget(entity, from);
    if (!candidate.IsNull()) SetTarget(entity, candidate);
  }
}

Entity BattleTargetSystem::ChosenTarget(Entity fighter, const glm::vec3& from) {
  Measured& measured = MeasuredOf(fighter);
  if (measured.ChoiceStep == _step) return measured.Choice;
  Entity candidate;
  if (_world.Has<PlayerTag>(fighter)) {
    candidate = ClosestSpot(from, _enemySpots);
  }
  if (_world.Has<EnemyTag>(fighter)) {
    if (_world.Has<IsBossComponent>(fighter) && !_battleWall.Empty()) {
      candidate = _battleWall.First();
    } else {
      candidate = ClosestSpot(from, _playerSpots);
    }
  }
  measured.ChoiceStep = _step;
  measured.Choice = candidate;
  return candidate;
}

void BattleTargetSystem::CollectSpots(Filter& filter, Spots& spots) {
  spots.Candidates.clear();
  spots.Positions.clear();
  for (Entity candidate : filter) {
    glm::vec3 position;
    if (StepAimPosition(candidate, position)) {
      spots.Candidates.push_back(candidate);
      spots.Positions.push_back(position);
    }
  }
}

Entity BattleTargetSystem::ClosestSpot(const glm::vec3& from, const Spots& spots) {
  size_t closest = spots.Positions.size();
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < spots.Positions.size(); ++i) {
    const float d = SquaredDistance(from, spots.Positions[i]);
    if (d < best) {
      best = d;
      closest = i;
    }
  }
  return closest < spots.Candidates.size() ? spots.Candidates[closest] : NullEntity;
}

void BattleTargetSystem::SetTarget(Entity entity, Entity target) {
  glm::vec3 from;
  const bool hasView = StepViewPosition(entity, from);
  if (!hasView) Log::Debug().info("view null");
  const Targetable* targetable = _world.TryGet<Targetable>(target);
  glm::vec3 to;
  const bool hasAim = targetable != nullptr && StepAimPosition(target, to);
  if (!hasAim) Log::Debug().info("enemyView null");

  BattleTarget& battleTarget = _world.Get<BattleTarget>(entity);
  battleTarget.TargetEntity = target;
  if (targetable != nullptr) {
    battleTarget.TargetTransform = targetable->TargetableTransform;
  } else {
    battleTarget.TargetTransform.reset();
  }
  battleTarget.Distance =
      hasView && hasAim ? glm::distance(from, to) : std::numeric_limits<float>::infinity();
}

BattleTargetSystem::Measured& BattleTargetSystem::MeasuredOf(Entity entity) {
  // Grows with the highest entity index seen, so a running battle allocates nothing here.
  if (entity.Index >= _measured.size()) _measured.resize(entity.Index + 1);
  Measured& measured = _measured[entity.Index];
  if (measured.Generation != entity.Generation) {
    measured = Measured{};
    measured.Generation = entity.Generation;
  }
  return measured;
}

bool BattleTargetSystem::StepViewPosition(Entity entity, glm::vec3& position) {
  Measured& measured = MeasuredOf(entity);
  if (measured.ViewStep != _step) {
    measured.ViewStep = _step;
    measured.ViewObject = nullptr;
    measured.HasView = ViewPosition(entity, measured.View, &measured.ViewObject);
  }
  position = measured.View;
  return measured.HasView;
}

bool BattleTargetSystem::StepAimPosition(Entity entity, glm::vec3& position) {
  glm::vec3 view;
  // A unit aims at its own view: measured for both at once.
  const bool hasView = StepViewPosition(entity, view);
  Measured& measured = MeasuredOf(entity);
  if (measured.AimStep != _step) {
    measured.AimStep = _step;
    measured.HasAim = false;
    const Targetable* targetable = _world.TryGet<Targetable>(entity);
    if (targetable != nullptr) {
      std::shared_ptr<SceneObject> object = targetable->TargetableTransform.lock();
      if (object != nullptr && !object->IsDestroyed()) {
        measured.HasAim = true;
        measured.Aim =
            hasView && object.get() == measured.ViewObject ? view : object->WorldPosition();
      }
    }
  }
  position = measured.Aim;
  return measured.HasAim;
}

Entity BattleTargetSystem::GetClosestEntity(const glm::vec3& from, Filter& filter) {
  Entity closest;
  float best = std::numeric_limits<float>::infinity();
  for (Entity candidate : filter) {
    const Targetable* targetable = _world.TryGet<Targetable>(candidate);
    glm::vec3 position;
    if (targetable == nullptr || !AimPosition(targetable->TargetableTransform, position)) continue;
    const float d = SquaredDistance(from, position);
    if (d < best) {
      best = d;
      closest = candidate;
    }
  }
  return closest;
}

void BattleTargetSystem::UpdateTargetData(Entity entity, Entity target) {
  glm::vec3 from;
  const bool hasView = ViewPosition(entity, from);
  if (!hasView) Log::Debug().info("view null");
  TransformRef aim;
  if (const Targetable* targetable = _world.TryGet<Targetable>(target)) {
    aim = targetable->TargetableTransform;
  }
  glm::vec3 to;
  const bool hasAim = AimPosition(aim, to);
  if (!hasAim) Log::Debug().info("enemyView null");

  BattleTarget& battleTarget = _world.Get<BattleTarget>(entity);
  battleTarget.TargetEntity = target;
  battleTarget.TargetTransform = aim;
  battleTarget.Distance =
      hasView && hasAim ? glm::distance(from, to) : std::numeric_limits<float>::infinity();
}

std::vector<TransformRef> BattleTargetSystem::GetEnemiesTransform() {
  std::vector<TransformRef> transforms;
  transforms.reserve(_potentialTargetsEnemy.Count());
  for (Entity enemy : _potentialTargetsEnemy)
    transforms.push_back(_world.Get<Targetable>(enemy).TargetableTransform);
  return transforms;
}

std::vector<Entity> BattleTargetSystem::GetClosestEnemyHumanoidList(int32_t count) {
  std::vector<Entity> result;
  const Entity wall = _battleWall.First();
  if (wall.IsNull()) return result;
  const Targetable* wallTargetable = _world.TryGet<Targetable>(wall);
  glm::vec3 origin;
  if (wallTargetable == nullptr || !AimPosition(wallTargetable->TargetableTransform, origin)) {
    return result;
  }

  struct Entry {
    Entity Humanoid;
    float Distance;
  };
  std::vector<Entry> entries;
  for (Entity enemy : _potentialTargetsEnemy) {
    if (!_world.Has<IsHumanoid>(enemy) || _world.Has<IsBossComponent>(enemy)) continue;
    glm::vec3 position;
    // A humanoid without a body to measure stands nowhere near the wall.
    const float d = AimPosition(_world.Get<Targetable>(enemy).TargetableTransform, position)
                        ? SquaredDistance(origin, position)
                        : std::numeric_limits<float>::infinity();
    entries.push_back({enemy, d});
  }
  if (entries.empty() || count <= 0) return result;

  while (static_cast<int32_t>(result.size()) < count && !entries.empty()) {
    size_t nearest = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
      if (entries[i].Distance < entries[nearest].Distance) nearest = i;
    }
    result.push_back(entries[nearest].Humanoid);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(nearest));
  }
  return result;
}

bool BattleTargetSystem::ViewPosition(Entity entity, glm::vec3& position,
                                      const SceneObject** seen) {
  const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(entity);
  if (link == nullptr || link->ViewObject == nullptr) return false;
  SceneObject* object = link->ViewObject->Object();
  if (object == nullptr || object->IsDestroyed()) return false;
  position = object->WorldPosition();
  if (seen != nullptr) *seen = object;
  return true;
}

}  // namespace bulwark
