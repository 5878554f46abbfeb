// The pop-up after a battle that offers four times the battle's Soft for watching a video.
// The screen draws it; this is what its buttons do and what it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bulwark {

class AdvertisingManager;
class DisposableGroup;
class ResourceSystem;
class SceneObject;

class AdvertisingMessage {
 public:
  static constexpr float ShowTime = 15.0f;
  static constexpr const char* Category = "Ads";
  static constexpr const char* ItemId = "MainScreenOffer";

  // The screen's side: show the message for `seconds` (again: restart), hide it.
  std::function<void(float seconds)> ShowView;
  std::function<void()> HideView;
  // The flying coins of the reward, from `origin` (the watch button).
  std::function<void(const std::string& resourceId, int64_t amount, SceneObject* origin)>
      SpawnFlyingCoins;
  SceneObject* WatchButton = nullptr;
  // The pending timers that will show the pop-up (the battle end's); ForceHide cancels them.
  DisposableGroup* Disposable = nullptr;

  // Both outlive the message.
  AdvertisingMessage(AdvertisingManager& advertising, ResourceSystem& resources);

  // Pops up the offer of `reward` Soft for ShowTime seconds.
  void Show(int32_t reward);
  // The close button.
  void Hide();
  // The watch button: the video, then the reward.
  void Watch();
  // Cancels pending pop-ups and hides a shown one (a tutorial step took the screen).
  void ForceHide();

  // From Show to the next Hide; the view times out on its own without telling.
  bool IsShown() const { return _isShown; }
  int32_t Reward() const { return _reward; }
  const std::string& TextReward() const { return _textReward; }

 private:
  std::string _textReward;
  int32_t _reward = 0;
  bool _isShown = false;

  AdvertisingManager& _advertising;
  ResourceSystem& _resources;
};

}  // namespace bulwark
