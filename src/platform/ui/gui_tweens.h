// Tweens of GUI values: an opacity group's alpha, an image's fill and colour,
// an element's anchored position. Each is keyed by the behaviour or object it
// moves (TweenManager::KillAll(&image) stops a bar's fill), and does nothing
// once that is gone.
#pragma once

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

}  // namespace bulwark
