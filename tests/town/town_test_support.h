// A world with resources, tower blueprints, their settings and slots, for the town tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "services/ports/analytics_port.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"
#include "ui/ports/gui_port.h"

namespace bulwark::town_test {

// Only the first promotion gets damage and a view; the others keep their defaults. The name is the
// same for each balance, so tests have to tell towers apart by blueprint id.
inline std::shared_ptr<HeroBalance> MakeBalance(int32_t unlockCost, int32_t upgradeBaseCost,
                                                float damage = 10.0f) {
  auto balance = std::make_shared<HeroBalance>();
  balance->_name = "hero";
  balance->_unlockCost = unlockCost;
  balance->_upgradeBaseCost = upgradeBaseCost;
  balance->_heroPromotion_1.Damage = damage;
  balance->_heroPromotion_1.View = "base_view";
  return balance;
}

class TownTest : public ::testing::Test {
 protected:
  // Filled in the constructor, so the list is ready before Resources() builds the system from it.
  // A test that wants other resources must change it before that first call.
  TownTest() {
    _configuration.Resources = {
        {"Soft", "icon_soft", 0, -1},
        {"Hard", "icon_hard", 0, -1},
        {"Mana", "icon_mana", 50, 50},
        {"Hp", "icon_hp", 100, 100},
    };
  }

  // LinesMentioning reads what is captured between these two calls.
  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // The id also forms the view and asset names: "archer" gives "view_archer" and "Assetarcher".
  const TowerBlueprint* AddTower(const std::string& id, TowerType type, int32_t unlockCost = 300,
                                 int32_t upgradeBaseCost = 1000) {
    auto blueprint = std::make_shared<TowerBlueprint>(
        id, type, MakeBalance(unlockCost, upgradeBaseCost), "view_" + id, "", "Asset" + id);
    // Taken before the move empties the shared_ptr; the dictionary then keeps the blueprint alive.
    const TowerBlueprint* raw = blueprint.get();
    EXPECT_TRUE(_blueprints.Add(std::move(blueprint)));
    return raw;
  }

  // Built and initialised on first use, as the idle group would at start.
  ResourceSystem& Resources() {
    if (!_resources) {
      _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
      _resources->Init();
    }
    return *_resources;
  }
  TowerSettingsSystem& Settings() {
    // Init runs only on the first call, so towers that have to be known at that moment must be
    // added beforehand.
    if (!_settings) {
      _settings = std::make_unique<TowerSettingsSystem>(_world, _blueprints);
      _settings->Init();
    }
    return *_settings;
  }

  // The slot gets one of two tags, and its id follows the same choice: index 2 gives
  // "background_2" or "hero_2". Without a tower argument the blueprint is null, which means an
  // empty slot.
  Entity AddSlot(int32_t index, bool background, const TowerBlueprint* tower = nullptr) {
    Entity slot = _world.NewEntity();
    TowerSlotComponent component;
    component.TowerBlueprint = tower;
    component.Index = index;
    component.SlotId = (background ? "background_" : "hero_") + std::to_string(index);
    _world.Replace(slot, std::move(component));
    if (background) {
      _world.Get<BackgroundTurretTag>(slot);
    } else {
      _world.Get<HeroTag>(slot);
    }
    return slot;
  }

  // What the slot systems do later in the step with the slot requests.
  void ApplySlotChanges() {
    // Nothing runs the slot systems in this fixture, so a test has to call this itself after a
    // request before it looks at the slots.
    for (Entity slot : _world.GetFilter(Include<TowerSlotComponent, TowerChangedEvent>{})) {
      _world.Get<TowerSlotComponent>(slot).TowerBlueprint =
          _world.Get<TowerChangedEvent>(slot).TowerBlueprint;
      _world.Del<TowerChangedEvent>(slot);
    }
  }

  void SetSoft(int64_t amount) {
    // Makes sure the system is initialised before the component is fetched.
    Resources();
    _world.Get<Resource>(Resources().GetResourceEntity("Soft")).Amount = amount;
  }
  int64_t Soft() { return Resources().GetResource("Soft").Amount; }

  template <class T>
  size_t CountOf() {
    return _world.GetFilter(Include<T>{}).Count();
  }

  // Counts lines, not occurrences: a line that holds the text twice adds one.
  size_t LinesMentioning(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : Log::Captured()) {
      if (line.find(text) != std::string::npos) ++n;
    }
    return n;
  }

  // Keeps the order of the calls, and leaves out gains and other resources, so a test can compare
  // purchases alone.
  std::vector<RecordingAnalytics::CurrencyCall> SoftSpent() const {
    std::vector<RecordingAnalytics::CurrencyCall> calls;
    for (const auto& call : _analytics.Currency) {
      if (!call.Gain && call.ResourceId == "Soft") calls.push_back(call);
    }
    return calls;
  }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  RecordingSound _sound;
  BlueprintDictionary _blueprints;

 private:
  // Declared after the world, configuration and blueprints, so the systems are destroyed before
  // the objects they were built on. Private, so that tests go through the accessors and get them
  // initialised.
  std::unique_ptr<ResourceSystem> _resources;
  std::unique_ptr<TowerSettingsSystem> _settings;
};

}  // namespace bulwark::town_test
