// Loading with recovery and writing with a backup, for the one save file.
#include "persistence/save_file.h"

#include <utility>

#include "persistence/save_document.h"
#include "platform/log/log.h"

namespace bulwark {

SaveFile::SaveFile(const std::filesystem::path& dataFolder, std::string_view name,
                   ISaveStorage& storage)
    : _storage(storage),
      _folder(dataFolder),
      _path(SerializationHelper::GetProfilePathForWorld(dataFolder, name)),
      _backupPath(_path.string() + ".bak") {}

LoadReport SaveFile::Load(World& world, const SerializationContext& context) {
  LoadReport report;
  ReadResult save = _storage.Read(_path);
  if (save.Status == ReadStatus::Missing) return report;
  if (save.Status == ReadStatus::Ok && save.Text.empty()) return report;

  std::string reason = save.Error;
  if (save.Status == ReadStatus::Ok) {
    ReadDocumentResult read = ReadDocument(save.Text, world, context);
    if (read.Readable) {
      report.Outcome = LoadOutcome::Loaded;
      report.EntitiesRead = read.EntitiesRead;
      return report;
    }
    reason = read.Error;
  }

  // From here on the player's file is never written over: it is moved first,
  // and if it cannot be moved every later save refuses to replace it.
  report.MovedAside = _storage.MoveAside(_path, "corrupt");
  if (report.MovedAside) {
    Log::Engine().error("The save {} cannot be read ({}); it was moved to {}", _path.string(),
                        reason, report.MovedAside->string());
  } else {
    Log::Engine().error(
        "The save {} cannot be read ({}) and cannot be moved aside; it will not be overwritten",
        _path.string(), reason);
  }

  ReadResult backup = _storage.Read(_backupPath);
  bool backupPresent = backup.Status == ReadStatus::Failed ||
                       (backup.Status == ReadStatus::Ok && !backup.Text.empty());
  if (backupPresent) {
    reason = backup.Error;
    if (backup.Status == ReadStatus::Ok) {
      ReadDocumentResult read = ReadDocument(backup.Text, world, context);
      if (read.Readable) {
        report.Outcome = LoadOutcome::LoadedBackup;
        report.EntitiesRead = read.EntitiesRead;
        Log::Engine().warn("Loaded the previous save {}", _backupPath.string());
        // Put a whole save back in place now: a crash before the next save
        // would otherwise find no save and start a new game.
        std::string error;
        if (report.MovedAside && !_storage.WriteAtomic(_path, backup.Text, &error)) {
          Log::Engine().warn("Cannot restore {} from its backup: {}", _path.string(), error);
        }
        return report;
      }
      reason = read.Error;
    }
    // A backup that cannot be read is kept as well; later saves would replace it.
    report.BackupMovedAside = _storage.MoveAside(_backupPath, "corrupt");
    Log::Engine().error("The backup {} cannot be read either ({}){}", _backupPath.string(), reason,
                        report.BackupMovedAside
                            ? "; it was moved to " + report.BackupMovedAside->string()
                            : std::string());
  }
  report.Outcome = LoadOutcome::FreshStartUnreadable;
  Log::Engine().warn("Starting a new game");
  return report;
}

bool SaveFile::Write(const std::string& document, std::string* error) {
  ReadResult previous = _storage.Read(_path);
  if (previous.Status == ReadStatus::Ok && !previous.Text.empty()) {
    if (previous.Text == _lastWritten || IsReadableDocument(previous.Text)) {
      if (previous.Text != document) BackUp(previous.Text);
    } else if (!KeepAside("it is not a save document", error)) {
      return false;
    }
  } else if (previous.Status == ReadStatus::Failed && !KeepAside(previous.Error, error)) {
    return false;
  }

  if (!_storage.EnsureFolder(_folder, error)) return false;
  if (!_storage.WriteAtomic(_path, document, error)) return false;
  _lastWritten = document;
  return true;
}

bool SaveFile::KeepAside(const std::string& reason, std::string* error) {
  std::optional<std::filesystem::path> moved = _storage.MoveAside(_path, "corrupt");
  if (!moved) {
    if (error) {
      *error = "the file in place of " + _path.string() + " cannot be read (" + reason +
               ") and cannot be moved aside, so it is not replaced";
    }
    return false;
  }
  Log::Engine().error("The file in place of {} cannot be read ({}); it was moved to {}",
                      _path.string(), reason, moved->string());
  return true;
}

void SaveFile::BackUp(const std::string& previous) {
  std::string error;
  if (_storage.WriteAtomic(_backupPath, previous, &error)) {
    _lastBackupError.clear();
    return;
  }
  // The save itself still goes ahead: the new state matters more than the
  // older copy. Said once per distinct reason, not on every save.
  if (error != _lastBackupError) {
    Log::Engine().warn("Cannot keep the previous save as {}: {}", _backupPath.string(), error);
  }
  _lastBackupError = error;
}

}  // namespace bulwark
