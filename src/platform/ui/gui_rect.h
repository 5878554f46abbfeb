// Axis-aligned rectangles in screen pixels or canvas units, bottom-left origin, y up.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace bulwark {

struct GuiRect {
  glm::vec2 Min{0.0f};
  glm::vec2 Max{0.0f};

  static GuiRect FromMinSize(glm::vec2 min, glm::vec2 size) { return {min, min + size}; }
  static GuiRect FromCenterSize(glm::vec2 center, glm::vec2 size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }

  glm::vec2 Size() const { return Max - Min; }
  float Width() const { return Max.x - Min.x; }
  float Height() const { return Max.y - Min.y; }
  glm::vec2 Center() const { return (Min + Max) * 0.5f; }
  bool IsEmpty() const { return !(Max.x > Min.x && Max.y > Min.y); }
  // Edges count as inside, so a tap on the border of a button still lands.
  bool Contains(glm::vec2 p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
  }
  GuiRect Intersect(const GuiRect& other) const {
    GuiRect r{glm::max(Min, other.Min), glm::min(Max, other.Max)};
    r.Max = glm::max(r.Max, r.Min);
    return r;
  }
  // The same rectangle with the origin at the top left and y down, for
  // renderers that count rows from the top of a screen `screenHeight` high.
  GuiRect FlippedY(float screenHeight) const {
    return {{Min.x, screenHeight - Max.y}, {Max.x, screenHeight - Min.y}};
  }

  bool operator==(const GuiRect&) const = default;
};

}  // namespace bulwark
