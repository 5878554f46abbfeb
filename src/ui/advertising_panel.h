// The full-screen panel of a rewarded video: a countdown to the end, and a close button for a
// player who will not wait (the video then counts as skipped; the game pays either way).
#pragma once

#include <functional>
#include <memory>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class GameButton;
class Label;
class Image;

class AdvertisingPanel : public SceneBehaviour {
 public:
  // Null: the countdown never runs down and only the close button ends the video.
  bulwark::Scheduler* Scheduler = nullptr;
  Label* Countdown = nullptr;
  Image* Progress = nullptr;
  GameButton* CloseButton = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Wires the close button; call once the pieces exist.
  void Initialize();
  // Shows a video of `seconds`; `onClosed(true)` once it ran to its end, `onClosed(false)` when
  // closed early. A video still showing is closed early first.
  void Show(float seconds, std::function<void(bool finished)> onClosed);
  // The close button.
  void CloseEarly() { Close(false); }

  bool IsShowing() const { return _onClosed != nullptr; }
  float Remaining() const { return _remaining; }

 private:
  void Close(bool finished);
  void ShowRemaining();

  std::function<void(bool)> _onClosed;
  float _remaining = 0.0f;
  float _duration = 0.0f;
  Disposable _ticker;
};

}  // namespace bulwark
