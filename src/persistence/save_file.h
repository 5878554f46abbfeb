// The save file on disk and its backup: how a save replaces the old one
// without ever losing the last good state, and how an unreadable save is
// kept aside while the game falls back to the backup.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/save_storage.h"
#include "persistence/serialization_helper.h"
#include "platform/ecs/world.h"

namespace bulwark {

enum class LoadOutcome {
  FreshStart,           // no save, or an empty one
  Loaded,               // the save was read
  LoadedBackup,         // the save was unreadable; the backup was read
  FreshStartUnreadable  // the save was unreadable and no usable backup exists
};

struct LoadReport {
  LoadOutcome Outcome = LoadOutcome::FreshStart;
  size_t EntitiesRead = 0;
  // Where an unreadable save (and an unreadable backup) were moved.
  std::optional<std::filesystem::path> MovedAside;
  std::optional<std::filesystem::path> BackupMovedAside;
};

class SaveFile {
 public:
  // <dataFolder>/<name>.json, its backup <dataFolder>/<name>.json.bak.
  SaveFile(const std::filesystem::path& dataFolder, std::string_view name, ISaveStorage& storage);

  const std::filesystem::path& Path() const { return _path; }
  const std::filesystem::path& BackupPath() const { return _backupPath; }

  // Reads the save into new entities. Missing or empty is a silent fresh
  // start. An unreadable save is moved aside (and logged), then the backup
  // is tried; a backup that loads is also put back as the save at once.
  LoadReport Load(World& world, const SerializationContext& context);

  // Replaces the save with document, atomically. The save it replaces is
  // first copied to the backup, but only if it was readable; an unreadable
  // one is moved aside instead, and if that fails nothing is written, so the
  // player's file is never lost. False with a reason when nothing was written.
  bool Write(const std::string& document, std::string* error);

 private:
  bool KeepAside(const std::string& reason, std::string* error);
  void BackUp(const std::string& previous);

  ISaveStorage& _storage;
  std::filesystem::path _folder;
  std::filesystem::path _path;
  std::filesystem::path _backupPath;
  // What this object last wrote: known good without parsing it again.
  std::string _lastWritten;
  std::string _lastBackupError;
};

}  // namespace bulwark
