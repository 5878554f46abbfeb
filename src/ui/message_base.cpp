// The show and hide sequences of timed messages and the background panel's dimmer.
#include "ui/message_base.h"

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace bulwark {

// Runs a pop-up through one tween sequence: grow, wait, shrink, then Finish, which clears the
// shown flag, deactivates the object and calls OnHide. Show and Hide both replace the sequence in
// _sequence, so a restart or an early hide takes over from the old timing. The background panel
// adds a dimmer, tweened apart from that sequence, and a hide action run from OnHide. Callbacks
// hold weak references, since a tween or a button may outlast the message.
void MessageBase::Initialize() {
  if (SceneObject* object = Object(); object != nullptr && !_isShown) object->SetActive(false);
}

Tween MessageBase::ScaleTo(float scale, float duration) {
  std::weak_ptr<SceneObject> weak = ObjectRef();
  return Tweens->To(
      [weak] {
        auto object = weak.lock();
        return object ? object->Local.Scale : glm::vec3(1.0f);
      },
      [weak](glm::vec3 value) {
        if (auto object = weak.lock()) object->Local.Scale = value;
      },
      glm::vec3(scale), duration);
}

void MessageBase::Show(float seconds) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  _sequence.Kill(false);
  _isShown = true;
  object->SetActive(true);
  // Without tweens no timer starts: `seconds` is unused and the message stays until Hide is
  // called.
  if (Tweens == nullptr) {
    object->Local.Scale = glm::vec3(1.0f);
    return;
  }
  object->Local.Scale = glm::vec3(0.0f);
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  _sequence = Tweens->NewSequence();
  // Show(3) takes 0.2 + 3 + 0.2 = 3.4 seconds until Finish; a negative time counts as no wait.
  _sequence.Append(ScaleTo(1.0f, AppearTime).SetEase(Ease::OutSine))
      .AppendInterval(seconds > 0.0f ? seconds : 0.0f)
      .Append(ScaleTo(0.0f, DisappearTime).SetEase(Ease::InExpo))
      .AppendCallback([this, self] {
        if (self.lock()) Finish();
      })
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(this);
}

void MessageBase::Hide() {
  if (!_isShown) return;
  // Drops the pending wait, so its own shrink and Finish do not follow this one. The flag stays
  // set until Finish.
  _sequence.Kill(false);
  if (Tweens == nullptr) {
    Finish();
    return;
  }
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  _sequence = Tweens->NewSequence();
  _sequence.Append(ScaleTo(0.0f, DisappearTime).SetEase(Ease::InExpo))
      .AppendCallback([this, self] {
        if (self.lock()) Finish();
      })
      .SetUpdate(TimeBase::Unscaled)
      .SetTarget(this);
}

void MessageBase::Finish() {
  // Cleared before OnHide, so that an override may call Show again without its new state being
  // overwritten here.
  _isShown = false;
  if (SceneObject* object = Object()) object->SetActive(false);
  OnHide();
}

void MessageBackgroundPanel::SetBackground(Image* background, Button* backgroundButton) {
  _background = background;
  _backgroundButton = backgroundButton;
  if (_backgroundButton == nullptr) return;
  _backgroundButton->OnClick.RemoveAllListeners();
  // The panel must already be owned by a shared_ptr; otherwise this reference is empty and taps do
  // nothing.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  _backgroundButton->OnClick.AddListener([this, self] {
    if (self.lock()) BackClick();
  });
}

void MessageBackgroundPanel::Show(std::function<void()> onHide) {
  // Showing again before the panel has hidden replaces the waiting action, and the earlier one
  // does not run.
  _onHideAction = std::move(onHide);
  if (_background != nullptr) {
    glm::vec4 color = _background->Color;
    _background->Color.a = 0.0f;
    if (Tweens != nullptr) {
      Tweens->KillAll(_background);
      TweenColor(*Tweens, *_background, glm::vec4(glm::vec3(color), BackgroundAlpha), 0.3f)
          .SetEase(Ease::OutExpo)
          .SetDelay(0.3f)
          .SetUpdate(TimeBase::Unscaled);
    } else {
      _background->Color.a = BackgroundAlpha;
    }
  }
  MessageBase::Show(ShowSeconds);
}

void MessageBackgroundPanel::BackClick() {
  if (_background != nullptr && Tweens != nullptr) {
    Tweens->KillAll(_background);
    // The dimmer fades in 0.1 seconds, within the 0.2 seconds the message takes to shrink.
    TweenColor(*Tweens, *_background, glm::vec4(glm::vec3(_background->Color), 0.0f), 0.1f)
        .SetEase(Ease::OutExpo)
        .SetUpdate(TimeBase::Unscaled);
  }
  Hide();
}

void MessageBackgroundPanel::OnHide() {
  // Taken first: the action may show the panel again with a new one.
  std::function<void()> action = std::move(_onHideAction);
  // A moved-from std::function has an unspecified state, so it is set again to a known one.
  _onHideAction = [] {};
  if (action) action();
}

void TextMessage::Show(const std::string& text, float seconds) {
  if (Text != nullptr) Text->Value = text;
  MessageBase::Show(seconds);
}

}  // namespace bulwark
