// A world with the game's resources, a singleton with the best battle, and an advertising service
// whose shows the test ends by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/singleton_components.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/services/advertising_client.h"
#include "services/advertising_manager.h"
#include "services/ports/analytics_port.h"

namespace bulwark::testing {

// A client that answers only when told to. Show records the placement and the listener, then
// returns; the test later ends the show with Complete or Fail. With RefuseAtOnce set, the failure
// is reported before Show returns, which exercises the manager's handling of a callback that
// arrives in the middle of its own call.
class ManualAdvertisingClient : public IAdvertisingClient {
 public:
  void Initialize(const std::string& gameId, bool testMode,
                  IAdvertisingInitializationListener* listener) override {
    GameIds.push_back(gameId);
    TestMode = testMode;
    // With InitializeAtOnce off the listener is not called and Initialized stays false, like a
    // service that has not come up yet.
    if (InitializeAtOnce) {
      Initialized = true;
      listener->OnInitializationComplete();
    }
  }
  bool IsInitialized() const override { return Initialized; }
  void Load(const std::string&) override {}
  void Show(const std::string& placementId, IAdvertisingShowListener* listener) override {
    Shows.push_back(placementId);
    Listener = listener;
    if (RefuseAtOnce) listener->OnShowFailure(placementId, *RefuseAtOnce, "refused at once");
  }
  // The listener is kept after a report, so a test can report the same show twice. A failed
  // ASSERT_NE leaves only this helper; the calling test carries on.
  void Complete(AdShowCompletionState state = AdShowCompletionState::Completed) {
    ASSERT_NE(Listener, nullptr);
    Listener->OnShowComplete(Shows.back(), state);
  }
  void Fail() {
    ASSERT_NE(Listener, nullptr);
    Listener->OnShowFailure(Shows.back(), AdShowError::NotReady, "no fill");
  }

  bool InitializeAtOnce = true;
  // A show the service turns down while it is being asked for.
  std::optional<AdShowError> RefuseAtOnce;
  bool Initialized = false;
  // Starts as the opposite of what the manager should pass, so an Initialize that never ran cannot
  // look like a correct one.
  bool TestMode = true;
  std::vector<std::string> GameIds;
  std::vector<std::string> Shows;
  IAdvertisingShowListener* Listener = nullptr;
};

class AdvertisingTest : public ::testing::Test {
 protected:
  static constexpr int32_t PlayMinutes = 42;

  AdvertisingTest() {
    _configuration.Resources = {
        {"Soft", "", 100, -1},      {"Hard", "", 5, -1},        {"Bolts", "", 0, -1},
        {"Experience", "", 0, 999}, {"TalentPoint", "", 0, -1},
    };
    _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
    _resources->Init();
    _singleton = _world.NewEntity();
    // Called for its effect on the singleton entity; the returned component is not needed here,
    // and tests set its Value later.
    _world.Get<MaxWaveSoftEarned>(_singleton);
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // Building on first use lets a test change the client's flags beforehand. Later calls return the
  // same manager.
  AdvertisingManager& Manager() {
    if (!_manager) {
      _manager = std::make_unique<AdvertisingManager>(
          _client, _analytics, [] { return PlayMinutes; }, "1234567");
    }
    return *_manager;
  }

  int64_t Amount(const std::string& id) { return _resources->GetResource(id).Amount; }

  // The currency gains with the advert's category.
  std::vector<RecordingAnalytics::CurrencyCall> AdGains() const {
    // Filters by category and keeps the order of the calls, so tests can compare the whole list
    // and also catch an extra payment.
    std::vector<RecordingAnalytics::CurrencyCall> calls;
    for (const auto& call : _analytics.Currency) {
      if (call.Category == "Ads") calls.push_back(call);
    }
    return calls;
  }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  ManualAdvertisingClient _client;
  std::unique_ptr<ResourceSystem> _resources;
  Entity _singleton;
  // Declared last and so destroyed first, while the client and the analytics it was given still
  // exist.
  std::unique_ptr<AdvertisingManager> _manager;
};

}  // namespace bulwark::testing
