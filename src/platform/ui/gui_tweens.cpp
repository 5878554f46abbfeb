// GUI tweens over weak references, so a destroyed element just stops moving.
#include "platform/ui/gui_tweens.h"

#include <memory>

#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"

namespace bulwark {
namespace {

// A getter and setter for one member of a behaviour, through a weak
// reference; a behaviour nobody owns is reached directly.
template <class B, class V>
Tween TweenMember(TweenManager& tweens, B& behaviour, V B::*member, V end, float duration) {
  std::weak_ptr<B> ref = WeakRef(&behaviour);
  // Settled once, when the tween is made. An unowned behaviour must outlive its tween, because the
  // raw pointer cannot tell when it is gone.
  const bool owned = !ref.expired();
  B* raw = owned ? nullptr : &behaviour;
  const auto get = [ref, raw, member, end]() -> V {
    if (raw != nullptr) return raw->*member;
    std::shared_ptr<B> b = ref.lock();
    // A behaviour that is gone reads as already at the end value, leaving the tween no distance to
    // cover.
    return b != nullptr ? (*b).*member : end;
  };
  const auto set = [ref, raw, member](V value) {
    if (raw != nullptr) {
      raw->*member = value;
    } else if (std::shared_ptr<B> b = ref.lock()) {
      (*b).*member = value;
    }
  };
  // The behaviour's address is the key, so killing by its scene object's address does not match
  // this tween.
  return tweens.To(std::function<V()>(get), std::function<void(V)>(set), end, duration)
      .SetTarget(&behaviour);
}

}  // namespace

Tween TweenAlpha(TweenManager& tweens, OpacityGroup& group, float alpha, float duration) {
  return TweenMember(tweens, group, &OpacityGroup::Alpha, alpha, duration);
}

// The setter writes FillAmount directly, bypassing SetFillAmount, so the end value is clamped
// here: 1.4 becomes 1 and the stored amount does not head past full.
Tween TweenFill(TweenManager& tweens, Image& image, float fill, float duration) {
  return TweenMember(tweens, image, &Image::FillAmount, ClampFill(fill), duration);
}

Tween TweenColor(TweenManager& tweens, Image& image, glm::vec4 color, float duration) {
  return TweenMember(tweens, image, &Image::Color, color, duration);
}

Tween TweenColor(TweenManager& tweens, Label& label, glm::vec4 color, float duration) {
  return TweenMember(tweens, label, &Label::Color, color, duration);
}

Tween TweenAnchoredPosition(TweenManager& tweens, SceneObject& element, glm::vec2 position,
                            float duration) {
  // Both lambdas need a layout to work on. If it is removed later, the getter reports the target
  // position and the setter does nothing rather than recreate it.
  if (!element.Layout) element.Layout = RectLayout{};
  std::weak_ptr<SceneObject> ref = element.weak_from_this();
  const auto get = [ref, position]() -> glm::vec2 {
    std::shared_ptr<SceneObject> o = ref.lock();
    return o != nullptr && o->Layout ? o->Layout->AnchoredPosition : position;
  };
  const auto set = [ref](glm::vec2 value) {
    std::shared_ptr<SceneObject> o = ref.lock();
    // Unlike the lock alone, this also skips an object that was destroyed but is still owned
    // elsewhere.
    if (o != nullptr && !o->IsDestroyed() && o->Layout) o->Layout->AnchoredPosition = value;
  };
  return tweens
      .To(std::function<glm::vec2()>(get), std::function<void(glm::vec2)>(set), position, duration)
      .SetTarget(&element);
}

Tween TweenScale(TweenManager& tweens, const std::weak_ptr<SceneObject>& element, float scale,
                 float duration) {
  return tweens.To(
      [element] {
        std::shared_ptr<SceneObject> o = element.lock();
        // Only y is read, yet all three axes are written: an element scaled (2,1,1) starts from 1
        // and turns uniform at the first write.
        return o != nullptr ? o->Local.Scale.y : 1.0f;
      },
      [element](float value) {
        if (std::shared_ptr<SceneObject> o = element.lock()) o->Local.Scale = glm::vec3(value);
      },
      scale, duration);
}

}  // namespace bulwark
