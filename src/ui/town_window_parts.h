// Pieces the town's building windows share: cards, price rows with their resource marks, the
// title of a window frame, and the plain number format their texts use.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

class Image;
class Label;

namespace TownWindowColors {
// Readable on the window's card: an amount the player lacks, and one they hold.
constexpr glm::vec4 Red{0.93f, 0.34f, 0.40f, 1.0f};
constexpr glm::vec4 Green{0.54f, 0.79f, 0.29f, 1.0f};
}  // namespace TownWindowColors

// A rounded card of the window palette, `size` large, centred at `position` below the frame's
// top centre.
SceneObject& MakeCard(SceneObject& frame, const std::string& name, glm::vec2 position,
                      glm::vec2 size);

// A resource mark (a coloured coin, or with `squareMark` a nut-like tile) with its amount beside
// it, in a row of `width` centred at `position` from `parent`'s centre. Returns the amount's label.
Label& MakePriceRow(SceneObject& parent, const std::string& name, glm::vec4 resourceColor,
                    glm::vec2 position, float width, float fontSize = 28.0f,
                    bool squareMark = false);

// The "<Frame>Title" label the GUI root put on a window's frame; null if there is none.
Label* FrameTitle(SceneObject& frame);

// After a purchase: `refresh` once the next fixed step has carried the purchase's request out,
// and again `lateSeconds` later. Earlier pending refreshes in `pending` are dropped (these cover
// them); disposing `pending` cancels them all.
void RefreshAfterPurchase(Scheduler& scheduler, DisposableGroup& pending, float lateSeconds,
                          const std::function<void()>& refresh);

// A float as the game prints plain numbers: the shortest text that reads back as the same
// value, without a trailing ".0" ("8", "2.5").
std::string FormatNumber(float value);

}  // namespace bulwark
