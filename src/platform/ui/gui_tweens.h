// Tweens of GUI values: an opacity group's alpha, an image's fill and colour,
// an element's anchored position. Each is keyed by the behaviour or object it
// moves (TweenManager::KillAll(&image) stops a bar's fill), and does nothing
// once that is gone.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/tween/tween_manager.h"

namespace bulwark {

class Image;
class Label;
class OpacityGroup;
class SceneObject;

Tween TweenAlpha(TweenManager& tweens, OpacityGroup& group, float alpha, float duration);
Tween TweenFill(TweenManager& tweens, Image& image, float fill, float duration);
Tween TweenColor(TweenManager& tweens, Image& image, glm::vec4 color, float duration);
Tween TweenColor(TweenManager& tweens, Label& label, glm::vec4 color, float duration);
// An element without a layout rectangle gets one (default placement) first.
Tween TweenAnchoredPosition(TweenManager& tweens, SceneObject& element, glm::vec2 position,
                            float duration);
// Scales the element uniformly from its current size (counted as 1 once it is gone). Unlike the
// others it carries no key: it is a step of pulses and bounces whose sequence carries one.
Tween TweenScale(TweenManager& tweens, const std::weak_ptr<SceneObject>& element, float scale,
                 float duration);

}  // namespace bulwark
