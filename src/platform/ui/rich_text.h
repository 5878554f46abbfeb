// Colour and bold tags inside texts, split into runs of one style.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace bulwark {

struct TextRun {
  std::string Text;
  glm::vec4 Color{1.0f};
  bool Bold = false;

  bool operator==(const TextRun&) const = default;
};

// Understands "<color=#RRGGBB>" (also with AA, and with the value in double
// quotes), the short "<#RRGGBB>" form, "</color>" (back to the colour before),
// "<b>" and "</b>". A tag colour's alpha multiplies the base alpha, so a
// fading label fades its coloured words too. Anything else that looks like a
// tag is kept as text; a closing tag with nothing open is dropped. Adjacent
// runs of one style are merged and empty runs left out.
std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor, bool baseBold);
// The text without the tags ParseRichText understands.
std::string StripRichText(std::string_view text);

}  // namespace bulwark
