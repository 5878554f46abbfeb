// A badge that shows one resource while the player has some, wobbling for attention and making
// its button glow: the talent-point marker on the talents button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween.h"

namespace bulwark {

class Image;
class Label;
class OpacityGroup;
class SceneObject;
class TweenManager;

class ResourceNotifier : public SceneBehaviour {
 public:
  // The wobble: every Interval seconds the badge swells to ScaleValue and tilts.
  static constexpr float DefaultScaleValue = 1.45f;
  // The badge's height, and its width for a single digit; longer numbers widen it.
  static constexpr float BadgeHeight = 38.0f;
  static constexpr float DefaultScaleDuration = 0.35f;
  static constexpr float DefaultInterval = 1.2f;
  static constexpr float TiltDegrees = -18.0f;
  static constexpr float TiltDelay = 0.2f;
  // One way of the button's glow.
  static constexpr float HighlightSeconds = 0.6f;

  std::string ResourceId;
  Label* ResourceAmount = nullptr;
  OpacityGroup* CanvasGroup = nullptr;
  // The button that glows while there is something to spend; null: no glow.
  Image* HighlightButton = nullptr;
  glm::vec4 HighlightColor{1.0f};
  float ScaleValue = DefaultScaleValue;
  float ScaleDuration = DefaultScaleDuration;
  float Interval = DefaultInterval;
  TweenManager* Tweens = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Reads the resource from `world` once a frame in the loop's per-frame behaviours; the world
  // and the loop must outlive the badge or Unhook must come first.
  void Start(World& world, FrameLoop& loop);
  void Unhook();
  ~ResourceNotifier() override;

  // What the badge does each frame: the amount, the opacity and the glow.
  void Update();

  void OnEnable() override;
  void OnDisable() override;

  bool IsHighlighted() const { return _highlighted; }
  bool IsAnimating() const;

 private:
  void StartAnimation();
  void StopAnimation();
  void StartHighlight();
  void StopHighlight();
  int64_t ReadAmount();

  World* _world = nullptr;
  Entity _resource;
  FrameLoop* _loop = nullptr;
  LoopHookId _hook = 0;
  Sequence _animation;
  bool _highlighted = false;
  bool _hasButtonColor = false;
  glm::vec4 _buttonColor{1.0f};
};

// A round badge with the amount, at the top right corner of `button`, wired to the button's
// image for the glow. Named `name`; its amount label is `name` + "Amount".
ResourceNotifier& MakeResourceBadge(SceneObject& button, const std::string& name,
                                    const std::string& resourceId, TweenManager* tweens);

}  // namespace bulwark
