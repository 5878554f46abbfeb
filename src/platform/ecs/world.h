// The entity world: entities as generation-checked handles, components in
// sparse sets, and filters whose membership changes are held back while they
// are being iterated.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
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

// (index, generation, world). Index 0 is never used by a real entity, so the
// default handle (0, 0) is the null handle.
struct Entity {
  uint32_t Index = 0;
  uint32_t Generation = 0;
  World* Owner = nullptr;
  // The owner's instance number: a world built where a destroyed one stood
  // must not take over the old world's handles.
  uint32_t WorldId = 0;

  bool IsNull() const { return Index == 0 && Generation == 0; }
  // True while the world exists and the entity at Index has this generation.
  bool IsAlive() const;

  friend bool operator==(const Entity& a, const Entity& b) {
    return a.Index == b.Index && a.Generation == b.Generation && a.Owner == b.Owner &&
           a.WorldId == b.WorldId;
  }
};

inline constexpr Entity NullEntity{};

// Type-erased view of a component pool, used by destruction, one-frame
// removal and the save writer. The sparse index lives here, outside the
// virtual interface, because filters test presence for every member they
// hand out.
class IComponentPool {
 public:
  virtual ~IComponentPool() = default;
  virtual ComponentTypeId TypeId() const = 0;
  virtual const std::type_info& Type() const = 0;
  bool Has(uint32_t index) const { return index < _slotOf.size() && _slotOf[index] != 0; }
  virtual const void* GetRaw(uint32_t index) const = 0;
  virtual void* GetRaw(uint32_t index) = 0;
  size_t Count() const { return _owners.size(); }
  // Entity indices that hold the component, in pool order.
  const std::vector<uint32_t>& Owners() const { return _owners; }

 protected:
  friend class World;
  virtual void AddDefault(uint32_t index) = 0;
  virtual void Remove(uint32_t index) = 0;

  // Records that index holds the item in slot.
  void Attach(uint32_t index, uint32_t slot) {
    if (index >= _slotOf.size()) {
      _slotOf.resize(index + 1, 0);
      _ownerPos.resize(index + 1, 0);
    }
    _slotOf[index] = slot + 1;
    _owners.push_back(index);
    _ownerPos[index] = static_cast<uint32_t>(_owners.size());
  }
  // Forgets index and returns the slot it held.
  uint32_t Detach(uint32_t index) {
    uint32_t slot = _slotOf[index] - 1;
    _slotOf[index] = 0;
    uint32_t pos = _ownerPos[index] - 1;
    uint32_t last = _owners.back();
    _owners[pos] = last;
    _ownerPos[last] = pos + 1;
    _owners.pop_back();
    _ownerPos[index] = 0;
    return slot;
  }
  uint32_t SlotOf(uint32_t index) const { return _slotOf[index] - 1; }

 private:
  std::vector<uint32_t> _slotOf;    // entity index -> slot + 1 (0 = absent)
  std::vector<uint32_t> _owners;    // entity indices, dense
  std::vector<uint32_t> _ownerPos;  // entity index -> position in _owners + 1
};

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

}  // namespace ecs_detail

template <class T>
class ComponentPool final : public IComponentPool {
 public:
  ComponentTypeId TypeId() const override { return TypeIdOf<T>(); }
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
  // For callers that have just checked presence.
  T& AtPresent(uint32_t index) { return _items[SlotOf(index)]; }

  void AddDefault(uint32_t index) override {
    uint32_t slot;
    if (!_freeSlots.empty()) {
      // Removal already reset the slot to a fresh value.
      slot = _freeSlots.back();
      _freeSlots.pop_back();
    } else {
      slot = _items.size();
      _items.Grow();
    }
    Attach(index, slot);
  }

  void Remove(uint32_t index) override {
    uint32_t slot = Detach(index);
    // Release what the component holds now rather than when the slot is reused.
    _items[slot] = T{};
    _freeSlots.push_back(slot);
  }

