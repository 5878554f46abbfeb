// The rewarded-video advertising service: initialise with the game's id, show a placement, hear
// how the show ended. The local service plays a pretend video in the console or the window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bulwark {

// How a shown video ended; the game pays on either.
enum class AdShowCompletionState { Completed, Skipped };

enum class AdInitializationError { Unknown, InvalidArgument };
enum class AdShowError { NotInitialized, NotReady, AlreadyShowing, Unknown };

std::string_view ToString(AdShowCompletionState state);
std::string_view ToString(AdShowError error);

class IAdvertisingInitializationListener {
 public:
  virtual ~IAdvertisingInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

class IAdvertisingShowListener {
 public:
  virtual ~IAdvertisingShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, AdShowError error,
                             const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, AdShowCompletionState state) = 0;
};

class IAdvertisingClient {
 public:
  virtual ~IAdvertisingClient() = default;
  // Listeners must outlive the client's callbacks to them.
  virtual void Initialize(const std::string& gameId, bool testMode,
                          IAdvertisingInitializationListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  // Prepares a placement ahead of its show; showing an unloaded placement loads it first.
  virtual void Load(const std::string& placementId) = 0;
  virtual void Show(const std::string& placementId, IAdvertisingShowListener* listener) = 0;
};

// The one rewarded placement the game shows.
inline constexpr const char* RewardedPlacementId = "Rewarded_Android";
// The game's id at the advertising service, unless the environment names another.
inline constexpr const char* DefaultAdvertisingGameId = "5713402";
inline constexpr const char* AdvertisingGameIdVariable = "BULWARK_ADS_GAME_ID";

// A valid id is exactly seven decimal digits.
bool IsValidAdvertisingGameId(std::string_view gameId);
// The game id from `value` (the environment variable's text, or null when it is not set); a value
// that is not a valid id is logged and the default is used.
std::string ResolveAdvertisingGameId(const char* value);
// ResolveAdvertisingGameId of the process environment.
std::string AdvertisingGameIdFromEnvironment();

// Plays a pretend video with no network. Without a presenter the video ends as watched on the
// next step (the console); with one, the presenter shows it and reports whether it ran to the
// end or was closed early (the window's advert panel).
class LocalAdvertisingClient : public IAdvertisingClient {
 public:
  // Runs a callback at the start of the next fixed step.
  using Defer = std::function<void(std::function<void()>)>;
  // Shows a video of `seconds`; calls `onClosed(true)` when it ran to its end, `onClosed(false)`
  // when the player closed it early.
  using Presenter = std::function<void(float seconds, std::function<void(bool finished)> onClosed)>;

  static constexpr float VideoSeconds = 5.0f;

  explicit LocalAdvertisingClient(Defer defer, Presenter presenter = {});

  void Initialize(const std::string& gameId, bool testMode,
                  IAdvertisingInitializationListener* listener) override;
  bool IsInitialized() const override { return _initialized; }
  void Load(const std::string& placementId) override;
  void Show(const std::string& placementId, IAdvertisingShowListener* listener) override;

  const std::string& GameId() const { return _gameId; }
  bool TestMode() const { return _testMode; }
  bool IsShowing() const { return _showing; }

 private:
  void Finish(const std::string& placementId, IAdvertisingShowListener* listener,
              AdShowCompletionState state);

  Defer _defer;
  Presenter _presenter;
  std::string _gameId;
  bool _testMode = false;
  bool _initialized = false;
  bool _showing = false;
};

}  // namespace bulwark
