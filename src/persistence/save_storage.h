// The file operations saving and loading go through, so that a test can
// count writes or make them fail.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/storage.h"

namespace bulwark {

class ISaveStorage {
 public:
  virtual ~ISaveStorage() = default;
  virtual ReadResult Read(const std::filesystem::path& path) = 0;
  // Creates the folder when missing; false with a reason on failure.
  virtual bool EnsureFolder(const std::filesystem::path& folder, std::string* error) = 0;
  // Old or new content survives, whole; false with a reason on failure.
  virtual bool WriteAtomic(const std::filesystem::path& path, const std::string& content,
                           std::string* error) = 0;
  // The new path, or nothing when the file could not be moved.
  virtual std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                         const std::string& suffix) = 0;
  // Writes content as a new file beside path, named like a file moved aside;
  // its path, or nothing with a reason.
  virtual std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& path,
                                                        const std::string& content,
                                                        const std::string& suffix,
                                                        std::string* error) = 0;
};

// The real files of the data folder.
class DiskSaveStorage final : public ISaveStorage {
 public:
  ReadResult Read(const std::filesystem::path& path) override;
  bool EnsureFolder(const std::filesystem::path& folder, std::string* error) override;
  bool WriteAtomic(const std::filesystem::path& path, const std::string& content,
                   std::string* error) override;
  std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                 const std::string& suffix) override;
  std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& path,
                                                const std::string& content,
                                                const std::string& suffix,
                                                std::string* error) override;

  // One stateless instance is enough for the whole game.
  static DiskSaveStorage& Shared();
};

}  // namespace bulwark
