// Content pack discovery for the build tree and installed copies.
#include "app/content_locator.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace bulwark {
namespace {

// Builds ordered lists of candidate paths, for the content pack and for the icon set, and returns
// the first entry that exists on disk. Both lists hold a path relative to the running binary,
// found through the /proc/self/exe link; when that link cannot be read, the entry is left out and
// the others still count. Nothing is cached, so each search reads the disk again.
std::optional<std::filesystem::path> ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

bool HoldsPack(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / "resources.json", ec);
}

}  // namespace

std::vector<std::filesystem::path> ContentCandidates() {
  std::vector<std::filesystem::path> result;
  if (auto exeDir = ExecutableFolder()) {
    result.push_back(*exeDir / ".." / "share" / "bulwark" / "content");
  }
  result.emplace_back(BULWARK_SOURCE_CONTENT_DIR);
  result.emplace_back(BULWARK_INSTALL_CONTENT_DIR);
  return result;
}

std::optional<std::filesystem::path> FindContentFolder() {
  for (const auto& candidate : ContentCandidates()) {
    // Resolves the ".." that a path built from the binary's folder carries.
    if (HoldsPack(candidate)) return std::filesystem::weakly_canonical(candidate);
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> IconSetCandidates() {
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  const std::string folder = "game-icons-1.2.4";
  std::vector<std::filesystem::path> result;
  // An unset variable and an empty one are treated alike. This one names the file itself, so
  // nothing is appended.
  if (std::string named = env("BULWARK_ICONS"); !named.empty()) result.emplace_back(named);
  if (auto exeDir = ExecutableFolder()) {
    result.push_back(*exeDir / ".." / "share" / "bulwark" / "icons" / "game-icons.json");
  }
  if (std::string cache = env("BULWARK_ICON_CACHE"); !cache.empty()) {
    result.push_back(std::filesystem::path(cache) / folder / "icons.json");
  }
  // XDG_CACHE_HOME replaces HOME rather than adding to it: with /c the entry is
  // /c/bulwark/game-icons-1.2.4/icons.json and ~/.cache is not tried.
  if (std::string xdg = env("XDG_CACHE_HOME"); !xdg.empty()) {
    result.push_back(std::filesystem::path(xdg) / "bulwark" / folder / "icons.json");
  } else if (std::string home = env("HOME"); !home.empty()) {
    result.push_back(std::filesystem::path(home) / ".cache" / "bulwark" / folder / "icons.json");
  }
  result.push_back(std::filesystem::path(BULWARK_SOURCE_CONTENT_DIR) / ".." / "build" /
                   "icon-cache" / folder / "icons.json");
  return result;
}

std::optional<std::filesystem::path> FindIconSet() {
  std::error_code ec;
  for (const auto& candidate : IconSetCandidates()) {
    // The error_code overload makes an unreadable candidate count as absent instead of throwing.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace bulwark
