// A coloured shape or a named sprite filling its element's rectangle, with an
// optional partial fill for bars and cooldown dials.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"
#include "platform/ui/gui_pointer.h"

namespace bulwark {

enum class ImageShape { Rect, RoundedRect, Circle, Sprite };

// Horizontal fills grow from the left, vertical ones from the bottom, radial
// ones clockwise from the top; FillReversed starts from the other end (right,
// top, counter-clockwise).
enum class FillDirection { Horizontal, Vertical, Radial };

class Image : public ClonableBehaviour<Image>, public IGuiRaycastTarget {
 public:
  glm::vec4 Color{1.0f};  // RGBA in 0..1
  ImageShape Shape = ImageShape::Rect;
  std::string SpriteId;        // for ImageShape::Sprite; the renderer draws a plain rect if unknown
  float CornerRadius = 12.0f;  // reference pixels, for ImageShape::RoundedRect
  FillDirection Fill = FillDirection::Horizontal;
  bool FillReversed = false;
  // 1 draws the whole shape. Kept in 0..1 by SetFillAmount; drawing clamps too.
  float FillAmount = 1.0f;
  bool Visible = true;
  // A sprite that is an icon with a fallback beside it: drawn only when its art is at hand,
  // instead of as a plain rectangle.
  bool ArtOnly = false;
  // Whether the image stops the pointer (it does even without a button).
  bool RaycastTarget = true;

  void SetFillAmount(float amount);
  bool IsRaycastTarget() const override { return Visible && RaycastTarget; }
};

// Fill amount clamped to 0..1, not-a-number as 0.
float ClampFill(float amount);

}  // namespace bulwark
