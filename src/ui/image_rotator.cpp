// The endless quarter turns.
#include "ui/image_rotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"

namespace bulwark {

// Start gives the tween manager an endless linear tween whose setter stores the running angle and
// writes it into the image's local rotation, while Stop kills that tween. The tween's callbacks
// capture this, so the destructor stops it before _angle goes away.
ImageRotator::~ImageRotator() {
  Stop();
}

void ImageRotator::Start(TweenManager& tweens) {
  Stop();
  if (ImageToRotate == nullptr) {
    if (SceneObject* own = Object()) ImageToRotate = own->GetBehaviour<Image>();
  }
  if (ImageToRotate == nullptr || !(Period > 0.0f) || !std::isfinite(Period)) return;
  SceneObject* target = ImageToRotate->Object();
  if (target == nullptr) return;
  std::weak_ptr<SceneObject> ref = target->weak_from_this();
  // At the default Period of 10 a quarter lasts 2.5 seconds, and incremental loops carry the angle
  // on through 90, 180, 270 without jumping back.
  const float quarter = Period * 0.25f;
  // Screen angles count counter-clockwise, so clockwise is the negative way.
  const float step = Clockwise ? -90.0f : 90.0f;
  _angle = 0.0f;
  _turn = tweens
              .To([this] { return _angle; },
                  [this, ref](float degrees) {
                    _angle = degrees;
                    // The image's object may be destroyed first; the angle then still advances but
                    // nothing is written.
                    if (auto o = ref.lock())
                      o->Local.Rotation =
                          glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
                  },
                  step, quarter)
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Incremental)
              .SetTarget(this);
}

void ImageRotator::Stop() {
  _turn.Kill();
  _turn = Tween();
}

}  // namespace bulwark
