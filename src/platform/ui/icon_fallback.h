// Marks what a GUI element draws in place of an icon whose art is not here (a tile with a glyph
// or initials): the drawing leaves the marked element and its children out when the icon can be
// drawn.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class IconFallback : public ClonableBehaviour<IconFallback> {
 public:
  // The icon this element stands in for.
  std::string IconId;
};

// Whether the art of an icon id is at hand to be drawn.
using IconArtCheck = std::function<bool(std::string_view iconId)>;

}  // namespace bulwark
