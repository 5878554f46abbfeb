// Turns an image round and round at a steady speed: rays behind a reward, a loading wheel.
#pragma once

#include <memory>

#include "platform/scene/scene_behaviour.h"
#include "platform/tween/tween.h"

namespace bulwark {

class Image;
class TweenManager;

class ImageRotator : public SceneBehaviour {
 public:
  static constexpr float DefaultPeriod = 10.0f;

  // The image to turn; null: the image on the rotator's own object.
  Image* ImageToRotate = nullptr;
  // Seconds per full turn.
  float Period = DefaultPeriod;
  bool Clockwise = false;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }
  ~ImageRotator() override;

  // Starts turning forever, a quarter turn at a time, each added to the last. A period that is
  // not a positive number leaves the image still.
  void Start(TweenManager& tweens);
  void Stop();
  bool IsTurning() const { return _turn.IsActive(); }
  // The image's turn about the screen axis, counter-clockwise as seen.
  float AngleDegrees() const { return _angle; }

 private:
  Tween _turn;
  float _angle = 0.0f;
};

}  // namespace bulwark
