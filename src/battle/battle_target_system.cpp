// Choosing targets and finding where the enemies stand.
#include "battle/battle_target_system.h"

#include <algorithm>
#include <limits>

#include "battle/same_owner.h"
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

[[gnu::always_inline]] inline BattleTargetSystem::Measured& BattleTargetSystem::MeasuredOf(
    const Entity& entity) {
  // Grows with the highest entity index seen, so a running battle allocates nothing here.
  if (entity.Index >= _measured.size()) [[unlikely]] {
    _measured.resize(entity.Index + 1);
  }
  Measured& measured = _measured[entity.Index];
  if (measured.Generation != entity.Generation) [[unlikely]] {
    measured = Measured{};
    measured.Generation = entity.Generation;
  }
  return measured;
}

void BattleTargetSystem::Run() {
  if (++_step == 0) {
    // The step counter came round: what was measured long ago must not pass for this step's.
    std::fill(_measured.begin(), _measured.end(), Measured{});
    _step = 1;
  }
  CollectSpots(_potentialTargetsEnemy, _enemySpots);
  CollectSpots(_potentialTargetsPlayer, _playerSpots);
  // Picking only measures, so it may come before the targets are refreshed; the refresh then
  // knows whom a pick is about to overwrite.
  PickTargets();

  for (Entity entity : _activeTargetFilter) {
    BattleTarget& battleTarget = _world.Get<BattleTarget>(entity);
    const Entity target = battleTarget.TargetEntity;
    if (!_world.Has<HealthCurrentComponent>(target)) {
      _world.Del<BattleTarget>(entity);
      continue;
    }
    // A fighter that takes an opponent below anyway would have this refresh overwritten; it
    // only keeps the refresh's complaint about a target that cannot be aimed at.
    if (const Measured& fighter = MeasuredOf(entity); fighter.PickStep == _step) {
      // Mostly the pick is the target it has: its aim is known already.
      const Pick& pick = _picks[fighter.PickIndex];
      bool aimed = pick.Aim.Known;
      if (!(pick.Target == target)) {
        const Targetable* targetable = _world.TryGet<Targetable>(target);
        aimed = targetable != nullptr && StepAim(target, targetable).Known;
      }
      if (!aimed) Log::Debug().info("enemyView null");
      continue;
    }
    SetTarget(entity, battleTarget, target);
  }

  for (size_t i = 0; i < _pickCount; ++i) {
    const Pick& pick = _picks[i];
    SetTarget(_world.Get<BattleTarget>(pick.Fighter), Point{true, pick.View}, pick.Target,
              pick.TargetTargetable, pick.Aim);
  }
}

void BattleTargetSystem::PickTargets() {
  _pickCount = 0;
  for (Entity fighter : _noTargetFiler) {
    Measured& measured = MeasuredOf(fighter);
    MeasureView(measured, fighter);
    // A fighter whose view is gone cannot tell which opponent is near; it keeps what it has.
    if (!measured.HasView) continue;
    const Spots* spots = nullptr;
    Entity wall;
    if (_world.Has<PlayerTag>(fighter)) spots = &_enemySpots;
    if (_world.Has<EnemyTag>(fighter)) {
      if (_world.Has<IsBossComponent>(fighter) && !_battleWall.Empty()) {
        spots = nullptr;
        wall = _battleWall.First();
      } else {
        spots = &_playerSpots;
      }
    }
    size_t closest = 0;
    if (spots != nullptr) {
      closest = ClosestSpot(measured.View, *spots);
      if (closest == spots->Candidates.size()) continue;
    } else if (wall.IsNull()) {
      continue;
    }
    measured.PickStep = _step;
    measured.PickIndex = static_cast<uint32_t>(_pickCount);
    // Filled in place, every field: a pick is large, and built aside or made fresh it would be
    // copied or cleared for nothing.
    if (_pickCount == _picks.size()) _picks.emplace_back();
    Pick& pick = _picks[_pickCount++];
    pick.Fighter = fighter;
    pick.View = measured.View;
    if (spots != nullptr) {
      pick.Target = spots->Candidates[closest];
      pick.TargetTargetable = spots->Targetables[closest];
      pick.Aim = Point{true, spots->Positions[closest]};
    } else {
      pick.Target = wall;
      pick.TargetTargetable = _world.TryGet<Targetable>(wall);
      pick.Aim = StepAim(wall, pick.TargetTargetable);
    }
  }
}

void BattleTargetSystem::CollectSpots(Filter& filter, Spots& spots) {
  spots.Candidates.clear();
  spots.Targetables.clear();
  spots.Positions.clear();
  FindViews(filter);
  size_t next = 0;
  for (Entity candidate : filter) {
    const SceneObject* view = _viewObjects[next++];
    const Targetable* targetable = &_world.Get<Targetable>(candidate);
    Measured& measured = MeasuredOf(candidate);
    if (measured.ViewStep != _step) SetView(measured, view);
    MeasureAim(measured, candidate, targetable);
    if (measured.HasAim) {
      spots.Candidates.push_back(candidate);
      spots.Targetables.push_back(targetable);
      spots.Positions.push_back(measured.Aim);
    }
  }
}

