// The data folder, whole-file reads and atomic writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bulwark {

// $XDG_DATA_HOME/bulwark, else $HOME/.local/share/bulwark; an override wins.
// Relative or empty XDG_DATA_HOME is ignored, as the XDG rules say.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& override);

// Creates the folder (and parents) when missing. False with a reason on failure.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus Status = ReadStatus::Missing;
  std::string Text;
  std::string Error;
};

// Reads the whole file as bytes.
ReadResult ReadWholeFile(const std::filesystem::path& path);

// Writes the whole content atomically: a temporary file in the same folder,
// written, flushed and fsync'd, renamed over the target, then the folder
// fsync'd. Either the old or the new content survives a crash, whole.
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& content,
                     std::string* error = nullptr);

// Moves an unreadable file aside as "<name>.<suffix>-<UTC time>" (unique) and
// returns the new path, or nothing if it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               const std::string& suffix);

}  // namespace bulwark
