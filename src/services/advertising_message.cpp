// The post-battle advert offer: shown, closed, watched or forced away.
#include "services/advertising_message.h"

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "platform/reactive/reactive.h"
#include "services/advertising_manager.h"

namespace bulwark {

AdvertisingMessage::AdvertisingMessage(AdvertisingManager& advertising, ResourceSystem& resources)
    : _advertising(advertising), _resources(resources) {}

void AdvertisingMessage::Show(int32_t reward) {
  // A negative reward would take Soft away for watching.
  _reward = reward > 0 ? reward : 0;
  _textReward = std::to_string(_reward);
  _isShown = true;
  if (ShowView) ShowView(ShowTime);
}

void AdvertisingMessage::Hide() {
  // The view ignores a hide while not shown, so this may run after the pop-up timed out.
  _isShown = false;
  if (HideView) HideView();
}

void AdvertisingMessage::Watch() {
  // The reward is fixed when the player taps, not when the video ends: a later pop-up must not
  // change what this one promised.
  const int32_t reward = _reward;
  _advertising.ShowRewarded(
      [this, reward] {
        _resources.AddResource(ResourceIds::Soft, reward, Category, ItemId);
        Hide();
        if (SpawnFlyingCoins) SpawnFlyingCoins(ResourceIds::Soft, reward, WatchButton);
      },
      AdvertisingManager::AdvPlacement::MainScreenOffer);
}

void AdvertisingMessage::ForceHide() {
  // Clear, not Dispose: the group takes the timers of later battles again.
  if (Disposable != nullptr) Disposable->Clear();
  Hide();
}

}  // namespace bulwark
