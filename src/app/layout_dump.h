// What is on the screen, for tests that look for controls: every shown GUI element by name, with
// its rectangle in window pixels, written as JSON next to a screenshot.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace bulwark {

class GameSession;

// {"window":[w,h],"mode":M,"windows":[...],"iconSet":bool,"objects":[{"name","x","y","w","h",
// "button"?,"interactable"?,"text"?,...},...]}: the active, named GUI elements in drawing order
// (back to front); x and y are the top left corner in window pixels (y down), as a mouse sees
// them in a window of `windowSize`; "layer" names the part of the GUI the element belongs to (the
// main screen, a window, a message: the GUI root's child above it). A drawn label adds "color" and "background" ("#RRGGBB":
// its text over what lies behind it, the world taken as WorldBackdrop), "fontSize" (window
// pixels), "bold", "contrast" (the WCAG ratio of the two) and "textBox" ([x, y, w, h]: where its
// text is drawn, all lines together). An icon adds "icon" (its id) and
// "fromSet" (drawn from the icon set); what is drawn in an icon's place adds "iconFallback".
// Elements an icon replaces are left out, as they are not drawn.
nlohmann::ordered_json DescribeLayout(GameSession& session, glm::vec2 windowSize);

// Behind the GUI: the darker of the world's large areas (ground and road) as the screenshots
// show them, for labels over nothing but the world.
inline constexpr glm::vec3 WorldBackdrop{0.24f, 0.27f, 0.20f};

// The WCAG relative luminance of an sRGB colour, and the contrast ratio of two (1 to 21).
float RelativeLuminance(glm::vec3 color);
float ContrastRatio(glm::vec3 a, glm::vec3 b);
// False with the reason in `error` when the file cannot be written.
bool WriteLayout(GameSession& session, glm::vec2 windowSize, const std::filesystem::path& file,
                 std::string* error);

}  // namespace bulwark
