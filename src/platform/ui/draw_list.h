// The visible GUI flattened into an ordered list of primitives, back to
// front, in screen pixels, for a renderer to draw as they come.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/canvas.h"
#include "platform/ui/gui_rect.h"
#include "platform/ui/icon_fallback.h"
#include "platform/ui/image.h"
#include "platform/ui/text_measurer.h"

namespace bulwark {

enum class DrawKind { Rect, RoundedRect, Circle, Sprite, Text };

struct DrawCommand {
  DrawKind Kind = DrawKind::Rect;
  // Screen pixels, bottom left origin. For a turned element this is the
  // unturned rectangle around its true centre; turn it by RotationDegrees
  // (counter-clockwise as seen) about its centre.
  GuiRect Rect;
  float RotationDegrees = 0.0f;
  // Alpha already includes the opacity groups and a control's tint.
  glm::vec4 Color{1.0f};
  // Cut drawing to this screen rectangle (a scroll view's viewport).
  std::optional<GuiRect> Clip;

  // Shapes
  float CornerRadius = 0.0f;  // pixels, RoundedRect
  std::string SpriteId;       // Sprite
  FillDirection Fill = FillDirection::Horizontal;
  bool FillReversed = false;
  float FillAmount = 1.0f;  // 0..1; below 1 only part of the shape is drawn
  // For horizontal and vertical fills, the part of Rect that is drawn.
  GuiRect FillRect;

  // Text: one run of one style on one line; Rect is its line box.
  std::string Text;
  float FontSize = 0.0f;  // pixels
  bool Bold = false;

  const SceneObject* Source = nullptr;
};

// Active objects only, in hierarchy order; an element's images and labels in
// the order of its behaviours, then its children. Invisible things (alpha 0,
// Visible off, empty text, zero size) are left out. With `icons`, an icon's fallback is left
// out when its art is at hand and an art-only sprite when it is not; without, every icon is
// taken as missing.
std::vector<DrawCommand> BuildDrawList(const Canvas& canvas,
                                       const ITextMeasurer& measurer = DefaultTextMeasurer(),
                                       const IconArtCheck* icons = nullptr);

// Whether an element is drawn as an icon's fallback while the icon's art is at hand (and so is
// not drawn at all).
bool IsReplacedByIcon(const SceneObject& object, const IconArtCheck* icons);

}  // namespace bulwark