 private:
  // Slots are reused, never moved.
  ecs_detail::BlockStore<T> _items;
  std::vector<uint32_t> _freeSlots;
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

  Iterator begin();
  Sentinel end() const { return {}; }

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
    Iterator(Filter& filter);
    ~Iterator();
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
  struct Member {
    uint32_t Index;
    uint32_t Generation;
  };

  Filter(World& world, std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude);
  void Lock() { ++_locks; }
  void Unlock();
  // Brings one entity's membership up to date (or queues it while locked).
  void Refresh(uint32_t index);
  void ApplyRefresh(uint32_t index);
  bool StillHasIncludes(const Member& m) const;
  inline Entity HandleOf(const Member& m) const;

  World& _world;
  std::vector<ComponentTypeId> _include;
  std::vector<ComponentTypeId> _exclude;
  std::vector<Member> _members;
  std::vector<uint32_t> _position;  // entity index -> position + 1
  std::vector<uint32_t> _pending;   // entity indices to refresh on unlock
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
  // This world's instance number, carried by its handles.
  uint32_t Id() const { return _id; }

  Entity NewEntity();
  bool IsAlive(const Entity& e) const {
    return e.Owner == this && e.WorldId == _id && IsCurrent(e.Index, e.Generation);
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
    if (id >= _pools.size()) _pools.resize(id + 1);
    if (!_pools[id]) _pools[id] = std::make_unique<ComponentPool<T>>();
    return static_cast<ComponentPool<T>&>(*_pools[id]);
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
  const std::vector<ComponentTypeId>& ComponentOrder(Entity e) const;
  size_t ComponentCount(Entity e) const;
  // Number of live entities.
  size_t EntityCount() const { return _liveCount; }
  // Live entities in index order.
  std::vector<Entity> AllEntities() const;

 private:
  friend class Filter;
  // Liveness is checked on every component access, so it is one compare: an
  // ended entity's slot already holds the generation its index will carry
  // next, which no handle has yet.
  bool IsCurrent(uint32_t index, uint32_t generation) const {
    return index != 0 && index < _generations.size() && _generations[index] == generation;
  }
  void CheckLive(const Entity& e) const {
    BW_ASSERT(e.Owner == this && e.WorldId == _id,
              "entity handle belongs to another world or is null");
    BW_ASSERT(IsCurrent(e.Index, e.Generation), "entity handle is stale");
  }
  Entity HandleAt(uint32_t index) const {
    return Entity{index, _generations[index], const_cast<World*>(this), _id};
  }
  template <class T>
  [[gnu::noinline]] T& AddNew(uint32_t index) {
    auto& pool = Pool<T>();
    AddComponent(pool, index);
    return pool.AtPresent(index);
  }
  void AddComponent(IComponentPool& pool, uint32_t index);
  void RemoveComponent(IComponentPool& pool, uint32_t index);
  void EndEntity(uint32_t index);
  void RefreshFilters(ComponentTypeId type, uint32_t index);

  uint32_t _id;
  std::vector<uint32_t> _generations;  // per entity index
  std::vector<uint8_t> _alive;         // per entity index
  // Per entity index: component types in the order they were added.
  std::vector<std::vector<ComponentTypeId>> _orders;
  std::deque<uint32_t> _free;
  size_t _liveCount = 0;
  std::vector<std::unique_ptr<IComponentPool>> _pools;
  std::vector<std::unique_ptr<Filter>> _filters;
  std::vector<std::vector<Filter*>> _filtersByType;
  std::vector<uint32_t> _scratch;  // reused by DelAll
};

inline Entity Filter::HandleOf(const Member& m) const {
  return Entity{m.Index, m.Generation, &_world, _world._id};
}

inline Entity Filter::Iterator::operator*() const {
  return _filter->HandleOf(_filter->_members[_pos]);
}

}  // namespace bulwark
