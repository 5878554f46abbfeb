// A world with the game's resources and the economy systems built on it, for the economy tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "services/ports/analytics_port.h"

namespace bulwark::testing {

// Keeps every resource it hears about.
class RecordingListener : public IResourceChanged {
 public:
  void OnResourceChanged(Resource resource) override { Calls.push_back(std::move(resource)); }
  std::vector<Resource> Calls;
};

inline GameConfiguration StandardConfiguration() {
  GameConfiguration configuration;
  configuration.Resources = {
      {"Soft", "icons/soft", 100, -1},        {"Hard", "icons/hard", 5, -1},
      {"Bolts", "icons/bolts", 0, -1},        {"Experience", "icons/experience", 0, 999},
      {"TalentPoint", "icons/talent", 0, -1}, {"Mana", "icons/mana", 0, 10},
      {"Hp", "icons/hp", 500, 500},
  };
  return configuration;
}

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : _configuration(StandardConfiguration()) {}

  // Built on demand, so a test can first change the configuration or put loaded entities
  // into the world.
  ResourceSystem& Resources() {
    if (!_resources) {
      _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
    }
    return *_resources;
  }

  // An entity as the save reader leaves it.
  Entity Loaded(const std::string& id, int64_t amount, int64_t capacity) {
    Entity entity = _world.NewEntity();
    _world.Replace(entity, Resource{id, amount, capacity});
    _world.Get<Serializable>(entity);
    return entity;
  }

  Resource& Component(const std::string& id) {
    return _world.Get<Resource>(Resources().GetResourceEntity(id));
  }

  // The state as a step begins: the start announcements have been made.
  void ClearChanges() { _world.DelAll<ResourceChangedEvent>(); }

  std::vector<RecordingAnalytics::CurrencyCall> CallsFor(const std::string& id) const {
    std::vector<RecordingAnalytics::CurrencyCall> calls;
    for (const auto& call : _analytics.Currency) {
      if (call.ResourceId == id) calls.push_back(call);
    }
    return calls;
  }

  bool LoggedErrorMentioning(const std::string& text) const {
    for (const std::string& line : Log::Captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  bulwark::World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;

 private:
  std::unique_ptr<ResourceSystem> _resources;
};

}  // namespace bulwark::testing
