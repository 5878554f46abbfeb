// The save file operations on the real data folder.
#include "persistence/save_storage.h"

namespace bulwark {

// Passes each storage operation straight to the platform's file functions and returns their
// results and error text unchanged, keeping no state between calls.
ReadResult DiskSaveStorage::Read(const std::filesystem::path& path) {
  return ReadWholeFile(path);
}

bool DiskSaveStorage::EnsureFolder(const std::filesystem::path& folder, std::string* error) {
  // The bulwark:: prefix reaches the free function; unqualified, the name would find this method,
  // which would call itself without end.
  return bulwark::EnsureFolder(folder, error);
}

bool DiskSaveStorage::WriteAtomic(const std::filesystem::path& path, const std::string& content,
                                  std::string* error) {
  return WriteFileAtomic(path, content, error);
}

std::optional<std::filesystem::path> DiskSaveStorage::MoveAside(const std::filesystem::path& path,
                                                                const std::string& suffix) {
  return bulwark::MoveAside(path, suffix);
}

std::optional<std::filesystem::path> DiskSaveStorage::KeepCopy(const std::filesystem::path& path,
                                                               const std::string& content,
                                                               const std::string& suffix,
                                                               std::string* error) {
  return WriteCopyAside(path, content, suffix, error);
}

DiskSaveStorage& DiskSaveStorage::Shared() {
  // Built on the first call and alive until the program exits, so the reference can be kept by
  // objects such as a SaveFile.
  static DiskSaveStorage storage;
  return storage;
}

}  // namespace bulwark
