// The single facade over the rewarded-video service: shows the one placement and, when the
// service reports the show over, pays the caller's reward and tells analytics.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "economy/purchase_result.h"
#include "frame/singleton_behaviour.h"
#include "platform/services/advertising_client.h"
#include "services/ports/analytics_port.h"

namespace bulwark {

class AdvertisingManager : public SingletonBehaviour<AdvertisingManager>,
                           public IAdvertisingInitializationListener,
                           public IAdvertisingShowListener {
 public:
  enum class AdvPlacement : int32_t {
    MainScreenOffer = 0,
    ShopCups = 1,
    ShopBolts = 2,
    ShopTalents = 3
  };

  // The client and analytics outlive the manager. `playTimeMinutes` gives the profile's whole
  // minutes of play for the analytics report. Initialises the client at once (test mode off).
  AdvertisingManager(IAdvertisingClient& client, IAnalytics& analytics,
                     std::function<int32_t()> playTimeMinutes, std::string gameId,
                     std::string objectName = "AdvertisingManager");

  // Shows the rewarded video; `onWatched` runs once the service reports the show over, watched
  // or skipped. Done (with no price) once the show is asked for. Does nothing at all, and says
  // why, while the service is not initialised (unavailable) or a video is showing (pending: that
  // video keeps the reward it was started for). A show the service refuses at once is refused
  // with its reason (another video showing: pending; anything else: unavailable).
  PurchaseResult ShowRewarded(std::function<void()> onWatched, AdvPlacement advPlacement);

  void OnInitializationComplete() override {}
  void OnInitializationFailed(AdInitializationError /*error*/,
                              const std::string& /*message*/) override {}
  // The stored reward stays stored: the next ShowRewarded replaces it.
  void OnShowFailure(const std::string& placementId, AdShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& /*placementId*/) override {}
  void OnShowClick(const std::string& /*placementId*/) override {}
  void OnShowComplete(const std::string& placementId, AdShowCompletionState state) override;

  bool HasPendingReward() const { return static_cast<bool>(_onVideoFinished); }
  // From a show's request until the service reports it over or failed.
  bool IsShowing() const { return _showing; }
  const std::string& GameId() const { return _gameId; }
  const std::string& PlacementId() const { return _placementId; }

 private:
  AdvPlacement _placement = AdvPlacement::MainScreenOffer;
  std::function<void()> _onVideoFinished;
  const std::string _placementId = RewardedPlacementId;
  std::string _gameId;
  bool _showing = false;
  // Set by a failure reported while the show is being asked for.
  std::optional<PurchaseRefusal> _showRefusal;

  IAdvertisingClient& _client;
  IAnalytics& _analytics;
  std::function<int32_t()> _playTimeMinutes;
};

std::string_view ToString(AdvertisingManager::AdvPlacement placement);

}  // namespace bulwark
