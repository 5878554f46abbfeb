// The highlight loop.
#include "ui/objects_counter.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"

namespace bulwark {

namespace {

// Loops a swell and tilt on the object's local scale and rotation while the behaviour is enabled.
// OnEnable builds the sequence from four tweens and keeps it in _highlightSequence; OnDisable ends
// it through Stop. The tweens reach the object through a weak reference, so they do not keep it
// alive.
glm::quat Tilt(float degrees) {
  // The screen axis: GUI elements turn about z.
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

void ObjectsCounter::OnEnable() {
  SceneObject* object = Object();
  if (!ShowAnimation || Tweens == nullptr || object == nullptr) return;
  Stop();
  // A loop stopped midway leaves the object swollen or tilted, so each start resets the pose.
  object->Local.Scale = glm::vec3(1.0f);
  object->Local.Rotation = Tilt(0.0f);
  std::weak_ptr<SceneObject> ref = ObjectRef();
  auto getRotation = [ref] {
    auto o = ref.lock();
    return o != nullptr ? o->Local.Rotation : Tilt(0.0f);
  };
  auto setRotation = [ref](glm::quat value) {
    if (auto o = ref.lock()) o->Local.Rotation = value;
  };
  Tween grow = TweenScale(*Tweens, ref, GrowScale, GrowSeconds).SetEase(Ease::OutSine);
  Tween tilt = Tweens->To(getRotation, setRotation, Tilt(TiltDegrees), TiltSeconds)
                   .SetEase(Ease::InOutCubic);
  Tween untilt =
      Tweens->To(getRotation, setRotation, Tilt(0.0f), TiltSeconds).SetEase(Ease::InOutCubic);
  Tween shrink = TweenScale(*Tweens, ref, 1.0f, GrowSeconds).SetEase(Ease::OutSine);
  _highlightSequence = Tweens->NewSequence();
  // Inserted times count from the loop's start: grow 4.0 to 4.4 s, tilt 4.2 to 4.55, untilt to
  // 4.9, shrink to 5.3, then again.
  _highlightSequence.SetTarget(object)
      .AppendInterval(PauseSeconds)
      .Append(grow)
      .Insert(PauseSeconds + TiltDelaySeconds, tilt)
      .Insert(PauseSeconds + TiltDelaySeconds + TiltSeconds, untilt)
      .Insert(PauseSeconds + TiltDelaySeconds + 2.0f * TiltSeconds, shrink)
      .SetLoops(-1);
}

void ObjectsCounter::OnDisable() {
  Stop();
}

void ObjectsCounter::Stop() {
  if (_highlightSequence.IsActive()) _highlightSequence.Kill();
  _highlightSequence = Sequence();
}

}  // namespace bulwark
