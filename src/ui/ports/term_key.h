// Markers for term keys that code keeps for a later lookup, so the locale coverage test can find
// every key the game uses. They return the key unchanged.
#pragma once

#include <string_view>

namespace bulwark {

// A key looked up as written (lower-cased), as by Strings::GetDefault.
constexpr std::string_view TermKey(std::string_view key) {
  return key;
}
// A key of the tutorial texts, looked up with "tutorial/" in front, as by Strings::GetTutorial.
constexpr std::string_view TutorialTermKey(std::string_view key) {
  return key;
}

}  // namespace bulwark
