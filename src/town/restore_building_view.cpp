// A tap on a restorable building.
#include "town/restore_building_view.h"

#include "platform/log/log.h"
#include "platform/tween/tween_manager.h"
#include "town/building_looks.h"
#include "town/restore_bubble_gui.h"

namespace bulwark {

// Turns a tap on a restorable building into feedback. OnClick asks the tap gate first, bounces the
// object, then shows a wave message, the price bubble of an entity that still has BuildStage, or
// the building window. Connect has to supply the services beforehand; where one is null, the step
// that needs it is skipped. OnEnable has to run before the first Bounce, which returns to the
// scale captured there. The bubble is held only weakly, so OpenBubble checks its state at each
// use.
void RestoreBuildingView::Connect(const RestoreBuildingServices& services) {
  _services = services;
  _tutorialManager = services.TapGate;
}

// Later activations return early, so enabling the object again in mid-bounce does not store an
// enlarged scale as the resting one.
void RestoreBuildingView::OnEnable() {
  if (_awake) return;
  _awake = true;
  if (SceneObject* object = Object()) _initialScale = glm::vec2(object->Local.Scale);
}

void RestoreBuildingView::OnCloned(const CloneMap& map) {
  RemapLooks(map, BuildStageTransform, Levels);
  // A clone must not answer for the bubble of its source, and with _awake cleared its own first
  // OnEnable captures its own scale.
  _bubble.reset();
  _awake = false;
}

RestoreBubbleGui* RestoreBuildingView::OpenBubble() const {
  std::shared_ptr<RestoreBubbleGui> bubble = _bubble.lock();
  // The reference can outlast the showing, so a bubble that still exists but is hidden counts as
  // none.
  if (bubble == nullptr || !bubble->IsAlive() || !bubble->IsShown()) return nullptr;
  return bubble.get();
}

RestoreBubbleGui* RestoreBuildingView::TakeBubble() {
  if (RestoreBubbleGui* open = OpenBubble()) return open;
  std::shared_ptr<SceneObject> bubbleTemplate = _services.BubbleTemplate.lock();
  std::shared_ptr<SceneObject> container = _services.MarkerContainer.lock();
  if (_services.Pool == nullptr || bubbleTemplate == nullptr || container == nullptr) {
    Log::Engine().warn("No price bubble for the building " + GetId() +
                       ": the pool, the bubble template or the marker container is missing");
    return nullptr;
  }
  std::shared_ptr<SceneObject> instance =
      _services.Pool->GetInstance(*bubbleTemplate, container.get());
  if (instance == nullptr) return nullptr;
  RestoreBubbleGui* bubble = instance->GetBehaviour<RestoreBubbleGui>();
  if (bubble == nullptr) {
    Log::Engine().error("The price bubble template has no RestoreBubbleGui");
    _services.Pool->RecycleInstance(instance.get());
    return nullptr;
  }
  _bubble = WeakRef(bubble);
  return bubble;
}

void RestoreBuildingView::Bounce() {
  SceneObject* object = Object();
  TweenManager* tweens = _services.Tweens;
  if (object == nullptr || tweens == nullptr) return;
  // The tweens can outlive the object, so they hold it weakly: once it is gone the getter gives 0
  // and the setter does nothing.
  std::weak_ptr<SceneObject> ref = object->weak_from_this();
  auto scaleTo = [tweens, ref](float to, float seconds) {
    return tweens->To(
        [ref] {
          std::shared_ptr<SceneObject> o = ref.lock();
          return o != nullptr ? o->Local.Scale.y : 0.0f;
        },
        [ref](float scale) {
          std::shared_ptr<SceneObject> o = ref.lock();
          if (o == nullptr || o->IsDestroyed()) return;
          o->Local.Scale = glm::vec3(scale);
        },
        to, seconds);
  };
  // A tap during a bounce starts it over from the resting size rather than growing further.
  tweens->KillAll(this);
  object->Local.Scale = glm::vec3(_initialScale.y);
  Sequence bounce = tweens->NewSequence();
  // Growth is added, not multiplied: a resting y of 1 goes to 1.2 and back to 1, a y of 2 to 2.2
  // and back.
  bounce.Append(scaleTo(_initialScale.y + BounceGrowth, BounceUpSeconds).SetEase(Ease::InOutCubic));
  bounce.Append(scaleTo(_initialScale.y, BounceDownSeconds).SetEase(Ease::OutBounce));
  // KillAll(this) on the next tap finds the sequence by this target.
  bounce.SetTarget(this);
}

bool RestoreBuildingView::WaitsForWave() const {
  // Without a wave callback the wave counts as 1. With RequiredWave at 11, wave 10 still waits and
  // wave 11 does not.
  const int32_t wave = _services.CurrentWave ? _services.CurrentWave() : 1;
  return wave < RequiredWave;
}

void RestoreBuildingView::OnClick() {
  ITapGate& gate = _tutorialManager != nullptr ? *_tutorialManager : DefaultTapGate();
  SceneObject* object = Object();
  if (object == nullptr || object->IsDestroyed()) return;
  const std::string name = object->Name();
  if (!gate.AllowTapForObject(name)) return;
  Bounce();

  if (WaitsForWave()) {
    if (_services.Gui != nullptr) {
      // The text names the wave before the required one: 11 shows 10. Widening first keeps the
      // subtraction from overflowing.
      _services.Gui->ShowCommonMessage(
          Text{"wave_required", {std::to_string(static_cast<int64_t>(RequiredWave) - 1)}}, 1.0f);
    }
    return;
  }
  if (_entity.IsAlive()) {
    const RestoreBuildingComponent* component =
        _entity.Owner->TryGet<RestoreBuildingComponent>(_entity);
    if (_entity.Owner->Has<BuildStage>(_entity)) {
      if (component == nullptr || component->BuffBalance == nullptr) {
        Log::Engine().error("The ruin " + GetId() + " has no balance: no price to show");
      } else if (RestoreBubbleGui* bubble = TakeBubble()) {
        bubble->Show(_entity, _services, object->weak_from_this());
      }
    } else if (_services.Gui != nullptr) {
      _services.Gui->OpenWindow(WindowKind::BuffBuildingWindow, WindowPriority::Low, _entity);
    }
  }
  // The gate hears of the tap even when no bubble or window could be shown, but not when the wave
  // check returned above.
  gate.OnClick(name);
}

}  // namespace bulwark
