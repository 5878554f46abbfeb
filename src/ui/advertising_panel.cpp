// The advert panel's countdown, counted in real time: a video plays on even while the game is
// slowed.
#include "ui/advertising_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/strings.h"

namespace bulwark {

// Runs a rewarded video's countdown and reports through one callback whether it ran out or was cut
// short. Show stores the callback and starts a routine that ticks every 0.1 seconds. The routine,
// the close button and a replacing Show all end in Close. The stored callback is also the showing
// flag, so it must be non-empty while the panel is up.
void AdvertisingPanel::Initialize() {
  if (SceneObject* object = Object(); object != nullptr && !IsShowing()) object->SetActive(false);
  if (CloseButton == nullptr) return;
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  CloseButton->OnClick.RemoveAllListeners();
  CloseButton->OnClick.AddListener([this, self] {
    if (self.lock()) CloseEarly();
  });
}

void AdvertisingPanel::Show(float seconds, std::function<void(bool)> onClosed) {
  if (IsShowing()) Close(false);
  SceneObject* object = Object();
  if (object == nullptr) {
    if (onClosed) onClosed(false);
    return;
  }
  // An empty callback becomes one that does nothing, as IsShowing would otherwise report false and
  // the routine would stop at once.
  _onClosed = onClosed ? std::move(onClosed) : [](bool) {};
  // NaN, infinity and negative lengths become 0, which the routine closes as finished on its first
  // call.
  _duration = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  _remaining = _duration;
  object->SetActive(true);
  ShowRemaining();
  if (Scheduler == nullptr) return;
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  _ticker = Scheduler->StartRoutine(
      [this, self, started = false]() mutable -> Wait {
        if (!self.lock() || !IsShowing()) return Wait::Finish();
        // The first call comes at once, before any time has passed.
        if (started) _remaining = std::max(0.0f, _remaining - 0.1f);
        started = true;
        ShowRemaining();
        if (_remaining <= 0.0f) {
          Close(true);
          return Wait::Finish();
        }
        return Wait::Seconds(0.1f);
      },
      TimeBase::Unscaled);
}

void AdvertisingPanel::ShowRemaining() {
  if (Countdown != nullptr) {
    const int seconds = static_cast<int>(std::ceil(_remaining - 1e-4f));
    Countdown->Value =
        Strings::Get(Text{"advert_countdown", {std::to_string(std::max(seconds, 0))}});
  }
  // The bar counts down with the number: full at the start, empty when the reward is due.
  if (Progress != nullptr)
    Progress->SetFillAmount(_duration > 0.0f ? _remaining / _duration : 0.0f);
}

void AdvertisingPanel::Close(bool finished) {
  _ticker.Dispose();
  // Taken out and cleared before the call, so the callback already sees the panel as closed and
  // may start another video.
  std::function<void(bool)> onClosed = std::move(_onClosed);
  _onClosed = nullptr;
  if (SceneObject* object = Object()) object->SetActive(false);
  if (onClosed) onClosed(finished);
}

}  // namespace bulwark
