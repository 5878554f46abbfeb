// The data folder and the file operations every save goes through (POSIX).
#include "platform/storage/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace bulwark {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool IsAbsoluteEnv(const char* name, std::string* out) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return false;
  *out = value;
  return true;
}

fs::path HomeFolder() {
  std::string home;
  if (IsAbsoluteEnv("HOME", &home)) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    return pw->pw_dir;
  }
  // No home at all (a bare container): keep the data next to where we run.
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path(".") : cwd;
}

bool WriteAll(int fd, const char* data, size_t size, int* err) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A name no other writer (thread, process, earlier crashed run) can hold:
// the pid and a per-process counter, checked again by O_EXCL.
std::string TempName(const fs::path& target) {
  static std::atomic<uint64_t> counter{0};
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return fmt::format(".{}.tmp-{}-{}-{:x}", target.filename().string(), ::getpid(),
                     counter.fetch_add(1), static_cast<uint64_t>(ticks) & 0xffffff);
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

bool Exists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

fs::path ResolveDataFolder(const std::optional<fs::path>& override) {
  if (override && !override->empty()) return *override;
  std::string xdg;
  if (IsAbsoluteEnv("XDG_DATA_HOME", &xdg)) return fs::path(xdg) / "bulwark";
  return HomeFolder() / ".local" / "share" / "bulwark";
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  const fs::path system = fs::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (system / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (_path.empty()) return;
  std::error_code ec;
  fs::remove_all(_path, ec);
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  if (ec) {
    SetError(error, fmt::format("cannot create folder {}: {}", folder.string(), ec.message()));
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    SetError(error, fmt::format("{} is not a folder", folder.string()));
    return false;
  }
  return true;
}

namespace {

// A regular file opened for reading, with its size; or why not, as the readers report it.
struct OpenedFile {
  int Fd = -1;
  size_t Size = 0;
  ReadStatus Status = ReadStatus::Failed;
  std::string Error;
};

OpenedFile OpenRegularFile(const fs::path& path) {
  OpenedFile file;
  // O_NONBLOCK: a FIFO in place of the file must not hang the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    file.Status = err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    file.Error = fmt::format("cannot open {}: {}", path.string(), ErrnoText(err));
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    file.Error = fmt::format("cannot read {}: {}", path.string(), ErrnoText(err));
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    file.Error = fmt::format("cannot read {}: {}", path.string(),
                             S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
    return file;
  }
  file.Fd = fd;
  file.Size = static_cast<size_t>(st.st_size);
  file.Status = ReadStatus::Ok;
  return file;
}

}  // namespace

ReadResult ReadWholeFile(const fs::path& path) {
  ReadResult result;
  OpenedFile opened = OpenRegularFile(path);
  if (opened.Fd < 0) {
    result.Status = opened.Status;
    result.Error = std::move(opened.Error);
    return result;
  }
  const int fd = opened.Fd;
  std::string text;
  text.reserve(opened.Size);
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      result.Status = ReadStatus::Failed;
      result.Error = fmt::format("cannot read {}: {}", path.string(), ErrnoText(err));
      return result;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  result.Status = ReadStatus::Ok;
  result.Text = std::move(text);
  return result;
}

MappedFile MappedFile::Open(const fs::path& path) {
  MappedFile file;
  OpenedFile opened = OpenRegularFile(path);
  if (opened.Fd < 0) {
    file._status = opened.Status;
    file._error = std::move(opened.Error);
    return file;
  }
  const int fd = opened.Fd;
  file._size = opened.Size;
  if (file._size > 0) {
    // Private and read-only: the pages are the page cache's own, shared, never copied.
    void* data = ::mmap(nullptr, file._size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) {
      const int err = errno;
      ::close(fd);
      file._size = 0;
      file._status = ReadStatus::Failed;
      file._error = fmt::format("cannot read {}: {}", path.string(), ErrnoText(err));
      return file;
    }
    file._data = data;
  }
  ::close(fd);
  file._ok = true;
  file._status = ReadStatus::Ok;
  return file;
}

MappedFile::~MappedFile() {
  Release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : _data(std::exchange(other._data, nullptr)),
      _size(std::exchange(other._size, 0)),
      _ok(std::exchange(other._ok, false)),
      _status(other._status),
      _error(std::move(other._error)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    _data = std::exchange(other._data, nullptr);
    _size = std::exchange(other._size, 0);
    _ok = std::exchange(other._ok, false);
    _status = other._status;
    _error = std::move(other._error);
  }
  return *this;
}

void MappedFile::Release() {
  if (_data != nullptr) ::munmap(_data, _size);
  _data = nullptr;
  _size = 0;
}

namespace {

// Writes content to a new temporary file beside path, flushed and fsync'd;
// its name in temp. False with the reason (nothing is left behind).
bool WriteTemporary(const fs::path& path, const std::string& content, fs::path& temp,
                    std::string* error) {
  if (path.filename().empty()) {
    SetError(error, fmt::format("cannot write {}: no file name", path.string()));
    return false;
  }
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";

  int fd = -1;
  // O_EXCL makes the name ours; a clash (a leftover of a killed writer with a
  // recycled pid) only costs another try.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / TempName(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, fmt::format("cannot create a temporary file in {}: {}", folder.string(),
                                ErrnoText(errno)));
    return false;
  }

  auto fail = [&](const char* what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(error,
             fmt::format("cannot write {}: {} failed: {}", path.string(), what, ErrnoText(err)));
    return false;
  };

  int err = 0;
  if (!WriteAll(fd, content.data(), content.size(), &err)) return fail("write", err);
  // The data must be on disk before the rename makes it the file's content,
  // or a crash could leave the new name pointing at an empty file.
  if (::fsync(fd) != 0) return fail("fsync", errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("close", errno);
  return true;
}

// Makes a rename in folder durable. The new content is already in place, so
// a folder that cannot be synced (some file systems refuse) is not a failure.
void SyncFolder(const fs::path& path) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// A free name "<name>.<suffix>-<UTC time>[-n]" beside path, for a rename that must not replace
// anything: the callback tries one and says whether it took (true), the name was taken since
// (false, errno EEXIST) or failed otherwise (false).
template <class Try>
std::optional<fs::path> ToFreeName(const fs::path& path, const std::string& suffix, Try tryName) {
  std::string base = path.filename().string() + "." + suffix + "-" + UtcStamp();
  for (int n = 0; n < 10000; ++n) {
    fs::path target = path.parent_path() / (n == 0 ? base : fmt::format("{}-{}", base, n));
    if (Exists(target)) continue;
    if (tryName(target)) return target;
    if (errno == EEXIST) continue;
    return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

// rename(2) that refuses to replace an existing target where the file system can.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot refuse replacement; the check before has to do.
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
  return false;
}

// The file at path holds exactly content already: a regular file (a link in its place is
// replaced by a write, so it does not count) of those bytes.
bool HoldsAlready(const fs::path& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<uint64_t>(st.st_size) == content.size();
  char buffer[16384];
  size_t offset = 0;
  while (same && offset < content.size()) {
    const size_t want = std::min(sizeof(buffer), content.size() - offset);
    const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(buffer, content.data() + offset, static_cast<size_t>(n)) != 0) {
      same = false;
      break;
    }
    offset += static_cast<size_t>(n);
  }
  // Grown since the size was read: not the same bytes after all.
  if (same && ::pread(fd, buffer, 1, static_cast<off_t>(offset)) != 0) same = false;
  // A file changed lately may be one that something other than this game put there without
  // syncing it (a backup copied back by hand): it is synced now, as writing it would have. One
  // left alone longer than the system keeps data unwritten is on disk already.
  constexpr time_t kUnwrittenSeconds = 60;
  const bool recent = same && std::time(nullptr) - st.st_ctime < kUnwrittenSeconds;
  if (recent && ::fdatasync(fd) != 0) same = false;
  ::close(fd);
  // Its name too, in case it was moved in rather than written.
  if (recent && same) SyncFolder(path);
  return same;
}

}  // namespace

