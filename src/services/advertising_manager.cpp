// Rewarded shows: one at a time, paid on any completion report, reported to analytics.
#include "services/advertising_manager.h"

#include <utility>

#include "platform/log/log.h"

namespace bulwark {

std::string_view ToString(AdvertisingManager::AdvPlacement placement) {
  switch (placement) {
    case AdvertisingManager::AdvPlacement::MainScreenOffer:
      return "MainScreenOffer";
    case AdvertisingManager::AdvPlacement::ShopCups:
      return "ShopCups";
    case AdvertisingManager::AdvPlacement::ShopBolts:
      return "ShopBolts";
    case AdvertisingManager::AdvPlacement::ShopTalents:
      return "ShopTalents";
  }
  return "MainScreenOffer";
}

AdvertisingManager::AdvertisingManager(IAdvertisingClient& client, IAnalytics& analytics,
                                       std::function<int32_t()> playTimeMinutes, std::string gameId,
                                       std::string objectName)
    : SingletonBehaviour(std::move(objectName), "AdvertisingManager"),
      _gameId(std::move(gameId)),
      _client(client),
      _analytics(analytics),
      _playTimeMinutes(std::move(playTimeMinutes)) {
  // A duplicate manager stays out of play, so the client hears one listener only.
  if (IsEliminated()) return;
  _client.Initialize(_gameId, false, this);
}

PurchaseResult AdvertisingManager::ShowRewarded(std::function<void()> onWatched,
                                                AdvPlacement advPlacement) {
  if (IsEliminated() || !_client.IsInitialized())
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  // A second offer tapped while a video plays would otherwise take over the first one's reward,
  // and the video being watched would pay for the other offer.
  if (_showing) return PurchaseResult::Refused(PurchaseRefusal::Pending);
  _onVideoFinished = std::move(onWatched);
  // Stored before the show: a service that completes at once must report this placement.
  _placement = advPlacement;
  _showing = true;
  _showRefusal.reset();
  _client.Show(_placementId, this);
  // A service may refuse at once; that show is not under way and must not be answered as one.
  if (_showRefusal) return PurchaseResult::Refused(*std::exchange(_showRefusal, std::nullopt));
  return PurchaseResult::Free();
}

void AdvertisingManager::OnShowFailure(const std::string& placementId, AdShowError error,
                                       const std::string& message) {
  _showing = false;
  _showRefusal = error == AdShowError::AlreadyShowing ? PurchaseRefusal::Pending
                                                      : PurchaseRefusal::Unavailable;
  Log::Engine().error("Advertising show of '{}' failed: {} {}", placementId, ToString(error),
                      message);
}

void AdvertisingManager::OnShowComplete(const std::string& /*placementId*/,
                                        AdShowCompletionState /*state*/) {
  _showing = false;
  // Skipped videos pay too.
  if (!_onVideoFinished) return;
  // Taken out first, so a reward that starts another show keeps that show's callback.
  std::function<void()> reward = std::move(_onVideoFinished);
  _onVideoFinished = nullptr;
  const AdvPlacement placement = _placement;
  reward();
  _analytics.OnAdWatched(std::string(ToString(placement)),
                         _playTimeMinutes ? _playTimeMinutes() : 0);
}

}  // namespace bulwark