size_t BattleTargetSystem::ClosestSpot(const glm::vec3& from, const Spots& spots) {
  size_t closest = spots.Positions.size();
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < spots.Positions.size(); ++i) {
    const float d = SquaredDistance(from, spots.Positions[i]);
    if (d < best) {
      best = d;
      closest = i;
    }
  }
  return closest;
}

void BattleTargetSystem::SetTarget(const Entity& entity, BattleTarget& battleTarget,
                                   const Entity& target) {
  const Point view = StepView(entity);
  const Targetable* targetable = _world.TryGet<Targetable>(target);
  const Point aim = StepAim(target, targetable);
  SetTarget(battleTarget, view, target, targetable, aim);
}

void BattleTargetSystem::SetTarget(BattleTarget& battleTarget, const Point& view,
                                   const Entity& target, const Targetable* targetable,
                                   const Point& aim) {
  if (!view.Known) Log::Debug().info("view null");
  if (!aim.Known) Log::Debug().info("enemyView null");
  battleTarget.TargetEntity = target;
  if (targetable != nullptr) {
    // Mostly the same object as last step: a copy would count atomically twice for nothing.
    if (!SameOwner(battleTarget.TargetTransform, targetable->TargetableTransform)) {
      battleTarget.TargetTransform = targetable->TargetableTransform;
    }
  } else {
    battleTarget.TargetTransform.reset();
  }
  battleTarget.Distance = view.Known && aim.Known ? glm::distance(view.Position, aim.Position)
                                                  : std::numeric_limits<float>::infinity();
}

void BattleTargetSystem::FindViews(Filter& filter) {
  // Finding a view object is a chain of reads through scattered memory: the behaviour, the count
  // of its object, the object. A short loop per link lets the processor run ahead over many
  // members at once, where amid the rest of the measuring each chain would be waited for alone.
  _viewLinks.clear();
  for (Entity member : filter) {
    const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(member);
    _viewLinks.push_back(link != nullptr ? link->ViewObject : nullptr);
  }
  _viewObjects.resize(_viewLinks.size());
  for (size_t i = 0; i < _viewLinks.size(); ++i) {
    _viewObjects[i] = _viewLinks[i] != nullptr ? _viewLinks[i]->Object() : nullptr;
  }
  for (const SceneObject*& object : _viewObjects) {
    if (object != nullptr && object->IsDestroyed()) object = nullptr;
  }
}

void BattleTargetSystem::MeasureView(Measured& measured, const Entity& entity) {
  if (measured.ViewStep != _step) SetView(measured, ViewObjectOf(entity));
}

void BattleTargetSystem::SetView(Measured& measured, const SceneObject* view) {
  measured.ViewStep = _step;
  measured.ViewObject = view;
  measured.HasView = view != nullptr;
  if (view != nullptr) measured.View = view->WorldPosition();
}

void BattleTargetSystem::MeasureAim(Measured& measured, const Entity& entity,
                                    const Targetable* targetable) {
  // A unit aims at its own view: measured for both at once.
  MeasureView(measured, entity);
  if (measured.AimStep == _step) return;
  measured.AimStep = _step;
  measured.HasAim = false;
  if (targetable == nullptr) return;
  const TransformRef& reference = targetable->TargetableTransform;
  if (measured.AimObject == nullptr || !SameOwner(reference, measured.AimRef) ||
      measured.AimRef.expired()) {
    // The object is still held by its owners when this lock lets go; it only proves it lives.
    measured.AimObject = reference.lock().get();
    if (!SameOwner(reference, measured.AimRef)) measured.AimRef = reference;
  }
  const SceneObject* object = measured.AimObject;
  if (object == nullptr || object->IsDestroyed()) return;
  measured.HasAim = true;
  measured.Aim =
      measured.HasView && object == measured.ViewObject ? measured.View : object->WorldPosition();
}

BattleTargetSystem::Point BattleTargetSystem::StepView(const Entity& entity) {
  Measured& measured = MeasuredOf(entity);
  MeasureView(measured, entity);
  return Point{measured.HasView, measured.View};
}

BattleTargetSystem::Point BattleTargetSystem::StepAim(const Entity& entity,
                                                      const Targetable* targetable) {
  Measured& measured = MeasuredOf(entity);
  MeasureAim(measured, entity, targetable);
  return Point{measured.HasAim, measured.Aim};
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
  glm::vec3 from{0.0f};
  const bool hasView = ViewPosition(entity, from);
  const Targetable* targetable = _world.TryGet<Targetable>(target);
  glm::vec3 to{0.0f};
  const bool hasAim = targetable != nullptr && AimPosition(targetable->TargetableTransform, to);
  SetTarget(_world.Get<BattleTarget>(entity), Point{hasView, from}, target, targetable,
            Point{hasAim, to});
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

const SceneObject* BattleTargetSystem::ViewObjectOf(const Entity& entity) const {
  const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(entity);
  if (link == nullptr || link->ViewObject == nullptr) return nullptr;
  const SceneObject* object = link->ViewObject->Object();
  return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

bool BattleTargetSystem::ViewPosition(const Entity& entity, glm::vec3& position) const {
  const SceneObject* object = ViewObjectOf(entity);
  if (object == nullptr) return false;
  position = object->WorldPosition();
  return true;
}

}  // namespace bulwark
