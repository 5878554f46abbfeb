// The entity world: entities as generation-checked handles, components in
// sparse sets, and filters whose membership changes are held back while they
// are being iterated.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ecs/assert.h"

namespace bulwark {

class World;
class Filter;

using ComponentTypeId = uint32_t;

namespace ecs_detail {
ComponentTypeId NextComponentTypeId();

// Type ids are kept in 16 bits inside the world (an entity's component order
// is a chain of them); this one marks the end of a chain.
inline constexpr uint16_t kNoType = 0xFFFF;
}  // namespace ecs_detail

// A process-wide id per component type, handed out on first use.
template <class T>
ComponentTypeId TypeIdOf() {
  // `const A` would get an id and a pool of its own, apart from `A`'s.
  static_assert(std::is_same_v<T, std::remove_cvref_t<T>>,
                "component types are named without const, volatile or reference");
  static const ComponentTypeId id = ecs_detail::NextComponentTypeId();
  return id;
}

// The world a handle belongs to, by the world's instance number: a world
// built where a destroyed one stood gets a new number, so it never takes over
// the old world's handles. Reads as a pointer to the world, null once the
// world is gone.
class WorldRef {
 public:
  constexpr WorldRef() = default;
  constexpr WorldRef(std::nullptr_t) {}  // NOLINT: reads like the pointer it stands for
  constexpr explicit WorldRef(uint32_t id) : _id(id) {}

  constexpr uint32_t Id() const { return _id; }
  // The world, or null when it is gone (or the handle is null).
  World* Get() const;
  operator World*() const { return Get(); }  // NOLINT: reads like the pointer it stands for
  World* operator->() const;
  World& operator*() const { return *operator->(); }

  friend constexpr bool operator==(WorldRef a, WorldRef b) { return a._id == b._id; }

 private:
  uint32_t _id = 0;
};

// (index, generation, world). Index 0 is never used by a real entity, so the
// default handle (0, 0) is the null handle.
struct Entity {
  uint32_t Index = 0;
  uint32_t Generation = 0;
  WorldRef Owner;

  bool IsNull() const { return Index == 0 && Generation == 0; }
  // True while the world exists and the entity at Index has this generation.
  bool IsAlive() const;

  friend bool operator==(const Entity& a, const Entity& b) {
    return a.Index == b.Index && a.Generation == b.Generation && a.Owner == b.Owner;
  }
};

inline constexpr Entity NullEntity{};

namespace ecs_detail {

// Items in fixed-size blocks of about 16 KiB: an item never moves once made
// (references stay valid while others are added), and neighbouring slots sit
// side by side in memory for filter passes.
template <class T>
class BlockStore {
 public:
  static constexpr uint32_t kShift = [] {
    uint32_t shift = 0;
    while ((sizeof(T) << (shift + 1)) <= 16384u)
      ++shift;
    return shift;
  }();
  static constexpr uint32_t kPerBlock = 1u << kShift;
  static constexpr uint32_t kMask = kPerBlock - 1;

  T& operator[](uint32_t i) { return _blocks[i >> kShift][i & kMask]; }
  const T& operator[](uint32_t i) const { return _blocks[i >> kShift][i & kMask]; }
  uint32_t size() const { return _size; }
  // Appends a value-initialised item (blocks are value-initialised whole).
  void Grow() {
    if ((_size >> kShift) == _blocks.size()) _blocks.push_back(std::make_unique<T[]>(kPerBlock));
    ++_size;
  }

 private:
  std::vector<std::unique_ptr<T[]>> _blocks;
  uint32_t _size = 0;
};

// Makes room for index in a table by entity index, doubling it at least: a
// world growing one entity at a time grows its tables a few times only.
void GrowIndex(std::vector<uint32_t>& table, uint32_t index);

}  // namespace ecs_detail

// Type-erased view of a component pool, used by destruction, one-frame
// removal and the save writer. Everything but the items themselves lives
// here, outside any virtual call: presence is tested for every member a
// filter hands out, and destruction unlinks components it knows by type id
// only.
class IComponentPool {
 public:
  virtual ~IComponentPool() = default;
  ComponentTypeId TypeId() const { return _typeId; }
  virtual const std::type_info& Type() const = 0;
  bool Has(uint32_t index) const { return index < _slotOf.size() && _slotOf[index] != 0; }
  virtual const void* GetRaw(uint32_t index) const = 0;
  virtual void* GetRaw(uint32_t index) = 0;
  size_t Count() const { return _count; }
  // Entity indices that hold the component, in index order.
  std::vector<uint32_t> Owners() const;

