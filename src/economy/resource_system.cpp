// Resource creation at start, additions, removals and the bookkeeping of Soft earned in battle.
#include "economy/resource_system.h"

#include <limits>

#include "frame/components.h"
#include "platform/log/log.h"

namespace bulwark {

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
}  // namespace

int64_t SaturatingAdd(int64_t a, int64_t b) {
  // The bound is moved to the other side of the comparison, so the test itself cannot overflow:
  // kMax - b is in range for every positive b. With a = kMax - 5 and b = 10, a exceeds kMax - 10
  // and the sum stops at kMax.
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
  // Subtracting a negative b raises the value, so the upper limit is tested here. Negating b and
  // calling SaturatingAdd would not do, since -kMin does not fit in int64. With b = kMin the bound
  // is -1, so any a from 0 up gives kMax.
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < kMin + b) return kMin;
  return a - b;
}

int32_t SaturateToInt32(int64_t value) {
  // Compared while still 64 bits wide: a bare cast would wrap, turning 4294967297 into 1.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

ResourceSystem::ResourceSystem(World& world, const GameConfiguration& configuration,
                               const GameContext& context, IAnalytics& analytics)
    : _world(world),
      _resources(world.GetFilter(Include<Resource>{})),
      _configuration(configuration),
      _context(context),
      _analytics(analytics) {}

void ResourceSystem::Init() {
  // try_emplace below never overwrites, so a handle left from an earlier Init would otherwise win
  // over the new one.
  ResourcesEntity.clear();
  for (const ResourceDescription& description : _configuration.Resources) {
    // A resource loaded from the save keeps its amount and capacity.
    if (IsResourceExists(description.Id)) continue;
    Entity entity = _world.NewEntity();
    _world.Replace(entity,
                   Resource{description.Id, description.InitialValue, description.InitialCapacity});
    // The result is dropped: Get is called here, and for the event below, to put the component on
    // the entity.
    _world.Get<Serializable>(entity);
    _world.Get<ResourceChangedEvent>(entity);
    ResourcesEntity.try_emplace(description.Id, entity);
  }
  // Loaded resources too, also those no longer configured; of two entities with one id the
  // first one stored wins.
  for (Entity entity : _resources) {
    _world.Get<ResourceChangedEvent>(entity);
    ResourcesEntity.try_emplace(_world.Get<Resource>(entity).Id, entity);
  }
}

bool ResourceSystem::IsResourceExists(std::string_view id) {
  for (Entity entity : _resources) {
    if (_world.Get<Resource>(entity).Id == id) return true;
  }
  return false;
}

Entity ResourceSystem::GetResourceEntity(std::string_view id) const {
  auto it = ResourcesEntity.find(id);
  return it != ResourcesEntity.end() ? it->second : NullEntity;
}

Resource* ResourceSystem::Find(std::string_view id, std::string_view operation) const {
  Entity entity = GetResourceEntity(id);
  Resource* resource = _world.TryGet<Resource>(entity);
  if (resource == nullptr) {
    Log::Engine().error("{}: no resource with id '{}'", operation, id);
  }
  return resource;
}

// The empty Id tells an unknown resource from a known one that has run out, as both have an Amount
// of 0.
Resource ResourceSystem::GetResource(std::string_view id) const {
  const Resource* resource = Find(id, "GetResource");
  return resource != nullptr ? *resource : Resource{};
}

void ResourceSystem::AddResource(std::string_view id, int64_t amount, std::string_view category,
                                 std::string_view itemId) {
  Resource* resource = Find(id, "AddResource");
  if (resource == nullptr) return;
  int64_t value = SaturatingAdd(resource->Amount, amount);
  // With 90 of a capacity of 100, adding 25 gives 115, cut to 100. In battle, GainedDuringBattle
  // then grows by 10, while for Soft EarnedSoftDuringBattle grows by 25.
  if (resource->Capacity >= 0 && id != ResourceIds::Experience) {
    if (value < 0) value = 0;
    if (value > resource->Capacity) value = resource->Capacity;
  }
  // Read before the write below, since the real gain is the difference between the two.
  const int64_t before = resource->Amount;
  resource->Amount = value;
  _world.Get<ResourceChangedEvent>(GetResourceEntity(id));
  // Both battle counters are only added to in this class; neither Init nor a removal lowers or
  // resets them.
  if (_context.ActiveMode() == GameActiveMode::Battle) {
    if (id == ResourceIds::Soft) {
      // The requested amount counts, even the part a full purse could not take.
      EarnedSoftDuringBattle = SaturatingAdd(EarnedSoftDuringBattle, amount);
    }
    auto gained = GainedDuringBattle.find(id);
    if (gained == GainedDuringBattle.end())
      gained = GainedDuringBattle.emplace(std::string(id), 0).first;
    gained->second = SaturatingAdd(gained->second, SaturatingSubtract(value, before));
  }
  // Reports the requested amount, not the part that fitted under the capacity.
  _analytics.AddCurrency(SaturateToInt32(amount), std::string(id), std::string(category),
                         std::string(itemId));
}

void ResourceSystem::AddResource(const Resource& res, std::string_view category,
                                 std::string_view itemId) {
  // The Capacity of `res` plays no part; the bound is that of the stored resource.
  AddResource(res.Id, res.Amount, category, itemId);
}

void ResourceSystem::RemoveResource(std::string_view id, int64_t amount, std::string_view category,
                                    std::string_view itemId) {
  Resource* resource = Find(id, "RemoveResource");
  if (resource == nullptr) return;
  int64_t value = SaturatingSubtract(resource->Amount, amount);
  // Removing 50 from 30 leaves 0, yet analytics below is told 50.
  resource->Amount = value > 0 ? value : 0;
  _world.Get<ResourceChangedEvent>(GetResourceEntity(id));
  _analytics.RemoveCurrency(SaturateToInt32(amount), std::string(id), std::string(category),
                            std::string(itemId));
}

void ResourceSystem::RemoveResource(const Resource& res, std::string_view category,
                                    std::string_view itemId) {
  RemoveResource(res.Id, res.Amount, category, itemId);
}

// An unknown id also logs an error, so this is no quiet way to test whether a resource exists.
bool ResourceSystem::HasResource(std::string_view id, int64_t amount) const {
  const Resource* resource = Find(id, "HasResource");
  return resource != nullptr && resource->Amount >= amount;
}

void ResourceSystem::SetCapacity(std::string_view id, int64_t capacity) {
  Resource* resource = Find(id, "SetCapacity");
  if (resource == nullptr) return;
  // Amount stays as it is even above the new bound; the next AddResource to a bounded resource
  // cuts it down.
  resource->Capacity = capacity;
  _world.Get<ResourceChangedEvent>(GetResourceEntity(id));
}

// Reads the configuration, not the entities, so a resource kept from a save but no longer
// configured has no icon.
std::optional<std::string> ResourceSystem::GetResourceSprite(std::string_view id) const {
  for (const ResourceDescription& description : _configuration.Resources) {
    if (description.Id == id) return description.Icon;
  }
  return std::nullopt;
}

}  // namespace bulwark
