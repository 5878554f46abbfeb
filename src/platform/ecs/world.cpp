// Entity bookkeeping and filter maintenance of the entity world.
#include "platform/ecs/world.h"

#include <algorithm>

namespace bulwark {

namespace ecs_detail {
ComponentTypeId NextComponentTypeId() {
  static ComponentTypeId next = 0;
  BW_ASSERT(next < kNoType, "too many component types");
  return next++;
}
void GrowIndex(std::vector<uint32_t>& table, uint32_t index) {
  table.resize(std::max<size_t>(size_t{index} + 1, table.size() * 2), 0);
}
}  // namespace ecs_detail

namespace {
// Worlds alive now; a handle whose world is gone is not alive.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}

uint32_t NextWorldId() {
  static uint32_t next = 0;
  if (++next == 0) ++next;  // 0 is the null handle's
  return next;
}
}  // namespace

World* WorldRef::Get() const {
  return World::FindLive(_id);
}

bool Entity::IsAlive() const {
  const World* world = Owner.Get();
  return world != nullptr && world->IsAlive(*this);
}

std::vector<uint32_t> IComponentPool::Owners() const {
  std::vector<uint32_t> owners;
  owners.reserve(_count);
  for (uint32_t index = _lowest; index < _slotOf.size() && owners.size() < _count; ++index) {
    if (_slotOf[index] != 0) owners.push_back(index);
  }
  return owners;
}

World::World() : _id(NextWorldId()) {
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

World* World::FindLive(uint32_t id) {
  if (id == 0) return nullptr;
  // A handful of worlds live at a time.
  for (World* world : LiveWorlds()) {
    if (world->_id == id) return world;
  }
  return nullptr;
}

Entity World::NewEntity() {
  uint32_t index;
  if (_freeHead < _free.size()) {
    // Reuse the oldest freed index first: order stays deterministic and
    // stale handles are caught by the generation.
    index = _free[_freeHead++];
    if (_freeHead == _free.size()) {
      _free.clear();
      _freeHead = 0;
    } else if (_freeHead >= 4096 && _freeHead * 2 >= _free.size()) {
      _free.erase(_free.begin(), _free.begin() + static_cast<std::ptrdiff_t>(_freeHead));
      _freeHead = 0;
    }
  } else {
    index = static_cast<uint32_t>(_entities.size());
    _entities.emplace_back();
  }
  EntityRecord& entity = _entities[index];
  entity.Alive = 1;
  entity.Last = ecs_detail::kNoType;
  ++_liveCount;
  return Entity{index, entity.Generation, WorldRef(_id)};
}

void World::Destroy(Entity e) {
  CheckLive(e);
  const uint32_t index = e.Index;
  // Remove from the newest to the oldest, then end the entity.
  for (;;) {
    const uint16_t type = _entities[index].Last;
    if (type == ecs_detail::kNoType) break;
    IComponentPool& pool = *_pools[type];
    const uint32_t slot = pool.SlotOf(index);
    _entities[index].Last = pool.PrevType(slot);
    pool.Detach(index, slot);
    NotifyRemoved(type, index);
  }
  EndEntity(index);
}

IComponentPool& World::AddPool(ComponentTypeId id, std::unique_ptr<IComponentPool> pool) {
  if (id >= _pools.size()) _pools.resize(id + 1);
  _pools[id] = std::move(pool);
  if (id < _watches.size()) {
    for (const Watch& watch : _watches[id])
      watch.Watcher->PoolCreated(id, _pools[id].get());
  }
  return *_pools[id];
}

void World::RemoveComponent(IComponentPool& pool, uint32_t index) {
  const uint16_t type = static_cast<uint16_t>(pool.TypeId());
  const uint32_t slot = pool.SlotOf(index);
  const uint16_t prev = pool.PrevType(slot);
  EntityRecord& entity = _entities[index];
  if (entity.Last == type) {
    entity.Last = prev;
  } else {
    // Unlink from the middle of the chain: find the type added right after.
    uint16_t later = entity.Last;
    for (;;) {
      IComponentPool& laterPool = *_pools[later];
      const uint32_t laterSlot = laterPool.SlotOf(index);
      const uint16_t before = laterPool.PrevType(laterSlot);
      if (before == type) {
        laterPool.SetPrevType(laterSlot, prev);
        break;
      }
      later = before;
    }
  }
  pool.Detach(index, slot);
  NotifyRemoved(type, index);
  if (entity.Last == ecs_detail::kNoType) EndEntity(index);
}

void World::EndEntity(uint32_t index) {
  EntityRecord& entity = _entities[index];
  entity.Alive = 0;
  entity.Last = ecs_detail::kNoType;
  ++entity.Generation;
  if (entity.Generation == 0) entity.Generation = 1;  // never hand out (index, 0) twice
  _free.push_back(index);
  --_liveCount;
}

void World::DelAll(ComponentTypeId type) {
  IComponentPool* pool = FindPool(type);
  if (pool == nullptr || pool->Count() == 0) return;
  // Index order keeps the ends of event entities, and so the reuse of their
  // indices, independent of how the pool's slots happened to be handed out.
  // Removal clears only the entry it reads.
  for (uint32_t index = pool->_lowest; index < pool->_slotOf.size() && pool->Count() > 0;
       ++index) {
    if (pool->_slotOf[index] != 0) RemoveComponent(*pool, index);
  }
}

void World::NotifyFilters(ComponentTypeId type, uint32_t index, bool added) {
  for (const Watch& watch : _watches[type]) {
    // A type both included and excluded keeps the filter empty whatever comes or goes.
    if (watch.Included && watch.Excluded) continue;
    if (added) {
      watch.Watcher->OnAdded(index, watch.Included);
    } else {
      watch.Watcher->OnRemoved(index, watch.Included);
    }
  }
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
  auto attach = [&](ComponentTypeId t, bool included) {
    if (t >= _watches.size()) _watches.resize(t + 1);
    auto& watches = _watches[t];
    // A type both included and excluded is watched once, for both.
    for (Watch& watch : watches) {
      if (watch.Watcher == &ref) {
        (included ? watch.Included : watch.Excluded) = true;
        return;
      }
    }
    watches.push_back(Watch{&ref, included, !included});
  };
  for (auto t : ref._include)
    attach(t, true);
  for (auto t : ref._exclude)
    attach(t, false);
  // Fill from the existing entities, in index order.
  for (uint32_t i = 1; i < _entities.size(); ++i) {
    if (_entities[i].Alive) ref.ApplyRefresh(i);
  }
  return ref;
}

std::vector<ComponentTypeId> World::ComponentOrder(Entity e) const {
  CheckLive(e);
  std::vector<ComponentTypeId> order;
  for (uint16_t type = _entities[e.Index].Last; type != ecs_detail::kNoType;) {
    order.push_back(type);
    IComponentPool& pool = *_pools[type];
    type = pool.PrevType(pool.SlotOf(e.Index));
  }
  std::reverse(order.begin(), order.end());
  return order;
}

size_t World::ComponentCount(Entity e) const {
  if (!IsAlive(e)) return 0;
  size_t count = 0;
  for (uint16_t type = _entities[e.Index].Last; type != ecs_detail::kNoType; ++count) {
    IComponentPool& pool = *_pools[type];
    type = pool.PrevType(pool.SlotOf(e.Index));
  }
  return count;
}

std::vector<Entity> World::AllEntities() const {
  std::vector<Entity> result;
  result.reserve(_liveCount);
  for (uint32_t i = 1; i < _entities.size(); ++i) {
    if (_entities[i].Alive) result.push_back(HandleAt(i));
  }
  return result;
}

// --- Filter -----------------------------------------------------------------

Filter::Filter(World& world, std::vector<ComponentTypeId> include,
               std::vector<ComponentTypeId> exclude)
    : _world(world), _include(std::move(include)), _exclude(std::move(exclude)) {
  for (ComponentTypeId t : _include)
    _includePools.push_back(_world.FindPool(t));
  for (ComponentTypeId t : _exclude)
    _excludePools.push_back(_world.FindPool(t));
}

void Filter::PoolCreated(ComponentTypeId type, const IComponentPool* pool) {
  for (size_t i = 0; i < _include.size(); ++i) {
    if (_include[i] == type) _includePools[i] = pool;
  }
  for (size_t i = 0; i < _exclude.size(); ++i) {
    if (_exclude[i] == type) _excludePools[i] = pool;
  }
}

Entity Filter::First() const {
  return _members.empty() ? NullEntity : HandleOf(0);
}

bool Filter::Contains(Entity e) const {
  if (e.Owner.Id() != _world._id) return false;
  if (!IsMember(e.Index)) return false;
  return HandleOf(_position[e.Index] - 1).Generation == e.Generation;
}

bool Filter::IncludesType(ComponentTypeId type) const {
  return std::binary_search(_include.begin(), _include.end(), type);
}

bool Filter::Matches(uint32_t index) const {
  for (const IComponentPool* pool : _includePools) {
    if (pool == nullptr || !pool->Has(index)) return false;
  }
  for (const IComponentPool* pool : _excludePools) {
    if (pool != nullptr && pool->Has(index)) return false;
  }
  return true;
}

void Filter::Append(uint32_t index) {
  _members.push_back(index);
  if (index >= _position.size()) ecs_detail::GrowIndex(_position, index);
  _position[index] = static_cast<uint32_t>(_members.size());
}

void Filter::Erase(uint32_t index) {
  // Swap with the last member; order stays a pure function of the history.
  const uint32_t hole = _position[index] - 1;
  const uint32_t last = _members.back();
  _members[hole] = last;
  _position[last] = hole + 1;
  _members.pop_back();
  _position[index] = 0;
}

// An unlocked filter is up to date, so a member is the live entity at its
// index and only what came or went can change its membership.
void Filter::OnAdded(uint32_t index, bool included) {
  if (_locks > 0) {
    HoldBack(index);
  } else if (included) {
    if (!IsMember(index) && Matches(index)) Append(index);
  } else if (IsMember(index)) {
    Erase(index);
  }
}

void Filter::OnRemoved(uint32_t index, bool included) {
  if (_locks > 0) {
    HoldBack(index);
  } else if (included) {
    if (IsMember(index)) Erase(index);
  } else if (!IsMember(index) && _world._entities[index].Alive && Matches(index)) {
    Append(index);
  }
}

void Filter::HoldBack(uint32_t index) {
  _pending.push_back(index);
  if (!IsMember(index)) return;
  const uint32_t pos = _position[index] - 1;
  if (_heldGeneration.size() < _members.size()) _heldGeneration.resize(_members.size(), 0);
  if (_heldGeneration[pos] == 0) {
    _heldGeneration[pos] = uint64_t{_world._entities[index].Generation} + 1;
    _heldPositions.push_back(pos);
  }
}

// Only for a filter that is up to date but for this entity.
void Filter::ApplyRefresh(uint32_t index) {
  const bool matches = _world._entities[index].Alive != 0 && Matches(index);
  const bool member = IsMember(index);
  if (member && !matches) {
    Erase(index);
  } else if (matches && !member) {
    Append(index);
  }
}

void Filter::ApplyHeldBack() {
  // Members that ended during the pass leave first: their index may name a
  // newcomer now, which then joins like any other.
  _stale.clear();
  for (uint32_t pos : _heldPositions) {
    const uint32_t index = _members[pos];
    if (_heldGeneration[pos] - 1 != _world._entities[index].Generation) _stale.push_back(index);
    _heldGeneration[pos] = 0;
  }
  _heldPositions.clear();
  for (uint32_t index : _stale)
    Erase(index);
  // Applying may not re-enter: nothing iterates during the refresh.
  for (size_t i = 0; i < _pending.size(); ++i)
    ApplyRefresh(_pending[i]);
  _pending.clear();
}

bool Filter::StillHasIncludes(size_t pos) const {
  // A member nothing was held back for is unchanged.
  if (pos >= _heldGeneration.size() || _heldGeneration[pos] == 0) return true;
  const uint32_t index = _members[pos];
  if (_heldGeneration[pos] - 1 != _world._entities[index].Generation) return false;
  for (const IComponentPool* pool : _includePools) {
    if (pool == nullptr || !pool->Has(index)) return false;
  }
  return true;
}

Filter::Iterator::Iterator(Iterator&& other) noexcept
    : _filter(other._filter), _pos(other._pos), _end(other._end) {
  other._filter = nullptr;
}

void Filter::Iterator::SkipStale() {
  while (_pos < _end && !_filter->StillHasIncludes(_pos))
    ++_pos;
}

}  // namespace bulwark
