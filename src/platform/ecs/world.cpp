// Entity bookkeeping and filter maintenance of the entity world.
#include "platform/ecs/world.h"

#include <algorithm>

namespace bulwark {

namespace ecs_detail {
ComponentTypeId NextComponentTypeId() {
  static ComponentTypeId next = 0;
  return next++;
}
}  // namespace ecs_detail

namespace {
// Worlds alive now; a handle whose world is gone is not alive.
std::vector<const World*>& LiveWorlds() {
  static std::vector<const World*> worlds;
  return worlds;
}
}  // namespace

bool Entity::IsAlive() const { return Owner != nullptr && World::IsLive(Owner) && Owner->IsAlive(*this); }

World::World() {
  // Index 0 is reserved so that the null handle never names an entity.
  _entities.emplace_back();
  LiveWorlds().push_back(this);
}

World::~World() {
  auto& worlds = LiveWorlds();
  worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

bool World::IsLive(const World* world) {
  const auto& worlds = LiveWorlds();
  return std::find(worlds.begin(), worlds.end(), world) != worlds.end();
}

Entity World::NewEntity() {
  uint32_t index;
  if (!_free.empty()) {
    // Reuse the oldest freed index first: order stays deterministic and
    // stale handles are caught by the generation.
    index = _free.front();
    _free.pop_front();
  } else {
    index = static_cast<uint32_t>(_entities.size());
    _entities.emplace_back();
  }
  EntityRecord& record = _entities[index];
  record.Alive = true;
  record.Order.clear();
  ++_liveCount;
  return Entity{index, record.Generation, this};
}

bool World::IsAlive(const Entity& e) const {
  if (e.Owner != this || e.Index == 0 || e.Index >= _entities.size()) return false;
  const EntityRecord& record = _entities[e.Index];
  return record.Alive && record.Generation == e.Generation;
}

void World::Destroy(Entity e) {
  CheckLive(e);
  EntityRecord& record = _entities[e.Index];
  if (record.Order.empty()) {
    EndEntity(e.Index);
    return;
  }
  // Remove from the newest to the oldest; the last removal ends the entity.
  while (_entities[e.Index].Alive && !_entities[e.Index].Order.empty()) {
    ComponentTypeId type = _entities[e.Index].Order.back();
    RemoveComponent(*_pools[type], e.Index);
  }
}

void World::AddComponent(IComponentPool& pool, uint32_t index) {
  pool.AddDefault(index);
  _entities[index].Order.push_back(pool.TypeId());
  RefreshFilters(pool.TypeId(), index);
}

void World::RemoveComponent(IComponentPool& pool, uint32_t index) {
  pool.Remove(index);
  auto& order = _entities[index].Order;
  order.erase(std::find(order.begin(), order.end(), pool.TypeId()));
  RefreshFilters(pool.TypeId(), index);
  if (order.empty()) EndEntity(index);
}

void World::EndEntity(uint32_t index) {
  EntityRecord& record = _entities[index];
  record.Alive = false;
  ++record.Generation;
  if (record.Generation == 0) record.Generation = 1;  // never hand out (index, 0) twice
  record.Order.clear();
  _free.push_back(index);
  --_liveCount;
}

void World::DelAll(ComponentTypeId type) {
  IComponentPool* pool = FindPool(type);
  if (pool == nullptr) return;
  // Copy: removal reorders the owner list.
  std::vector<uint32_t> owners = pool->Owners();
  std::sort(owners.begin(), owners.end());
  for (uint32_t index : owners) {
    if (pool->Has(index)) RemoveComponent(*pool, index);
  }
}

void World::RefreshFilters(ComponentTypeId type, uint32_t index) {
  if (type >= _filtersByType.size()) return;
  for (Filter* filter : _filtersByType[type]) filter->Refresh(index);
}

Filter& World::GetFilter(std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude) {
  BW_ASSERT(!include.empty(), "a filter needs at least one included component type");
  std::sort(include.begin(), include.end());
  std::sort(exclude.begin(), exclude.end());
  for (auto& f : _filters) {
    if (f->_include == include && f->_exclude == exclude) return *f;
  }
  auto filter = std::unique_ptr<Filter>(new Filter(*this, include, exclude));
  Filter& ref = *filter;
  _filters.push_back(std::move(filter));
  auto attach = [&](ComponentTypeId t) {
    if (t >= _filtersByType.size()) _filtersByType.resize(t + 1);
    _filtersByType[t].push_back(&ref);
  };
  for (auto t : ref._include) attach(t);
  for (auto t : ref._exclude) attach(t);
  // Fill from the existing entities, in index order.
  for (uint32_t i = 1; i < _entities.size(); ++i) {
    if (_entities[i].Alive) ref.ApplyRefresh(i);
  }
  return ref;
}

const std::vector<ComponentTypeId>& World::ComponentOrder(Entity e) const {
  CheckLive(e);
  return _entities[e.Index].Order;
}

size_t World::ComponentCount(Entity e) const {
  return IsAlive(e) ? _entities[e.Index].Order.size() : 0;
}

std::vector<Entity> World::AllEntities() const {
  std::vector<Entity> result;
  result.reserve(_liveCount);
  for (uint32_t i = 1; i < _entities.size(); ++i) {
    if (_entities[i].Alive) result.push_back(Entity{i, _entities[i].Generation, const_cast<World*>(this)});
  }
  return result;
}

// --- Filter -----------------------------------------------------------------

Filter::Filter(World& world, std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude)
    : _world(world), _include(std::move(include)), _exclude(std::move(exclude)) {}

Entity Filter::First() const { return _entities.empty() ? NullEntity : _entities.front(); }

bool Filter::Contains(Entity e) const {
  return e.Index < _position.size() && _position[e.Index] != 0 &&
         _entities[_position[e.Index] - 1] == e;
}

void Filter::Refresh(uint32_t index) {
  if (_locks > 0) {
    _pending.push_back(index);
    return;
  }
  ApplyRefresh(index);
}

void Filter::ApplyRefresh(uint32_t index) {
  const auto& record = _world._entities[index];
  bool matches = record.Alive;
  for (auto t : _include) {
    if (!matches) break;
    auto* pool = _world.FindPool(t);
    matches = pool != nullptr && pool->Has(index);
  }
  for (auto t : _exclude) {
    if (!matches) break;
    auto* pool = _world.FindPool(t);
    matches = pool == nullptr || !pool->Has(index);
  }
  if (index >= _position.size()) _position.resize(index + 1, 0);
  uint32_t pos = _position[index];
  if (pos != 0 && (!matches || _entities[pos - 1].Generation != record.Generation)) {
    // Swap with the last member; order stays a pure function of the history.
    uint32_t hole = pos - 1;
    Entity last = _entities.back();
    _entities[hole] = last;
    _position[last.Index] = hole + 1;
    _entities.pop_back();
    _position[index] = 0;
    pos = 0;
  }
  if (matches && pos == 0) {
    _entities.push_back(Entity{index, record.Generation, &_world});
    _position[index] = static_cast<uint32_t>(_entities.size());
  }
}

void Filter::Unlock() {
  BW_ASSERT(_locks > 0, "filter unlocked more often than locked");
  if (--_locks > 0) return;
  // Applying may not re-enter: nothing iterates during the refresh.
  for (size_t i = 0; i < _pending.size(); ++i) ApplyRefresh(_pending[i]);
  _pending.clear();
}

bool Filter::StillHasIncludes(const Entity& e) const {
  if (!_world.IsAlive(e)) return false;
  for (auto t : _include) {
    auto* pool = _world.FindPool(t);
    if (pool == nullptr || !pool->Has(e.Index)) return false;
  }
  return true;
}

Filter::Iterator Filter::begin() { return Iterator(*this); }

Filter::Iterator::Iterator(Filter& filter) : _filter(&filter) {
  _filter->Lock();
  _end = _filter->_entities.size();
  SkipStale();
}

Filter::Iterator::Iterator(Iterator&& other) noexcept
    : _filter(other._filter), _pos(other._pos), _end(other._end) {
  other._filter = nullptr;
}

Filter::Iterator::~Iterator() {
  if (_filter != nullptr) _filter->Unlock();
}

void Filter::Iterator::SkipStale() {
  while (_pos < _end && !_filter->StillHasIncludes(_filter->_entities[_pos])) ++_pos;
}

}  // namespace bulwark