 protected:
  friend class World;
  IComponentPool(ComponentTypeId typeId, bool resetOnRemove)
      : _typeId(typeId), _resetOnRemove(resetOnRemove) {}

  uint32_t SlotOf(uint32_t index) const { return _slotOf[index] - 1; }
  // Records that index holds the type now, after prev in its component order;
  // returns the slot, the last one freed if there is one, else a new one.
  uint32_t Attach(uint32_t index, uint16_t prev) {
    uint32_t slot;
    if (_freeHead != kNoSlot) {
      slot = _freeHead;
      _freeHead = _links[slot];
      _links[slot] = prev;
    } else {
      slot = static_cast<uint32_t>(_links.size());
      _links.push_back(prev);
    }
    if (index >= _slotOf.size()) ecs_detail::GrowIndex(_slotOf, index);
    _slotOf[index] = slot + 1;
    if (_count == 0 || index < _lowest) _lowest = index;
    ++_count;
    return slot;
  }
  // Forgets index; its slot is the next one handed out.
  void Detach(uint32_t index, uint32_t slot) {
    _slotOf[index] = 0;
    _links[slot] = _freeHead;
    _freeHead = slot;
    --_count;
    if (_resetOnRemove) ResetSlot(slot);
  }
  // The type added before this one on the entity in slot (kNoType: none).
  uint16_t PrevType(uint32_t slot) const { return static_cast<uint16_t>(_links[slot]); }
  void SetPrevType(uint32_t slot, uint16_t type) { _links[slot] = type; }
  // Returns a removed component's slot to a fresh value (for types that hold
  // resources, so that they are released at once).
  virtual void ResetSlot(uint32_t slot) = 0;

 private:
  std::vector<uint32_t> _slotOf;     // entity index -> slot + 1 (0 = absent)
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  // Slot -> the type added before this one on the same entity (kNoType:
  // none), or for a free slot the next free one: the last freed is reused first.
  std::vector<uint32_t> _links;
  uint32_t _freeHead = kNoSlot;
  uint32_t _count = 0;
  // No holder sits below this index (the lowest attached since the pool was
  // last empty): one-frame removal starts its walk here.
  uint32_t _lowest = 0;
  ComponentTypeId _typeId;
  bool _resetOnRemove;
};

template <class T>
class ComponentPool final : public IComponentPool {
 public:
  // A type that holds nothing to release is reset when its slot is reused
  // rather than when it is removed: removal then never touches the item.
  static constexpr bool kResetOnReuse = std::is_trivially_destructible_v<T>;

  ComponentPool() : IComponentPool(TypeIdOf<T>(), !kResetOnReuse) {}
  const std::type_info& Type() const override { return typeid(T); }
  const void* GetRaw(uint32_t index) const override { return &At(index); }
  void* GetRaw(uint32_t index) override { return &At(index); }

  T& At(uint32_t index) {
    BW_ASSERT(Has(index), "component is not present on the entity");
    return _items[SlotOf(index)];
  }
  const T& At(uint32_t index) const {
    BW_ASSERT(Has(index), "component is not present on the entity");
    return _items[SlotOf(index)];
  }

 protected:
  friend class World;
  friend class Filter;
  // For callers that have just checked presence.
  T& AtPresent(uint32_t index) { return _items[SlotOf(index)]; }

  T& Emplace(uint32_t index, uint16_t prev) {
    uint32_t slot = Attach(index, prev);
    if (slot == _items.size()) {
      _items.Grow();  // new items are value-initialised
    } else if constexpr (kResetOnReuse) {
      _items[slot] = T{};
    }
    return _items[slot];
  }

  void ResetSlot(uint32_t slot) override {
    if constexpr (!kResetOnReuse) _items[slot] = T{};
  }

 private:
  // Slots are reused, never moved.
  ecs_detail::BlockStore<T> _items;
};

// Include/exclude lists of a filter.
template <class... T>
struct Include {};
template <class... T>
struct Exclude {};

// The entities that hold all of a list of component types and none of
// another. Iterating a filter locks it: membership changes that components
// coming and going would cause are applied when the last iteration ends.
// Entities that lost a required component meanwhile are skipped (the body
// never sees a deleted component); one that gained an excluded component is
// still visited in that pass, and entities that joined wait for the next.
class Filter {
 public:
  class Iterator;
  struct Sentinel {};

