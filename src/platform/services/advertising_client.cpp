// The local advertising service: pretend videos that end on the next step or in the advert panel.
#include "platform/services/advertising_client.h"

#include <cstdlib>
#include <utility>

#include "platform/log/log.h"

namespace bulwark {

// The switch has no default label, so a compiler that checks enum switches can point out an
// enumerator added without a text. The final return serves values outside the enum.
std::string_view ToString(AdShowCompletionState state) {
  switch (state) {
    case AdShowCompletionState::Completed:
      return "COMPLETED";
    case AdShowCompletionState::Skipped:
      return "SKIPPED";
  }
  return "UNKNOWN";
}

std::string_view ToString(AdShowError error) {
  switch (error) {
    case AdShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case AdShowError::NotReady:
      return "NOT_READY";
    case AdShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    // Unknown leaves the switch to share the final return with any value outside the enum.
    case AdShowError::Unknown:
      break;
  }
  return "UNKNOWN";
}

// The length is tested first, so empty text fails before the loop. Comparing with '0' and '9'
// keeps the test independent of the locale: "5713402" passes, "571340" fails on length and
// "57134o2" on the letter.
bool IsValidAdvertisingGameId(std::string_view gameId) {
  if (gameId.size() != 7) return false;
  for (char c : gameId) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Null means the variable is not set and gives the default silently. A variable set to empty text
// is not null, so it fails validation and is logged.
std::string ResolveAdvertisingGameId(const char* value) {
  if (value == nullptr) return DefaultAdvertisingGameId;
  if (!IsValidAdvertisingGameId(value)) {
    Log::Engine().error("{} must be seven decimal digits, got '{}'; using the default game id",
                        AdvertisingGameIdVariable, value);
    return DefaultAdvertisingGameId;
  }
  return value;
}

std::string AdvertisingGameIdFromEnvironment() {
  return ResolveAdvertisingGameId(std::getenv(AdvertisingGameIdVariable));
}

LocalAdvertisingClient::LocalAdvertisingClient(Defer defer, Presenter presenter)
    : _defer(std::move(defer)), _presenter(std::move(presenter)) {}

void LocalAdvertisingClient::Initialize(const std::string& gameId, bool testMode,
                                        IAdvertisingInitializationListener* listener) {
  // Stored before the id is checked, so it changes even when the id is rejected; _gameId and
  // _initialized then keep their earlier values.
  _testMode = testMode;
  if (!IsValidAdvertisingGameId(gameId)) {
    if (listener != nullptr) {
      listener->OnInitializationFailed(AdInitializationError::InvalidArgument,
                                       "invalid game id '" + gameId + "'");
    }
    return;
  }
  _gameId = gameId;
  _initialized = true;
  if (listener != nullptr) listener->OnInitializationComplete();
}

void LocalAdvertisingClient::Load(const std::string& /*placementId*/) {
  // A pretend video is always ready.
}

void LocalAdvertisingClient::Show(const std::string& placementId,
                                  IAdvertisingShowListener* listener) {
  if (listener == nullptr) return;
  if (!_initialized) {
    listener->OnShowFailure(placementId, AdShowError::NotInitialized,
                            "the advertising service is not initialised");
    return;
  }
  // Like a real service, one video at a time: a second tap while one plays is refused.
  if (_showing) {
    listener->OnShowFailure(placementId, AdShowError::AlreadyShowing, "a video is already showing");
    return;
  }
  // Set before any callback: a Show made from inside OnShowStart is refused, and a presenter that
  // closes at once still gets past the check in Finish.
  _showing = true;
  listener->OnShowStart(placementId);
  if (_presenter) {
    // The callback holds its own copy of the placement id but only plain pointers to this client
    // and the listener, so both must still exist when the panel closes.
    _presenter(VideoSeconds, [this, placementId, listener](bool finished) {
      Finish(placementId, listener,
             finished ? AdShowCompletionState::Completed : AdShowCompletionState::Skipped);
    });
    return;
  }
  auto finish = [this, placementId, listener] {
    Finish(placementId, listener, AdShowCompletionState::Completed);
  };
  if (_defer) {
    _defer(std::move(finish));
  } else {
    // With neither presenter nor defer, OnShowComplete arrives before Show returns.
    finish();
  }
}

void LocalAdvertisingClient::Finish(const std::string& placementId,
                                    IAdvertisingShowListener* listener,
                                    AdShowCompletionState state) {
  // A panel that reports its close twice pays once.
  if (!_showing) return;
  // Cleared before the listener hears of the end, so it can start the next video from inside
  // OnShowComplete.
  _showing = false;
  listener->OnShowComplete(placementId, state);
}

}  // namespace bulwark
