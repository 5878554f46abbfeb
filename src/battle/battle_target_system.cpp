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

// The view behind a view link, if its object is there and not destroyed.
const PrefabView* LiveView(const PrefabViewComponent* link) {
  const PrefabView* view = link != nullptr ? link->ViewObject : nullptr;
  if (view == nullptr) return nullptr;
  const SceneObject* object = view->Object();
  return object != nullptr && !object->IsDestroyed() ? view : nullptr;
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
  TakePlaces();
  // Picking reads places alone, so it may come before the targets are refreshed; the refresh then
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
    const Place* fighter = FindPlace(entity);
    if (fighter != nullptr && fighter->PickIndex != kNoPick) {
      const Pick& pick = _picks[fighter->PickIndex];
      const bool aimed = pick.Target == target ? pick.Aim.Known : PlacedAim(target).Known;
      if (!aimed) Log::Debug().info("enemyView null");
      continue;
    }
    SetTarget(battleTarget, PlacedView(entity), target, _world.TryGet<Targetable>(target),
              PlacedAim(target));
  }

  for (size_t i = 0; i < _pickCount; ++i) {
    const Pick& pick = _picks[i];
    SetTarget(_world.Get<BattleTarget>(pick.Fighter), Point{true, pick.View}, pick.Target,
              pick.TargetTargetable, pick.Aim);
  }
}

void BattleTargetSystem::TakePlaces() {
  ClearPlaces();
  _positions.Clear();
  PlaceCandidates(_potentialTargetsEnemy, _enemySpots);
  PlaceCandidates(_potentialTargetsPlayer, _playerSpots);
  PlaceViews(_noTargetFiler);
  PlaceViews(_activeTargetFilter);
  // What the refresh and the bosses aim at is mostly a candidate, placed above; anything else (a
  // target without a side, a wall without health) is placed when it is first asked for, which
  // is still before anything moves.
}

void BattleTargetSystem::PlaceAim(const Entity& entity) {
  if (const Place* placed = FindPlace(entity); placed != nullptr && placed->AimTaken) return;
  const PrefabView* view = LiveView(_world.TryGet<PrefabViewComponent>(entity));
  Place& place = PlaceOf(entity);
  if (!place.ViewTaken) TakeView(place, view);
  TakeAim(place, _world.TryGet<Targetable>(entity), view);
}

void BattleTargetSystem::ClearPlaces() {
  for (const Place& place : _places)
    _placeOf[place.Who.Index] = 0;
  _places.clear();
}

[[gnu::always_inline]] inline BattleTargetSystem::Place& BattleTargetSystem::PlaceOf(
    const Entity& entity) {
  // Grows with the highest entity index seen, so a running battle allocates nothing here.
  if (entity.Index >= _placeOf.size()) [[unlikely]] {
    _placeOf.resize(entity.Index + 1, 0);
  }
  uint32_t& slot = _placeOf[entity.Index];
  // Every entity placed in a step is alive, so an index names one of them; another generation
  // there would be a handle gone stale, which gets a place of its own rather than another's.
  if (slot == 0 || !(_places[slot - 1].Who == entity)) [[unlikely]] {
    _places.emplace_back().Who = entity;
    slot = static_cast<uint32_t>(_places.size());
  }
  return _places[slot - 1];
}

const BattleTargetSystem::Place* BattleTargetSystem::FindPlace(const Entity& entity) const {
  if (entity.Index >= _placeOf.size()) return nullptr;
  const uint32_t slot = _placeOf[entity.Index];
  if (slot == 0) return nullptr;
  const Place& place = _places[slot - 1];
  return place.Who == entity ? &place : nullptr;
}

void BattleTargetSystem::FindViews(Filter& filter) {
  // Finding a view object is a chain of reads through scattered memory: the behaviour, the count
  // of its object, the object. A short loop per link lets the processor run ahead over many
  // members at once, where amid the rest of the placing each chain would be waited for alone.
  _views.clear();
  for (Entity member : filter) {
    const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(member);
    _views.push_back(link != nullptr ? link->ViewObject : nullptr);
  }
  _viewObjects.resize(_views.size());
  for (size_t i = 0; i < _views.size(); ++i) {
    _viewObjects[i] = _views[i] != nullptr ? _views[i]->Object() : nullptr;
  }
  for (size_t i = 0; i < _views.size(); ++i) {
    if (_viewObjects[i] == nullptr || _viewObjects[i]->IsDestroyed()) {
      _viewObjects[i] = nullptr;
      _views[i] = nullptr;
    }
  }
}

void BattleTargetSystem::TakeView(Place& place, const PrefabView* view) {
  place.ViewTaken = true;
  place.HasView = view != nullptr;
  if (view != nullptr) place.View = _positions.Of(*view->Object());
}

void BattleTargetSystem::TakeAim(Place& place, const Targetable* targetable,
                                 const PrefabView* view) {
  if (place.AimTaken) return;
  place.AimTaken = true;
  place.HasAim = false;
  if (targetable == nullptr) return;
  const TransformRef& reference = targetable->TargetableTransform;
  // A unit aims at its own view: measured already, and known to live.
  if (view != nullptr && place.HasView && SameOwner(reference, view->ObjectHandle())) {
    place.HasAim = true;
    place.Aim = place.View;
    return;
  }
  const std::shared_ptr<SceneObject> object = reference.lock();
  if (object == nullptr || object->IsDestroyed()) return;
  place.HasAim = true;
  place.Aim = _positions.Of(*object);
}

