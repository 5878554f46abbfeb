// The data folder, whole-file reads and atomic writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bulwark {

// $XDG_DATA_HOME/bulwark, else $HOME/.local/share/bulwark; an override wins.
// Relative or empty XDG_DATA_HOME is ignored, as the XDG rules say.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& override);

// A fresh folder "<prefix>-XXXXXX" in the system's temporary folder, removed with everything in
// it when this goes; an empty path when none could be made.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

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

// A whole file mapped read-only into memory: its bytes without copying them, for a large file
// read once (the icon set is megabytes, and reading it into a string cost more than the rest of
// its loading). Not Ok() with the reason when it cannot be mapped; an empty file is Ok and empty.
class MappedFile {
 public:
  static MappedFile Open(const std::filesystem::path& path);

  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Ok() const { return _ok; }
  ReadStatus Status() const { return _status; }
  const std::string& Error() const { return _error; }
  std::string_view Text() const {
    return _data != nullptr ? std::string_view(static_cast<const char*>(_data), _size)
                            : std::string_view();
  }

 private:
  void Release();

  void* _data = nullptr;
  size_t _size = 0;
  bool _ok = false;
  ReadStatus _status = ReadStatus::Missing;
  std::string _error;
};

// Writes the whole content atomically: a temporary file in the same folder,
// written, flushed and fsync'd, renamed over the target, then the folder
// fsync'd. Either the old or the new content survives a crash, whole. A
// regular file that holds exactly content already is left as it is (not
// synced again: the write that put it there synced it).
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& content,
                     std::string* error = nullptr);

// Moves an unreadable file aside as "<name>.<suffix>-<UTC time>" (unique) and
// returns the new path, or nothing if it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               const std::string& suffix);

// Writes content durably as a new file "<name>.<suffix>-<UTC time>" beside
// path (unique; never replaces another file) and returns its path, or
// nothing with the reason.
std::optional<std::filesystem::path> WriteCopyAside(const std::filesystem::path& path,
                                                    const std::string& content,
                                                    const std::string& suffix,
                                                    std::string* error = nullptr);

// Removes what killed atomic writes of these files left in folder: the
// temporary files ".<name>.tmp-*" that WriteFileAtomic renames on success.
// Only safe while no other writer uses the folder (see DataFolderLock). The
// number removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           const std::vector<std::string>& names);

// The data folder held by one running game: an exclusive lock (flock) on a
// lock file in it, released when the object goes or the process ends, even
// by a kill. A second game on the same folder would otherwise write over
// the first one's saves.
class DataFolderLock {
 public:
  static constexpr const char* FileName = ".bulwark.lock";

  // Takes the lock without waiting; false with the reason (the folder is in
  // use, or the lock file cannot be made).
  bool TryLock(const std::filesystem::path& folder, std::string* error);
  bool Held() const { return _fd >= 0; }

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int _fd = -1;
};

}  // namespace bulwark
