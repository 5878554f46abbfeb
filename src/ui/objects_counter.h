// An attention highlight for a HUD element: every few seconds it swells, tilts and settles back,
// for as long as it is enabled.
#pragma once

#include <memory>

#include "platform/scene/scene_behaviour.h"
#include "platform/tween/tween.h"

namespace bulwark {

class TweenManager;

class ObjectsCounter : public ClonableBehaviour<ObjectsCounter> {
 public:
  static constexpr float PauseSeconds = 4.0f;
  static constexpr float GrowScale = 1.3f;
  static constexpr float GrowSeconds = 0.4f;
  static constexpr float TiltDelaySeconds = 0.2f;
  static constexpr float TiltDegrees = -15.0f;
  static constexpr float TiltSeconds = 0.35f;

  bool ShowAnimation = false;
  // Null: no highlight.
  TweenManager* Tweens = nullptr;

  ObjectsCounter() = default;
  ObjectsCounter(const ObjectsCounter& other)
      : ClonableBehaviour(other), ShowAnimation(other.ShowAnimation), Tweens(other.Tweens) {}
  ObjectsCounter& operator=(const ObjectsCounter&) = delete;

  void OnEnable() override;
  void OnDisable() override;

  bool IsHighlighting() const { return _highlightSequence.IsActive(); }

 private:
  void Stop();

  Sequence _highlightSequence;
};

}  // namespace bulwark
