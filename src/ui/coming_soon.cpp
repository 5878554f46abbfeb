// The coming-soon notice and the tapped object's bounce.
#include "ui/coming_soon.h"

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "ui/game_button.h"

namespace bulwark {
namespace {

// Turns a tap on an unfinished feature into a short notice, and for town objects also a bounce.
// Both placeholders end in ShowNotice, which reads the player's level at the moment of the tap, so
// the text follows the player's progress. The button gets there through a click listener, the
// collider through a pointer release that ended no drag. Without a Gui nothing is said, though the
// collider still bounces.
void ShowNotice(const ComingSoonServices& services, int32_t requiredLevel) {
  if (services.Gui == nullptr) return;
  const int32_t level = services.PlayerLevel ? services.PlayerLevel() : 1;
  services.Gui->ShowCommonMessage(ComingSoonText(level, requiredLevel),
                                  ComingSoonButton::MessageSeconds);
}

}  // namespace

// The required level itself counts as reached: with 100 required, level 99 gets "level_requires"
// with "100", level 100 gets "coming_soon".
Text ComingSoonText(int32_t level, int32_t requiredLevel) {
  if (level < requiredLevel) return Text{"level_requires", {std::to_string(requiredLevel)}};
  return Text{"coming_soon", {}};
}

void ComingSoonButton::Initialize() {
  if (_initialized) return;
  _initialized = true;
  SceneObject* object = Object();
  GameButton* button = object != nullptr ? object->GetBehaviour<GameButton>() : nullptr;
  if (button == nullptr) return;
  // The listener is held by the button, not by this behaviour, so it checks that this one still
  // exists before using it.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  button->OnClick.RemoveAllListeners();
  button->OnClick.AddListener([this, self] {
    if (self.lock()) OnPress();
  });
}

void ComingSoonButton::OnPress() {
  ShowNotice(Services, RequiredLevel);
}

void ComingSoonCollider::Initialize() {
  if (_initialized) return;
  _initialized = true;
  if (SceneObject* object = Object()) _initialScale = glm::vec2(object->Local.Scale);
}

void ComingSoonCollider::OnPointerUp(const PointerEventData& data) {
  if (!data.Dragged) OnPress();
}

void ComingSoonCollider::OnPress() {
  // Takes the resting scale before the first bounce changes it; later calls return at once, so a
  // size in mid-bounce is never remembered.
  Initialize();
  ShowNotice(Services, RequiredLevel);
  SceneObject* object = Object();
  if (object == nullptr || Tweens == nullptr) return;
  std::weak_ptr<SceneObject> ref = ObjectRef();
  auto scaleTo = [this, ref](float to, float seconds) {
    return TweenScale(*Tweens, ref, to, seconds);
  };
  // A tap during a bounce starts it over from the resting size rather than growing further.
  Tweens->KillAll(this);
  object->Local.Scale = glm::vec3(_initialScale.y);
  Sequence bounce = Tweens->NewSequence();
  bounce.Append(scaleTo(_initialScale.y + BounceGrowth, BounceUpSeconds).SetEase(Ease::InOutCubic));
  bounce.Append(scaleTo(_initialScale.y, BounceDownSeconds).SetEase(Ease::OutBounce));
  // The target is what lets KillAll(this) find this bounce on the next tap.
  bounce.SetTarget(this);
}

}  // namespace bulwark
