// Finds the built-in content pack without being told where it is.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace bulwark {

// The places looked at, in order: next to an installed binary
// (<prefix>/share/bulwark/content), the source tree of a build, the
// configured install folder.
std::vector<std::filesystem::path> ContentCandidates();

// The first candidate holding the pack, or nothing.
std::optional<std::filesystem::path> FindContentFolder();

// The icon set's icons.json, looked for in order: the file BULWARK_ICONS names, the copy an
// install put next to the content (<prefix>/share/bulwark/icons/game-icons.json), the user's
// cache where scripts/bootstrap fetches it ($XDG_CACHE_HOME/bulwark, else ~/.cache/bulwark, or
// BULWARK_ICON_CACHE), and the source tree's build/icon-cache.
std::vector<std::filesystem::path> IconSetCandidates();
std::optional<std::filesystem::path> FindIconSet();

}  // namespace bulwark
