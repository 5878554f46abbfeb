// How wide text is: the renderer measures with its fonts, headless code
// with an estimate, and the layout logic is the same either way.
#pragma once

#include <string_view>

namespace bulwark {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Advance width of one line of UTF-8 text at `fontSize` pixels.
  virtual float Width(std::string_view text, float fontSize, bool bold) const = 0;
  // Distance between the baselines of two lines.
  virtual float LineHeight(float fontSize) const = 0;
};

// A fixed advance per code point, about what a proportional sans font
// averages; line height 1.2 em.
class EstimateTextMeasurer : public ITextMeasurer {
 public:
  static constexpr float Advance = 0.55f;
  static constexpr float BoldAdvance = 0.6f;
  static constexpr float LineSpacing = 1.2f;

  float Width(std::string_view text, float fontSize, bool bold) const override;
  float LineHeight(float fontSize) const override { return fontSize * LineSpacing; }
};

// A shared estimate for callers that have no renderer.
const ITextMeasurer& DefaultTextMeasurer();

}  // namespace bulwark
