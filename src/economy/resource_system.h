// The resource service: creates the resource entities and is the only way their amounts change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "economy/resource.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "services/ports/analytics_port.h"

namespace bulwark {

class ResourceSystem : public ISystem {
 public:
  ResourceSystem(World& world, const GameConfiguration& configuration, const GameContext& context,
                 IAnalytics& analytics);

  // After the save has been read: creates the configured resources the save lacks, then marks
  // every resource changed so that each is announced once at start.
  void Init() override;

  // Scans the resource entities; meant for the start, when the dictionary is being built.
  bool IsResourceExists(std::string_view id);
  // The stored handle, or the null handle when the id has none.
  Entity GetResourceEntity(std::string_view id) const;
  // A copy of the resource; an empty one (and an error in the log) for an unknown id.
  Resource GetResource(std::string_view id) const;
  // Additions are bounded by a non-negative capacity, except for Experience, whose capacity is
  // the next level's requirement.
  void AddResource(std::string_view id, int64_t amount, std::string_view category,
                   std::string_view itemId);
  void AddResource(const Resource& res, std::string_view category, std::string_view itemId);
  // Never refuses: callers check HasResource first. The amount does not go below 0.
  void RemoveResource(std::string_view id, int64_t amount, std::string_view category,
                      std::string_view itemId);
  void RemoveResource(const Resource& res, std::string_view category, std::string_view itemId);
  // False for an unknown id.
  bool HasResource(std::string_view id, int64_t amount) const;
  // Sets the capacity (the castle's wall health, the next level's experience) and marks the
  // resource changed so that its counters show the new bound.
  void SetCapacity(std::string_view id, int64_t capacity);
  // The icon of the first description of the id, or none.
  std::optional<std::string> GetResourceSprite(std::string_view id) const;

  std::map<std::string, Entity, std::less<>> ResourcesEntity;
  // Soft added (as requested, before the capacity cut it) since the latest battle began.
  int64_t EarnedSoftDuringBattle = 0;
  // How much each amount grew through additions since the latest battle began (what a full
  // purse could not take left out), by resource id.
  std::map<std::string, int64_t, std::less<>> GainedDuringBattle;

 private:
  // The live resource component of the id, or null after logging the caller's error.
  Resource* Find(std::string_view id, std::string_view operation) const;

  World& _world;
  Filter& _resources;
  const GameConfiguration& _configuration;
  const GameContext& _context;
  IAnalytics& _analytics;
};

// Saturating arithmetic for amounts: a sum beyond the int64 range stops at its limit instead of
// overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b);
int64_t SaturatingSubtract(int64_t a, int64_t b);
// Analytics takes 32-bit amounts; larger ones are reported as the nearest int32 limit.
int32_t SaturateToInt32(int64_t value);

}  // namespace bulwark