void BattleTargetSystem::PlaceCandidates(Filter& filter, Spots& spots) {
  spots.Candidates.clear();
  spots.Targetables.clear();
  spots.X.clear();
  spots.Y.clear();
  spots.Z.clear();
  FindViews(filter);
  size_t next = 0;
  for (Entity candidate : filter) {
    const PrefabView* view = _views[next++];
    const Targetable* targetable = &_world.Get<Targetable>(candidate);
    Place& place = PlaceOf(candidate);
    if (!place.ViewTaken) TakeView(place, view);
    TakeAim(place, targetable, view);
    if (place.HasAim) {
      spots.Candidates.push_back(candidate);
      spots.Targetables.push_back(targetable);
      spots.X.push_back(place.Aim.x);
      spots.Y.push_back(place.Aim.y);
      spots.Z.push_back(place.Aim.z);
    }
  }
}

void BattleTargetSystem::PlaceViews(Filter& filter) {
  // Mostly placed already, as candidates. A member lives, and a place is made with its view
  // taken, so a place at its index is its own with its view.
  for (Entity member : filter) {
    if (member.Index < _placeOf.size() && _placeOf[member.Index] != 0) continue;
    const PrefabViewComponent* link = _world.TryGet<PrefabViewComponent>(member);
    TakeView(PlaceOf(member), LiveView(link));
  }
}

size_t BattleTargetSystem::ClosestSpot(const glm::vec3& from, const Spots& spots) {
  // Blocks of squared distances, each as SquaredDistance works it out, in loops the compiler runs
  // on several spots at once; a block is searched one by one only when it holds a nearer spot.
  constexpr size_t kBlock = 16;
  const size_t count = spots.Size();
  const float* x = spots.X.data();
  const float* y = spots.Y.data();
  const float* z = spots.Z.data();
  size_t closest = count;
  float best = std::numeric_limits<float>::infinity();
  float d[kBlock];
  for (size_t base = 0; base < count; base += kBlock) {
    const size_t n = std::min(kBlock, count - base);
    int nearer = 0;
    for (size_t j = 0; j < n; ++j) {
      const float dx = from.x - x[base + j];
      const float dy = from.y - y[base + j];
      const float dz = from.z - z[base + j];
      d[j] = dx * dx + dy * dy + dz * dz;
      nearer |= static_cast<int>(d[j] < best);
    }
    if (nearer == 0) continue;
    for (size_t j = 0; j < n; ++j) {
      if (d[j] < best) {
        best = d[j];
        closest = base + j;
      }
    }
  }
  return closest;
}

void BattleTargetSystem::PickTargets() {
  _pickCount = 0;
  // Asked of every fighter, which lives: the pools are looked up once.
  const IComponentPool* players = _world.FindPool(TypeIdOf<PlayerTag>());
  const IComponentPool* enemies = _world.FindPool(TypeIdOf<EnemyTag>());
  const IComponentPool* bosses = _world.FindPool(TypeIdOf<IsBossComponent>());
  auto holds = [](const IComponentPool* pool, const Entity& entity) {
    return pool != nullptr && pool->Has(entity.Index);
  };
  for (Entity fighter : _noTargetFiler) {
    Place& place = PlaceOf(fighter);
    // A fighter whose view is gone cannot tell which opponent is near; it keeps what it has.
    if (!place.HasView) continue;
    const Spots* spots = nullptr;
    Entity wall;
    if (holds(players, fighter)) spots = &_enemySpots;
    if (holds(enemies, fighter)) {
      if (holds(bosses, fighter) && !_battleWall.Empty()) {
        spots = nullptr;
        wall = _battleWall.First();
      } else {
        spots = &_playerSpots;
      }
    }
    size_t closest = 0;
    if (spots != nullptr) {
      closest = ClosestSpot(place.View, *spots);
      if (closest == spots->Size()) continue;
    } else if (wall.IsNull()) {
      continue;
    }
    place.PickIndex = static_cast<uint32_t>(_pickCount);
    // Filled in place, every field: a pick is large, and built aside or made fresh it would be
    // copied or cleared for nothing.
    if (_pickCount == _picks.size()) _picks.emplace_back();
    Pick& pick = _picks[_pickCount++];
    pick.Fighter = fighter;
    pick.View = place.View;
    if (spots != nullptr) {
      pick.Target = spots->Candidates[closest];
      pick.TargetTargetable = spots->Targetables[closest];
      pick.Aim = Point{true, glm::vec3(spots->X[closest], spots->Y[closest], spots->Z[closest])};
    } else {
      pick.Target = wall;
      pick.TargetTargetable = _world.TryGet<Targetable>(wall);
      pick.Aim = PlacedAim(wall);
    }
  }
}

BattleTargetSystem::Point BattleTargetSystem::PlacedView(const Entity& entity) const {
  const Place* place = FindPlace(entity);
  return place != nullptr ? Point{place->HasView, place->View} : Point{};
}

BattleTargetSystem::Point BattleTargetSystem::PlacedAim(const Entity& entity) {
  PlaceAim(entity);
  const Place* place = FindPlace(entity);
  return place != nullptr ? Point{place->HasAim, place->Aim} : Point{};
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
