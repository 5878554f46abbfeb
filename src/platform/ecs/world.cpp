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

uint32_t NextWorldId() {
  static uint32_t next = 0;
  if (++next == 0) ++next;  // 0 is the null handle's
  return next;
}
}  // namespace

bool Entity::IsAlive() const {
  // Owner is only looked at once it is known to be a live world.
  return Owner != nullptr && World::IsLive(Owner) && Owner->IsAlive(*this);
}

World::World() : _id(NextWorldId()) {
  // Index 0 is reserved so that the null handle never names an entity.
  _generations.push_back(0);
  _alive.push_back(0);
  _orders.emplace_back();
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
    index = static_cast<uint32_t>(_generations.size());
    _generations.push_back(0);
    _alive.push_back(0);
    _orders.emplace_back();
  }
  _alive[index] = 1;
  _orders[index].clear();
  ++_liveCount;
  return HandleAt(index);
}

void World::Destroy(Entity e) {
  CheckLive(e);
  if (_orders[e.Index].empty()) {
    EndEntity(e.Index);
    return;
  }
  // Remove from the newest to the oldest; the last removal ends the entity.
  while (_alive[e.Index] && !_orders[e.Index].empty()) {
    ComponentTypeId type = _orders[e.Index].back();
    RemoveComponent(*_pools[type], e.Index);
  }
}

void World::AddComponent(IComponentPool& pool, uint32_t index) {
  pool.AddDefault(index);
  auto& order = _orders[index];
  // Most entities carry a handful of components: one allocation, not three.
  if (order.capacity() == 0) order.reserve(4);
  order.push_back(pool.TypeId());
  RefreshFilters(pool.TypeId(), index);
}

void World::RemoveComponent(IComponentPool& pool, uint32_t index) {
  pool.Remove(index);
  auto& order = _orders[index];
  order.erase(std::find(order.begin(), order.end(), pool.TypeId()));
  RefreshFilters(pool.TypeId(), index);
  if (order.empty()) EndEntity(index);
}

void World::EndEntity(uint32_t index) {
  _alive[index] = 0;
  uint32_t& generation = _generations[index];
  ++generation;
  if (generation == 0) generation = 1;  // never hand out (index, 0) twice
  _orders[index].clear();
  _free.push_back(index);
  --_liveCount;
}

void World::DelAll(ComponentTypeId type) {
  IComponentPool* pool = FindPool(type);
  if (pool == nullptr || pool->Count() == 0) return;
  // Copy: removal reorders the owner list. Index order keeps the ends of
  // event entities, and so the reuse of their indices, independent of how
  // the pool happened to be shuffled.
  _scratch.assign(pool->Owners().begin(), pool->Owners().end());
  std::sort(_scratch.begin(), _scratch.end());
  for (uint32_t index : _scratch) {
    if (pool->Has(index)) RemoveComponent(*pool, index);
  }
  _scratch.clear();
}

void World::RefreshFilters(ComponentTypeId type, uint32_t index) {
  if (type >= _filtersByType.size()) return;
  for (Filter* filter : _filtersByType[type])
    filter->Refresh(index);
}

Filter& World::GetFilter(std::vector<ComponentTypeId> include,
                         std::vector<ComponentTypeId> exclude) {
  BW_ASSERT(!include.empty(), "a filter needs at least one included component type");
  std::sort(include.begin(), include.end());
  include.erase(std::unique(include.begin(), include.end()), include.end());
  std::sort(exclude.begin(), exclude.end());
  exclude.erase(std::unique(exclude.begin(), exclude.end()), exclude.end());
  for (auto& f : _filters) {
    if (f->_include == include && f->_exclude == exclude) return *f;
  }
  auto filter = std::unique_ptr<Filter>(new Filter(*this, include, exclude));
  Filter& ref = *filter;
  _filters.push_back(std::move(filter));
  auto attach = [&](ComponentTypeId t) {
    if (t >= _filtersByType.size()) _filtersByType.resize(t + 1);
    auto& watchers = _filtersByType[t];
    // A type both included and excluded still refreshes the filter once.
    if (std::find(watchers.begin(), watchers.end(), &ref) == watchers.end()) {
      watchers.push_back(&ref);
    }
  };
  for (auto t : ref._include)
    attach(t);
  for (auto t : ref._exclude)
    attach(t);
  // Fill from the existing entities, in index order.
  for (uint32_t i = 1; i < _alive.size(); ++i) {
    if (_alive[i]) ref.ApplyRefresh(i);
  }
  return ref;
}

