// Timed pop-up messages: grow in, stay for a while, shrink out, all in unscaled time so that a
// slowed or paused game still sees them go.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/scene_behaviour.h"
#include "platform/tween/tween.h"

namespace bulwark {

class Button;
class Image;
class Label;
class TweenManager;

class MessageBase : public SceneBehaviour {
 public:
  static constexpr float AppearTime = 0.2f;
  static constexpr float DisappearTime = 0.2f;

  // Null: the message appears and hides at once (no animation), as in a tool without tweens.
  TweenManager* Tweens = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Deactivates the object of a message that is not shown.
  void Initialize();
  // Showing again while shown restarts the message for the full new duration.
  void Show(float seconds);
  // Shrinks away and then runs OnHide; a message that is not shown stays as it is (so OnHide
  // never runs twice for one show).
  void Hide();
  bool IsShown() const { return _isShown; }

 protected:
  virtual void OnHide() {}

 private:
  Tween ScaleTo(float scale, float duration);
  void Finish();

  bool _isShown = false;
  Sequence _sequence;
};

// A message shown over a darkened background; tapping the background hides it early.
class MessageBackgroundPanel : public MessageBase {
 public:
  static constexpr float ShowSeconds = 3.0f;
  static constexpr float BackgroundAlpha = 0.6f;

  // The background image and the button covering it; call once both exist.
  void SetBackground(Image* background, Button* backgroundButton);
  // `onHide` (may be empty) runs once when this show has hidden.
  void Show(std::function<void()> onHide);
  void BackClick();

 protected:
  void OnHide() override;

 private:
  Image* _background = nullptr;
  Button* _backgroundButton = nullptr;
  std::function<void()> _onHideAction = [] {};
};

// A message with one line of text: the common notice, the short battle notice, the wave banner.
class TextMessage : public MessageBase {
 public:
  Label* Text = nullptr;
  void Show(const std::string& text, float seconds);
  using MessageBase::Show;
};

}  // namespace bulwark