  inline Iterator begin();
  Sentinel end() const { return {}; }

  // A pass handing the body the components C... (each one of the included
  // types, `const` where only read) of every member, and the handle first if
  // the body takes one: fn(C&...) or fn(Entity, C&...). The same members in
  // the same order as a range-for, and the same rules for changes made
  // meanwhile; the pools are looked up once per pass instead of per member.
  template <class... C, class Fn>
  void Each(Fn&& fn);

  // Entities now in the filter (as of the last applied change).
  size_t Count() const { return _members.size(); }
  bool Empty() const { return _members.empty(); }
  // The first member, or the null handle.
  Entity First() const;
  bool Contains(Entity e) const;
  const std::vector<ComponentTypeId>& IncludeTypes() const { return _include; }
  const std::vector<ComponentTypeId>& ExcludeTypes() const { return _exclude; }
  bool IsLocked() const { return _locks > 0; }

  class Iterator {
   public:
    inline explicit Iterator(Filter& filter);
    ~Iterator() {
      if (_filter != nullptr) _filter->Unlock();
    }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;
    Iterator(Iterator&& other) noexcept;

    inline Entity operator*() const;
    Iterator& operator++() {
      ++_pos;
      // With no change held back, nothing the filter watches has changed
      // since the pass began: every member still holds what it was found by.
      if (!_filter->_pending.empty()) SkipStale();
      return *this;
    }
    bool operator!=(Sentinel) const { return _pos < _end; }
    bool operator==(Sentinel) const { return _pos >= _end; }

   private:
    void SkipStale();
    Filter* _filter;
    size_t _pos = 0;
    size_t _end = 0;
  };

 private:
  friend class World;
  // Unlocks when a pass ends, however it ends.
  class PassLock {
   public:
    explicit PassLock(Filter& filter) : _filter(filter) { _filter.Lock(); }
    ~PassLock() { _filter.Unlock(); }
    PassLock(const PassLock&) = delete;
    PassLock& operator=(const PassLock&) = delete;

   private:
    Filter& _filter;
  };

  Filter(World& world, std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude);
  void Lock() { ++_locks; }
  // Passes end far more often than anything is held back during one: with
  // nothing pending (and so nothing noted by position either) the last
  // unlock has nothing to apply.
  void Unlock() {
    BW_ASSERT(_locks > 0, "filter unlocked more often than locked");
    if (--_locks > 0 || _pending.empty()) return;
    ApplyHeldBack();
  }
  // The last pass has ended with changes held back: applies them.
  void ApplyHeldBack();
  bool IsMember(uint32_t index) const {
    return index < _position.size() && _position[index] != 0;
  }
  // Whether the live entity at index holds every included type and no excluded one.
  bool Matches(uint32_t index) const;
  void Append(uint32_t index);
  void Erase(uint32_t index);
  // A component of a type the filter watches came (or went) at index: the
  // membership follows at once, or when the last pass ends.
  void OnAdded(uint32_t index, bool included);
  void OnRemoved(uint32_t index, bool included);
  // Brings one entity's membership up to date from scratch.
  void ApplyRefresh(uint32_t index);
  // While locked: whether the member at pos is the entity it was when the
  // pass began and still holds every included type.
  bool StillHasIncludes(size_t pos) const;
  // While locked: a change to the entity at index is held back. A member's
  // generation is noted at its first one, while it is still that entity: it
  // may end and its index be reused before the pass is over.
  void HoldBack(uint32_t index);
  bool IncludesType(ComponentTypeId type) const;
  void PoolCreated(ComponentTypeId type, const IComponentPool* pool);
  // The handle of the member at pos.
  inline Entity HandleOf(size_t pos) const;

  World& _world;
  std::vector<ComponentTypeId> _include;
  std::vector<ComponentTypeId> _exclude;
  // The pools of _include and _exclude, in the same order (null until made).
  std::vector<const IComponentPool*> _includePools;
  std::vector<const IComponentPool*> _excludePools;
  // Entity indices. An unlocked filter is up to date, so a member is the
  // live entity at its index and needs no generation of its own.
  std::vector<uint32_t> _members;
  std::vector<uint32_t> _position;  // entity index -> position + 1
  std::vector<uint32_t> _pending;   // entity indices to refresh on unlock
  // By position, while locked: generation + 1 of a member whose change is
  // held back (0: none), and the positions noted.
  std::vector<uint64_t> _heldGeneration;
  std::vector<uint32_t> _heldPositions;
  std::vector<uint32_t> _stale;  // reused by Unlock
  int _locks = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // True while a world lives at this address.
  static bool IsLive(const World* world);
  // The live world with this instance number, or null.
  static World* FindLive(uint32_t id);
  // This world's instance number, carried by its handles.
  uint32_t Id() const { return _id; }

