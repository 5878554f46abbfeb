// A text element: a string drawn in its element's rectangle, with alignment,
// wrapping and rich-text colour runs.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"
#include "platform/ui/gui_pointer.h"
#include "platform/ui/gui_rect.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_measurer.h"

namespace bulwark {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Label : public ClonableBehaviour<Label>, public IGuiRaycastTarget {
 public:
  std::string Value;
  float FontSize = 24.0f;  // reference pixels
  // Shrink to fit: text that would overflow its rectangle at FontSize is drawn at the largest
  // size down to this one at which it fits (and at this one if it never does). 0, or a value at
  // or above FontSize, never shrinks.
  float MinFontSize = 14.0f;
  glm::vec4 Color{1.0f};
  TextAlignment Alignment = TextAlignment::MiddleCenter;
  bool Bold = false;
  // Colour and bold tags are styles; off, they are shown as typed.
  bool RichText = true;
  // Long lines break at spaces to fit the width; a single word wider than
  // the rectangle overflows it.
  bool WordWrap = true;
  bool Visible = true;
  // Labels let the pointer through unless asked, so a caption never steals
  // the tap from the button it sits on.
  bool RaycastTarget = false;

  std::vector<TextRun> Runs() const;
  // The size of the text in reference pixels, wrapped at `maxWidth`.
  glm::vec2 PreferredSize(const ITextMeasurer& measurer,
                          float maxWidth = std::numeric_limits<float>::infinity()) const;
  bool IsRaycastTarget() const override { return Visible && RaycastTarget; }
};

// The largest font size in [minFontSize, fontSize] at which `runs`, broken into lines as
// LayoutText breaks them, fit inside `box` (every line as wide as the box at most, the block as
// tall); minFontSize when none fits, fontSize when it fits already or shrinking is off.
float FitFontSize(const std::vector<TextRun>& runs, float fontSize, float minFontSize,
                  bool wordWrap, const GuiRect& box, const ITextMeasurer& measurer);

struct PlacedTextRun {
  std::string Text;
  glm::vec4 Color{1.0f};
  bool Bold = false;
  float FontSize = 0.0f;
  GuiRect Rect;  // the run's line box, in the units of the box it was laid out in
};

// Lines and runs placed inside `box`, all in one unit (pixels or reference
// pixels): lines stack downwards from the top, the block is aligned
// vertically, each line horizontally. Line breaks in the text are kept.
std::vector<PlacedTextRun> LayoutText(const std::vector<TextRun>& runs, float fontSize,
                                      TextAlignment alignment, bool wordWrap, const GuiRect& box,
                                      const ITextMeasurer& measurer);

}  // namespace bulwark
