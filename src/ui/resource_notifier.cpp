// The resource badge: amount, visibility, wobble and glow.
#include "ui/resource_notifier.h"
#include "ui/strings.h"

#include <glm/gtc/quaternion.hpp>

#include "economy/resource.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui_kit.h"

namespace bulwark {
namespace {

// The rotation about z, turned from radians into degrees so that the tilt tween can work in the
// unit of TiltDegrees.
float TiltOf(const SceneObject& object) {
  const glm::quat q = object.Local.Rotation;
  return glm::degrees(glm::roll(q));
}

void SetTilt(SceneObject& object, float degrees) {
  // Replaces the whole rotation, so any turn about x or y is lost.
  object.Local.Rotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

ResourceNotifier::~ResourceNotifier() {
  // The hook's callback holds a plain pointer to this badge, so the loop must not keep it any
  // longer than the badge lives.
  Unhook();
}

void ResourceNotifier::Start(World& world, FrameLoop& loop) {
  // Removes the earlier hook first; otherwise a second Start would leave two, and only the later
  // one could still be removed.
  Unhook();
  _world = &world;
  _resource = Entity{};
  _loop = &loop;
  _hook = loop.Add(FramePhase::Behaviours, [this] { Update(); });
  // Run once at once so that the badge need not wait for the loop to show its amount.
  Update();
}

void ResourceNotifier::Unhook() {
  // A null loop means no hook is set, which makes repeated calls harmless. A loop that is set must
  // still exist at this point.
  if (_loop != nullptr) _loop->Remove(_hook);
  _loop = nullptr;
  _hook = 0;
}

int64_t ResourceNotifier::ReadAmount() {
  if (_world == nullptr) return 0;
  // The entity found last time is reused, and the search runs again only if it died, lost its
  // Resource or now holds another id. The order matters: each test relies on the one before it.
  if (!_world->IsAlive(_resource) || !_world->Has<Resource>(_resource) ||
      _world->Get<Resource>(_resource).Id != ResourceId) {
    // Forgotten before the search, so that a resource no longer found reads as 0 instead of
    // through a stale entity.
    _resource = Entity{};
    for (Entity e : _world->GetFilter(Include<Resource>{})) {
      if (_world->Get<Resource>(e).Id == ResourceId) {
        _resource = e;
        break;
      }
    }
  }
  return _resource.IsNull() ? 0 : _world->Get<Resource>(_resource).Amount;
}

void ResourceNotifier::Update() {
  // A hidden badge neither counts nor glows; it catches up when shown again.
  if (!IsEnabled()) return;
  const int64_t amount = ReadAmount();
  if (ResourceAmount != nullptr) {
    ResourceAmount->Value = Strings::Amount(amount);
    if (SceneObject* badge = Object()) FitWidthToText(*badge, *ResourceAmount, BadgeHeight, 16.0f);
  }
  // Hidden by opacity, not by disabling: a disabled badge returns early from this method and could
  // not reappear by itself when the amount rises.
  if (CanvasGroup != nullptr) CanvasGroup->Alpha = amount > 0 ? 1.0f : 0.0f;
  // The flag makes these act only on a change: going from 0 to 5 starts the glow, 5 to 6 does
  // nothing and 6 to 0 stops it.
  if (amount <= 0 && _highlighted) StopHighlight();
  if (amount > 0 && !_highlighted) StartHighlight();
}

void ResourceNotifier::OnEnable() {
  // Only the wobble starts here; the glow waits for the next Update that finds a positive amount.
  StartAnimation();
}

void ResourceNotifier::OnDisable() {
  StopAnimation();
  // Also clears the glow's flag, so that Update can start it afresh once the badge is enabled
  // again.
  StopHighlight();
}

bool ResourceNotifier::IsAnimating() const {
  return _animation.IsActive();
}

void ResourceNotifier::StartAnimation() {
  SceneObject* object = Object();
  if (object == nullptr || Tweens == nullptr) return;
  StopAnimation();
  // A killed animation leaves the badge wherever it was, so tilt and scale go back to rest before
  // the new one is built.
  SetTilt(*object, 0.0f);
  object->Local.Scale = glm::vec3(1.0f);
  std::weak_ptr<SceneObject> ref = ObjectRef();
  auto scale = [this, ref](float to) {
    return TweenScale(*Tweens, ref, to, ScaleDuration).SetEase(Ease::OutSine);
  };
  // The getter and setter reach the object through a weak reference, so the tween does nothing if
  // the object has gone.
  Tween tilt = Tweens
                   ->To(
                       [ref] {
                         auto o = ref.lock();
                         return o != nullptr ? TiltOf(*o) : 0.0f;
                       },
                       [ref](float degrees) {
                         if (auto o = ref.lock()) SetTilt(*o, degrees);
                       },
                       TiltDegrees, ScaleDuration)
                   .SetEase(Ease::InOutCubic)
                   // Twice there and back.
                   .SetLoops(4, LoopType::Yoyo)
                   .SetDelay(TiltDelay);
  // One round is a pause, the growth with the tilt joined to it, and the return to scale 1; it
  // repeats until StopAnimation kills it.
  _animation = Tweens->NewSequence();
  _animation.AppendInterval(Interval);
  _animation.Append(scale(ScaleValue));
  _animation.Join(tilt);
  _animation.Append(scale(1.0f));
  _animation.SetLoops(-1).SetTarget(this);
}

void ResourceNotifier::StopAnimation() {
  _animation.Kill();
  _animation = Sequence();
}

void ResourceNotifier::StartHighlight() {
  // Set even when there is no button or no tweens, so that Update does not try again at every
  // step.
  _highlighted = true;
  if (HighlightButton == nullptr || Tweens == nullptr) return;
  // The colour is saved only at the first glow. Later glows end on that same colour, even if the
  // button was recoloured in between.
  if (!_hasButtonColor) {
    _buttonColor = HighlightButton->Color;
    _hasButtonColor = true;
  }
  TweenColor(*Tweens, *HighlightButton, HighlightColor, HighlightSeconds)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
}

void ResourceNotifier::StopHighlight() {
  _highlighted = false;
  if (HighlightButton == nullptr) return;
  // The tween must be killed before the colour is put back, or it would go on overwriting it. This
  // ends every tween that targets this image.
  if (Tweens != nullptr) Tweens->KillAll(HighlightButton);
  // The button's own colour, not plain white: our buttons are coloured shapes, not sprites.
  if (_hasButtonColor) HighlightButton->Color = _buttonColor;
}

// Builds the badge as a child of the button. It counts nothing until the caller also calls Start
// with a world and a frame loop.
ResourceNotifier& MakeResourceBadge(SceneObject& button, const std::string& name,
                                    const std::string& resourceId, TweenManager* tweens) {
  std::shared_ptr<SceneObject> badge = Element(
      button, name,
      Anchored(glm::vec2(1.0f), glm::vec2(11.0f, -8.0f), glm::vec2(ResourceNotifier::BadgeHeight)));
  // Pinned by its right edge, so a longer number grows it inwards, never off the screen.
  badge->Layout->Pivot = glm::vec2(1.0f, 0.5f);
  OpacityGroup& group = badge->AddBehaviour<OpacityGroup>();
  // Invisible from the start, so the placeholder "0" does not show before Update has read a
  // positive amount.
  group.Alpha = 0.0f;
  Fill(*badge, GuiPalette::Danger, false, 19.0f);
  Label& amount = MakeLabel(*badge, name + "Amount", "0", 22.0f, Stretched(), true);
  ResourceNotifier& notifier = badge->AddBehaviour<ResourceNotifier>();
  notifier.ResourceId = resourceId;
  notifier.ResourceAmount = &amount;
  notifier.CanvasGroup = &group;
  // Null when the button has no Image of its own; the badge then works without the glow.
  notifier.HighlightButton = button.GetBehaviour<Image>();
  notifier.HighlightColor = GuiPalette::Action;
  notifier.Tweens = tweens;
  // Added while active, it had no tweens for its first enable.
  if (notifier.IsEnabled()) notifier.OnEnable();
  return notifier;
}

}  // namespace bulwark
