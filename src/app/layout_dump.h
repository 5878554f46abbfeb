// What is on the screen, for tests that look for controls: every shown GUI element by name, with
// its rectangle in window pixels, written as JSON next to a screenshot.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace bulwark {

class GameSession;

// {"window":[w,h],"mode":M,"windows":[...],"objects":[{"name","x","y","w","h",
// "button"?,"interactable"?,"text"?},...]}: the active, named GUI elements in drawing order
// (back to front); x and y are the top left corner in window pixels (y down), as a mouse sees
// them in a window of `windowSize`.
nlohmann::ordered_json DescribeLayout(GameSession& session, glm::vec2 windowSize);
// False with the reason in `error` when the file cannot be written.
bool WriteLayout(GameSession& session, glm::vec2 windowSize, const std::filesystem::path& file,
                 std::string* error);

}  // namespace bulwark
