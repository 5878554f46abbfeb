// The entity world: entities as generation-checked handles, components in
// sparse sets, and filters whose membership changes are held back while they
// are being iterated.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <typeinfo>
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
  static const ComponentTypeId id = ecs_detail::NextComponentTypeId();
  return id;
}

// (index, generation, world). Index 0 is never used by a real entity, so the
// default handle (0, 0) is the null handle.
struct Entity {
  uint32_t Index = 0;
  uint32_t Generation = 0;
  World* Owner = nullptr;

  bool IsNull() const { return Index == 0 && Generation == 0; }
  // True while the world exists and the entity at Index has this generation.
  bool IsAlive() const;

  friend bool operator==(const Entity& a, const Entity& b) {
    return a.Index == b.Index && a.Generation == b.Generation && a.Owner == b.Owner;
  }
};

inline constexpr Entity NullEntity{};

// Type-erased view of a component pool, used by destruction, one-frame
// removal and the save writer.
class IComponentPool {
 public:
  virtual ~IComponentPool() = default;
  virtual ComponentTypeId TypeId() const = 0;
  virtual const std::type_info& Type() const = 0;
  virtual bool Has(uint32_t index) const = 0;
  virtual const void* GetRaw(uint32_t index) const = 0;
  virtual void* GetRaw(uint32_t index) = 0;
  virtual size_t Count() const = 0;
  // Entity indices that hold the component, in pool order.
  virtual const std::vector<uint32_t>& Owners() const = 0;

 protected:
  friend class World;
  virtual void AddDefault(uint32_t index) = 0;
  virtual void Remove(uint32_t index) = 0;
};

template <class T>
class ComponentPool final : public IComponentPool {
 public:
  ComponentTypeId TypeId() const override { return TypeIdOf<T>(); }
  const std::type_info& Type() const override { return typeid(T); }
  bool Has(uint32_t index) const override {
    return index < _slotOf.size() && _slotOf[index] != 0;
  }
  const void* GetRaw(uint32_t index) const override { return &At(index); }
  void* GetRaw(uint32_t index) override { return &At(index); }
  size_t Count() const override { return _owners.size(); }
  const std::vector<uint32_t>& Owners() const override { return _owners; }

  T& At(uint32_t index) {
    BW_ASSERT(Has(index), "component is not present on the entity");
    return _items[_slotOf[index] - 1];
  }
  const T& At(uint32_t index) const {
    BW_ASSERT(Has(index), "component is not present on the entity");
    return _items[_slotOf[index] - 1];
  }

 protected:
  void AddDefault(uint32_t index) override {
    if (index >= _slotOf.size()) {
      _slotOf.resize(index + 1, 0);
      _ownerPos.resize(index + 1, 0);
    }
    uint32_t slot;
    if (!_freeSlots.empty()) {
      slot = _freeSlots.back();
      _freeSlots.pop_back();
      _items[slot] = T{};
    } else {
      slot = static_cast<uint32_t>(_items.size());
      _items.emplace_back();
    }
    _slotOf[index] = slot + 1;
    _owners.push_back(index);
    _ownerPos[index] = static_cast<uint32_t>(_owners.size());
  }

  void Remove(uint32_t index) override {
    uint32_t slot = _slotOf[index] - 1;
    // Release what the component holds now rather than when the slot is reused.
    _items[slot] = T{};
    _freeSlots.push_back(slot);
    _slotOf[index] = 0;
    uint32_t pos = _ownerPos[index] - 1;
    uint32_t last = _owners.back();
    _owners[pos] = last;
    _ownerPos[last] = pos + 1;
    _owners.pop_back();
    _ownerPos[index] = 0;
  }

 private:
  // A deque keeps references to components valid while other entities gain
  // the same component type; slots are reused, never moved.
  std::deque<T> _items;
  std::vector<uint32_t> _freeSlots;
  std::vector<uint32_t> _slotOf;    // entity index -> slot + 1 (0 = absent)
  std::vector<uint32_t> _owners;    // entity indices, dense
  std::vector<uint32_t> _ownerPos;  // entity index -> position in _owners + 1
};

// Include/exclude lists of a filter.
template <class... T>
struct Include {};
template <class... T>
struct Exclude {};

// The entities that hold all of a list of component types and none of
// another. Iterating a filter locks it: membership changes that components
// coming and going would cause are applied when the last iteration ends.
// Entities that lost a required component meanwhile are skipped.
class Filter {
 public:
  class Iterator;
  struct Sentinel {};

  Iterator begin();
  Sentinel end() const { return {}; }

  // Entities now in the filter (as of the last applied change).
  size_t Count() const { return _entities.size(); }
  bool Empty() const { return _entities.empty(); }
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

    Entity operator*() const { return _filter->_entities[_pos]; }
    Iterator& operator++() {
      ++_pos;
      SkipStale();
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
  Filter(World& world, std::vector<ComponentTypeId> include, std::vector<ComponentTypeId> exclude);
  void Lock() { ++_locks; }
  void Unlock();
  // Brings one entity's membership up to date (or queues it while locked).
  void Refresh(uint32_t index);
  void ApplyRefresh(uint32_t index);
  bool StillHasIncludes(const Entity& e) const;

  World& _world;
  std::vector<ComponentTypeId> _include;
  std::vector<ComponentTypeId> _exclude;
  std::vector<Entity> _entities;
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

  Entity NewEntity();
  bool IsAlive(const Entity& e) const;
  // Removes every component (updating every filter) and ends the entity.
  void Destroy(Entity e);

  // Get-or-add: the existing component, or a new value-initialised one.
  template <class T>
  T& Get(Entity e) {
    CheckLive(e);
    auto& pool = Pool<T>();
    if (!pool.Has(e.Index)) AddComponent(pool, e.Index);
    return pool.At(e.Index);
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
    return &static_cast<ComponentPool<T>*>(pool)->At(e.Index);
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
  struct EntityRecord {
    uint32_t Generation = 0;
    bool Alive = false;
    std::vector<ComponentTypeId> Order;
  };

  void CheckLive(const Entity& e) const {
    BW_ASSERT(e.Owner == this, "entity handle belongs to another world or is null");
    BW_ASSERT(IsAlive(e), "entity handle is stale");
  }
  void AddComponent(IComponentPool& pool, uint32_t index);
  void RemoveComponent(IComponentPool& pool, uint32_t index);
  void EndEntity(uint32_t index);
  void RefreshFilters(ComponentTypeId type, uint32_t index);

  std::vector<EntityRecord> _entities;
  std::deque<uint32_t> _free;
  size_t _liveCount = 0;
  std::vector<std::unique_ptr<IComponentPool>> _pools;
  std::vector<std::unique_ptr<Filter>> _filters;
  std::vector<std::vector<Filter*>> _filtersByType;
  bool _ending = false;
};

}  // namespace bulwark
