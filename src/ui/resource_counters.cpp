// The resource counters: their listener entities, the icon pulse and the capacity fills.
#include "ui/resource_counters.h"
#include "ui/strings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/components.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"

namespace bulwark {

// --- ResourceCounter

ResourceCounter::~ResourceCounter() {
  // The listener entity holds a plain pointer to this counter, so it must not stay in the world
  // once the counter is gone.
  Stop();
}

void ResourceCounter::Start(World& world) {
  // The listener is reused only while it is alive in this same world. ResourceId must be set
  // before the first Start, as it is copied into the listener; a later change is not passed on by
  // starting again on the same world.
  if (_world != &world || !world.IsAlive(_listener)) {
    Stop();
    _world = &world;
    _listener = world.NewEntity();
    world.Replace(_listener, ResourceListener{ResourceId, this});
  }
  // The current value goes through the same handler as a change, so starting can also move the bar
  // and pulse the icon. If the world has no such resource, the display stays as it was.
  for (Entity e : world.GetFilter(Include<Resource>{})) {
    const Resource& resource = world.Get<Resource>(e);
    if (resource.Id == ResourceId) {
      OnResourceChanged(resource);
      break;
    }
  }
}

void ResourceCounter::Stop() {
  // A world that has already gone took the listener with it.
  if (_world != nullptr && World::IsLive(_world) && _world->IsAlive(_listener))
    _world->Destroy(_listener);
  // With the world forgotten, a further Stop does nothing, so the destructor can follow an
  // explicit call.
  _world = nullptr;
  _listener = Entity{};
}

bool ResourceCounter::IsListening() const {
  return _world != nullptr && World::IsLive(_world) && _world->IsAlive(_listener);
}

// --- IconPulse

void IconPulse::Play(TweenManager* tweens, Image* icon, float scale) {
  Stop();
  if (tweens == nullptr || icon == nullptr || icon->Object() == nullptr) return;
  // Held weakly so that a running pulse does not keep the icon's object alive.
  std::weak_ptr<SceneObject> ref = icon->ObjectRef();
  auto scaleTo = [tweens, ref](float to, float seconds) {
    return TweenScale(*tweens, ref, to, seconds);
  };
  _sequence = tweens->NewSequence();
  // At the default scale the icon grows to 1.2 in 0.2 seconds and returns to 1 in another 0.2.
  _sequence.Append(scaleTo(scale, HalfSeconds).SetEase(Ease::OutSine));
  _sequence.Append(scaleTo(1.0f, HalfSeconds).SetEase(Ease::InOutSine));
  _sequence.SetTarget(icon->Object());
}

void IconPulse::Stop() {
  // Killed, not completed: the next pulse starts from wherever this one left the icon and
  // always ends at 1.
  _sequence.Kill();
  _sequence = Sequence();
}

// --- fills

float CapacityFill(const Resource& resource) {
  // Tested before the division, which a capacity of zero would spoil. Otherwise 30 of 120 gives
  // 0.25, 150 of 100 is held at 1 and a negative amount at 0.
  if (resource.Capacity <= 0) return 0.0f;
  const double share =
      static_cast<double>(resource.Amount) / static_cast<double>(resource.Capacity);
  return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

void TweenProgress(TweenManager* tweens, Image* bar, float fill) {
  if (bar == nullptr) return;
  if (tweens == nullptr) {
    bar->SetFillAmount(fill);
    return;
  }
  // Changes can come faster than the bar fills, and two tweens left running would both write its
  // fill.
  tweens->KillAll(bar);
  TweenFill(*tweens, *bar, fill, ResourceGuiProgressView::FillSeconds).SetEase(Ease::OutExpo);
}

// --- ResourceGuiView

void ResourceGuiView::SetAddButton(GameButton* button, std::function<void()> openShop) {
  // The former button is touched here, so it must still exist when another one, or null, is set.
  if (_addButton != nullptr) _addButton->OnClick.RemoveAllListeners();
  _addButton = button;
  _openShop = std::move(openShop);
  if (button == nullptr) return;
  // The listener lives in the button, which may outlast this view. The weak reference is locked
  // before _openShop is read, since that member is gone once the view is.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  button->OnClick.RemoveAllListeners();
  button->OnClick.AddListener([this, self] {
    if (self.lock() && _openShop) _openShop();
  });
}

void ResourceGuiView::OnResourceChanged(Resource resource) {
  if (Amount != nullptr) Amount->Value = Strings::Amount(resource.Amount);
  _pulse.Play(Tweens, Icon, Scale);
}

// --- ResourceGuiProgressView

void ResourceGuiProgressView::OnResourceChanged(Resource resource) {
  if (Amount != nullptr) Amount->Value = Strings::Amount(resource.Amount);
  TweenProgress(Tweens, ProgressBar, CapacityFill(resource));
  _pulse.Play(Tweens, Icon, Scale);
}

// --- LevelGuiProgressView

void LevelGuiProgressView::OnResourceChanged(Resource resource) {
  // The resource passed in is the experience, which only feeds the bar; the number comes from the
  // Level component in the world.
  if (World* world = GameWorld(); world != nullptr && Amount != nullptr) {
    // The pub has a Level of its own; the player's is the singleton's.
    for (Entity e : world->GetFilter(Include<IsSingleton, Level>{})) {
      Amount->Value = std::to_string(world->Get<Level>(e).Value);
      // The badge around the number widens with it.
      if (SceneObject* badge = Amount->Object() != nullptr ? Amount->Object()->Parent() : nullptr)
        FitWidthToText(*badge, *Amount, BadgeMinWidth, 10.0f);
      break;
    }
  }
  // Outside the check above, so the bar follows the experience even when there is no label or no
  // level to show.
  TweenProgress(Tweens, ProgressBar, CapacityFill(resource));
}

}  // namespace bulwark
