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

}  // namespace bulwark