  Entity NewEntity();
  bool IsAlive(const Entity& e) const {
    return e.Owner.Id() == _id && IsCurrent(e.Index, e.Generation);
  }
  // Removes every component (updating every filter) and ends the entity.
  void Destroy(Entity e);

  // Get-or-add: the existing component, or a new value-initialised one.
  template <class T>
  T& Get(Entity e) {
    CheckLive(e);
    // The common case, a component already present, stays free of calls.
    IComponentPool* pool = FindPool(TypeIdOf<T>());
    if (pool != nullptr && pool->Has(e.Index)) [[likely]] {
      return static_cast<ComponentPool<T>*>(pool)->AtPresent(e.Index);
    }
    return AddNew<T>(e.Index);
  }

  template <class T>
  bool Has(Entity e) const {
    if (!IsAlive(e)) return false;
    const auto* pool = FindPool(TypeIdOf<T>());
    return pool != nullptr && pool->Has(e.Index);
  }

  template <class T>
  T* TryGet(Entity e) {
    if (!IsAlive(e)) return nullptr;
    auto* pool = FindPool(TypeIdOf<T>());
    if (pool == nullptr || !pool->Has(e.Index)) return nullptr;
    return &static_cast<ComponentPool<T>*>(pool)->AtPresent(e.Index);
  }
  template <class T>
  const T* TryGet(Entity e) const {
    return const_cast<World*>(this)->TryGet<T>(e);
  }

  // Gets the component and overwrites it with value.
  template <class T>
  T& Replace(Entity e, T value) {
    T& c = Get<T>(e);
    c = std::move(value);
    return c;
  }

  // Deletes the component if present; the entity ends with its last component.
  template <class T>
  void Del(Entity e) {
    CheckLive(e);
    auto* pool = FindPool(TypeIdOf<T>());
    if (pool == nullptr || !pool->Has(e.Index)) return;
    RemoveComponent(*pool, e.Index);
  }

  // Deletes the component from every entity that holds it (one-frame events).
  template <class T>
  void DelAll() {
    DelAll(TypeIdOf<T>());
  }
  void DelAll(ComponentTypeId type);

  template <class T>
  ComponentPool<T>& Pool() {
    ComponentTypeId id = TypeIdOf<T>();
    if (id < _pools.size() && _pools[id]) [[likely]] {
      return static_cast<ComponentPool<T>&>(*_pools[id]);
    }
    return static_cast<ComponentPool<T>&>(AddPool(id, std::make_unique<ComponentPool<T>>()));
  }

  IComponentPool* FindPool(ComponentTypeId id) const {
    return id < _pools.size() ? _pools[id].get() : nullptr;
  }

  // The filter of entities with every type of I... and none of E...; one
  // shared instance per distinct list.
  template <class... I, class... E>
  Filter& GetFilter(Include<I...> = {}, Exclude<E...> = {}) {
    return GetFilter(std::vector<ComponentTypeId>{TypeIdOf<I>()...},
                     std::vector<ComponentTypeId>{TypeIdOf<E>()...});
  }
  Filter& GetFilter(std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude);

  // Component types of the entity in the order they were added.
  std::vector<ComponentTypeId> ComponentOrder(Entity e) const;
  size_t ComponentCount(Entity e) const;
  // Number of live entities.
  size_t EntityCount() const { return _liveCount; }
  // Live entities in index order.
  std::vector<Entity> AllEntities() const;

 private:
  friend class Filter;
  // Per entity index. An entity's component order is a chain through the
  // pools: Last is its newest type, and each pool slot names the type added
  // before it on the same entity. No per-entity list to allocate, appending
  // is one write, and destruction walks it newest first.
  struct EntityRecord {
    uint32_t Generation = 0;
    uint16_t Last = ecs_detail::kNoType;
    uint8_t Alive = 0;
  };
  // What a filter watches a type for.
  struct Watch {
    Filter* Watcher;
    bool Included;
    bool Excluded;
  };