const std::vector<ComponentTypeId>& World::ComponentOrder(Entity e) const {
  CheckLive(e);
  return _orders[e.Index];
}

size_t World::ComponentCount(Entity e) const {
  return IsAlive(e) ? _orders[e.Index].size() : 0;
}

std::vector<Entity> World::AllEntities() const {
  std::vector<Entity> result;
  result.reserve(_liveCount);
  for (uint32_t i = 1; i < _alive.size(); ++i) {
    if (_alive[i]) result.push_back(HandleAt(i));
  }
  return result;
}

// --- Filter -----------------------------------------------------------------

Filter::Filter(World& world, std::vector<ComponentTypeId> include,
               std::vector<ComponentTypeId> exclude)
    : _world(world), _include(std::move(include)), _exclude(std::move(exclude)) {}

Entity Filter::First() const {
  return _members.empty() ? NullEntity : HandleOf(_members.front());
}

bool Filter::Contains(Entity e) const {
  if (e.Owner != &_world || e.WorldId != _world._id) return false;
  if (e.Index >= _position.size() || _position[e.Index] == 0) return false;
  return _members[_position[e.Index] - 1].Generation == e.Generation;
}

void Filter::Refresh(uint32_t index) {
  if (_locks > 0) {
    _pending.push_back(index);
    return;
  }
  ApplyRefresh(index);
}

void Filter::ApplyRefresh(uint32_t index) {
  const uint32_t generation = _world._generations[index];
  bool matches = _world._alive[index] != 0;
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
  if (pos != 0 && (!matches || _members[pos - 1].Generation != generation)) {
    // Swap with the last member; order stays a pure function of the history.
    uint32_t hole = pos - 1;
    Member last = _members.back();
    _members[hole] = last;
    _position[last.Index] = hole + 1;
    _members.pop_back();
    _position[index] = 0;
    pos = 0;
  }
  if (matches && pos == 0) {
    _members.push_back(Member{index, generation});
    _position[index] = static_cast<uint32_t>(_members.size());
  }
}

void Filter::Unlock() {
  BW_ASSERT(_locks > 0, "filter unlocked more often than locked");
  if (--_locks > 0) return;
  // Applying may not re-enter: nothing iterates during the refresh.
  for (size_t i = 0; i < _pending.size(); ++i)
    ApplyRefresh(_pending[i]);
  _pending.clear();
}

bool Filter::StillHasIncludes(const Member& m) const {
  if (!_world.IsCurrent(m.Index, m.Generation)) return false;
  for (auto t : _include) {
    auto* pool = _world.FindPool(t);
    if (pool == nullptr || !pool->Has(m.Index)) return false;
  }
  return true;
}

Filter::Iterator Filter::begin() {
  return Iterator(*this);
}

Filter::Iterator::Iterator(Filter& filter) : _filter(&filter) {
  _filter->Lock();
  // Members are not added or moved while the filter is locked, so the pass
  // covers exactly the members it started with.
  _end = _filter->_members.size();
  if (!_filter->_pending.empty()) SkipStale();
}

Filter::Iterator::Iterator(Iterator&& other) noexcept
    : _filter(other._filter), _pos(other._pos), _end(other._end) {
  other._filter = nullptr;
}

Filter::Iterator::~Iterator() {
  if (_filter != nullptr) _filter->Unlock();
}

void Filter::Iterator::SkipStale() {
  while (_pos < _end && !_filter->StillHasIncludes(_filter->_members[_pos]))
    ++_pos;
}

}  // namespace bulwark
