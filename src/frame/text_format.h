// Positional placeholders in player-visible texts: "{0}", "{1:0.0}", "{2,5}" take argument N;
// "{{" and "}}" are single braces; anything else stays as written, so a translator's slip shows
// instead of breaking the text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bulwark {

std::string FormatPositional(std::string_view text, std::span<const std::string> args);

// A gain as the player reads it: "+" before `amount` ("+12", "+2.5").
std::string WithPlusSign(std::string_view amount);

}  // namespace bulwark