  // Liveness is checked on every component access, so it is one compare: an
  // ended entity's slot already holds the generation its index will carry
  // next, which no handle has yet.
  bool IsCurrent(uint32_t index, uint32_t generation) const {
    return index != 0 && index < _entities.size() && _entities[index].Generation == generation;
  }
  void CheckLive(const Entity& e) const {
    BW_ASSERT(e.Owner.Id() == _id, "entity handle belongs to another world or is null");
    BW_ASSERT(IsCurrent(e.Index, e.Generation), "entity handle is stale");
  }
  Entity HandleAt(uint32_t index) const {
    return Entity{index, _entities[index].Generation, WorldRef(_id)};
  }
  template <class T>
  [[gnu::noinline]] T& AddNew(uint32_t index) {
    auto& pool = Pool<T>();
    EntityRecord& entity = _entities[index];
    T& item = pool.Emplace(index, entity.Last);
    entity.Last = static_cast<uint16_t>(pool.TypeId());
    NotifyAdded(pool.TypeId(), index);
    return item;
  }
  IComponentPool& AddPool(ComponentTypeId id, std::unique_ptr<IComponentPool> pool);
  void RemoveComponent(IComponentPool& pool, uint32_t index);
  void EndEntity(uint32_t index);
  void NotifyAdded(ComponentTypeId type, uint32_t index) {
    if (type < _watches.size() && !_watches[type].empty()) NotifyFilters(type, index, true);
  }
  void NotifyRemoved(ComponentTypeId type, uint32_t index) {
    if (type < _watches.size() && !_watches[type].empty()) NotifyFilters(type, index, false);
  }
  void NotifyFilters(ComponentTypeId type, uint32_t index, bool added);

  uint32_t _id;
  std::vector<EntityRecord> _entities;
  // Ended indices, oldest first from _freeHead on.
  std::vector<uint32_t> _free;
  size_t _freeHead = 0;
  size_t _liveCount = 0;
  std::vector<std::unique_ptr<IComponentPool>> _pools;
  std::vector<std::unique_ptr<Filter>> _filters;
  std::vector<std::vector<Watch>> _watches;  // per type: the filters that watch it
};

inline World* WorldRef::operator->() const {
  World* world = Get();
  BW_ASSERT(world != nullptr, "the entity's world is gone");
  return world;
}

inline Entity Filter::HandleOf(size_t pos) const {
  const uint32_t index = _members[pos];
  const uint64_t held = pos < _heldGeneration.size() ? _heldGeneration[pos] : 0;
  const uint32_t generation =
      held != 0 ? static_cast<uint32_t>(held - 1) : _world._entities[index].Generation;
  return Entity{index, generation, WorldRef(_world._id)};
}

inline Filter::Iterator Filter::begin() {
  return Iterator(*this);
}

inline Filter::Iterator::Iterator(Filter& filter) : _filter(&filter) {
  _filter->Lock();
  // Members are not added or moved while the filter is locked, so the pass
  // covers exactly the members it started with.
  _end = _filter->_members.size();
  if (!_filter->_pending.empty()) SkipStale();
}

inline Entity Filter::Iterator::operator*() const {
  return _filter->HandleOf(_pos);
}

template <class... C, class Fn>
void Filter::Each(Fn&& fn) {
  static_assert(sizeof...(C) > 0, "name the components the body takes");
  BW_ASSERT((IncludesType(TypeIdOf<std::remove_const_t<C>>()) && ...),
            "a pass hands out only components the filter includes");
  // Members hold every included type, so each lookup below finds its item.
  std::tuple<ComponentPool<std::remove_const_t<C>>&...> pools{
      _world.Pool<std::remove_const_t<C>>()...};
  PassLock lock(*this);
  // Members are not added or moved while the filter is locked.
  const uint32_t* members = _members.data();
  const size_t end = _members.size();
  for (size_t i = 0; i < end; ++i) {
    const uint32_t index = members[i];
    if (!_pending.empty() && !StillHasIncludes(i)) [[unlikely]] {
      continue;
    }
    std::apply(
        [&](auto&... pool) {
          if constexpr (std::is_invocable_v<Fn&, Entity, C&...>) {
            // A member handed out is the live entity at its index.
            fn(Entity{index, _world._entities[index].Generation, WorldRef(_world._id)},
               static_cast<C&>(pool.AtPresent(index))...);
          } else {
            fn(static_cast<C&>(pool.AtPresent(index))...);
          }
        },
        pools);
  }
}

}  // namespace bulwark
