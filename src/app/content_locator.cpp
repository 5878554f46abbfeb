// Content pack discovery for the build tree and installed copies.
#include "app/content_locator.h"

#include <system_error>

namespace bulwark {
namespace {

// The link exists on Linux; where it cannot be read, the error code turns into an empty result
// instead of an exception.
std::optional<std::filesystem::path> ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

// A missing or unreadable folder counts as not holding the pack.
bool HoldsPack(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / "resources.json", ec);
}

}  // namespace

std::vector<std::filesystem::path> ContentCandidates() {
  std::vector<std::filesystem::path> result;
  // For /opt/game/bin/bulwark this gives /opt/game/bin/../share/bulwark/content.
  if (auto exeDir = ExecutableFolder()) {
    result.push_back(*exeDir / ".." / "share" / "bulwark" / "content");
  }
  result.emplace_back(BULWARK_SOURCE_CONTENT_DIR);
  result.emplace_back(BULWARK_INSTALL_CONTENT_DIR);
  return result;
}

std::optional<std::filesystem::path> FindContentFolder() {
  for (const auto& candidate : ContentCandidates()) {
    // The first match wins, and its ".." is resolved before it is returned.
    if (HoldsPack(candidate)) return std::filesystem::weakly_canonical(candidate);
  }
  return std::nullopt;
}

}  // namespace bulwark
