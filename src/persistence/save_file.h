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
  FreshStart,            // no save, or an empty one, and no readable backup
  Loaded,                // the save was read
  LoadedBackup,          // the save was unreadable; the backup was read
  LoadedBackupOfMissing,  // no save, or an empty one; the backup was read
  FreshStartUnreadable   // the save was unreadable and no usable backup exists
};

struct LoadReport {
  LoadOutcome Outcome = LoadOutcome::FreshStart;
  size_t EntitiesRead = 0;
  // Where an unreadable save (and an unreadable backup) were moved.
  std::optional<std::filesystem::path> MovedAside;
  std::optional<std::filesystem::path> BackupMovedAside;
  // Values of the loaded file replaced by defaults, and where the file as it
  // was is kept (nothing when the copy could not be made yet).
  size_t Repairs = 0;
  std::optional<std::filesystem::path> KeptRepaired;
};

class SaveFile {
 public:
  // <dataFolder>/<name>.json, its backup <dataFolder>/<name>.json.bak. A
  // document beyond the limits counts as unreadable.
  SaveFile(const std::filesystem::path& dataFolder, std::string_view name, ISaveStorage& storage,
           SaveLimits limits = {});

  const std::filesystem::path& Path() const { return _path; }
  const std::filesystem::path& BackupPath() const { return _backupPath; }

  // Reads the save into new entities. A missing or empty save loads a
  // readable backup instead (and puts it back as the save), else it is a
  // silent fresh start. An unreadable save is moved aside (and logged), then
  // the backup is tried; a backup that loads is also put back as the save at
  // once. A loaded file in which values had to be replaced by defaults is
  // first copied aside as it was, and the log names what was replaced.
  LoadReport Load(World& world, const SerializationContext& context);

  // Replaces the save with document, atomically. The save it replaces is
  // first copied to the backup, but only if it was readable; an unreadable
  // one is moved aside instead, and if that fails nothing is written, so the
  // player's file is never lost. The same holds for a loaded file whose
  // repaired copy could not be made at load: it is made first, or nothing is
  // written. False with a reason when nothing was written.
  bool Write(const std::string& document, std::string* error);

 private:
  bool KeepAside(const std::string& reason, std::string* error);
  void BackUp(const std::string& previous);
  // Reads one file's text; on success the outcome and repairs are in report.
  bool ReadInto(const std::string& text, const std::filesystem::path& from, World& world,
                const SerializationContext& context, LoadReport& report, std::string* error);
  // Keeps the text of a file that loaded with repairs, before any save replaces it.
  bool KeepRepaired(std::string* error);
  void LoadBackupOfMissing(World& world, const SerializationContext& context, LoadReport& report);

  ISaveStorage& _storage;
  SaveLimits _limits;
  std::filesystem::path _folder;
  std::filesystem::path _path;
  std::filesystem::path _backupPath;
  // What this object last wrote: known good without parsing it again.
  std::string _lastWritten;
  std::string _lastBackupError;
  // The backup in place was found readable (or moved aside) before the first one was written.
  bool _backupChecked = false;
  // A loaded text with repairs whose copy is still to be made, and the file it came from.
  std::optional<std::string> _unkeptRepaired;
  std::filesystem::path _repairedFrom;
  std::optional<std::filesystem::path> _keptRepaired;
};

}  // namespace bulwark