bool WriteFileAtomic(const fs::path& path, const std::string& content, std::string* error) {
  // The same bytes again are not written: the file is left as it is, synced only when it changed
  // lately. Every write made here was synced, file and folder, when it was made, so what one left
  // is on disk already; syncing it again still waits for the disk to flush its cache
  // (milliseconds on a busy disk, twice, for a start that saves what it loaded before its first
  // frame).
  if (!path.filename().empty() && HoldsAlready(path, content)) return true;
  fs::path temp;
  if (!WriteTemporary(path, content, temp, error)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    SetError(error,
             fmt::format("cannot write {}: rename failed: {}", path.string(), ErrnoText(err)));
    return false;
  }
  SyncFolder(path);
  return true;
}

std::optional<fs::path> WriteCopyAside(const fs::path& path, const std::string& content,
                                       const std::string& suffix, std::string* error) {
  fs::path temp;
  if (!WriteTemporary(path, content, temp, error)) return std::nullopt;
  std::optional<fs::path> target =
      ToFreeName(path, suffix, [&](const fs::path& name) { return RenameNoReplace(temp, name); });
  if (!target) {
    int err = errno;
    ::unlink(temp.c_str());
    SetError(error, fmt::format("cannot keep a copy of {}: {}", path.string(), ErrnoText(err)));
    return std::nullopt;
  }
  SyncFolder(path);
  return target;
}

std::optional<fs::path> MoveAside(const fs::path& path, const std::string& suffix) {
  if (!Exists(path) || path.filename().empty()) return std::nullopt;
  // Never replaces a file moved aside earlier, even one that appeared since the check.
  return ToFreeName(path, suffix,
                    [&](const fs::path& name) { return RenameNoReplace(path, name); });
}

int RemoveStaleTemporaries(const fs::path& folder, const std::vector<std::string>& names) {
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const std::string& target : names) {
      const std::string prefix = "." + target + ".tmp-";
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
        // Only plain files: a folder or a link of that name is not ours.
        struct stat st;
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(it->path().c_str()) == 0) {
          ++removed;
        }
        break;
      }
    }
  }
  return removed;
}

bool DataFolderLock::TryLock(const fs::path& folder, std::string* error) {
  if (_fd >= 0) return true;
  const fs::path path = folder / FileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    SetError(error,
             fmt::format("cannot open the lock file {}: {}", path.string(), ErrnoText(errno)));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    SetError(error,
             err == EWOULDBLOCK
                 ? fmt::format("the data folder {} is in use by another game", folder.string())
                 : fmt::format("cannot lock {}: {}", path.string(), ErrnoText(err)));
    return false;
  }
  _fd = fd;
  return true;
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file stays for the next game.
  if (_fd >= 0) ::close(_fd);
}

}  // namespace bulwark
