// Loading with recovery and writing with a backup, for the one save file.
#include "persistence/save_file.h"

#include <utility>

#include "persistence/save_document.h"
#include "platform/log/log.h"

namespace bulwark {

SaveFile::SaveFile(const std::filesystem::path& dataFolder, std::string_view name,
                   ISaveStorage& storage, SaveLimits limits)
    : _storage(storage),
      _limits(limits),
      _folder(dataFolder),
      _path(SerializationHelper::GetProfilePathForWorld(dataFolder, name)),
      _backupPath(_path.string() + ".bak") {}

bool SaveFile::ReadInto(const std::string& text, const std::filesystem::path& from, World& world,
                        const SerializationContext& context, LoadReport& report,
                        std::string* error) {
  SerializationContext bounded = context;
  bounded.Limits = _limits;
  ReadDocumentResult read = ReadDocument(text, world, bounded);
  if (!read.Readable) {
    *error = read.Error;
    return false;
  }
  report.EntitiesRead = read.EntitiesRead;
  report.Repairs = read.Repairs.Count();
  if (read.Repairs.Empty()) return true;
  for (const std::string& note : read.Repairs.Notes())
    Log::Engine().warn("The save {} holds a value the game cannot use: {}", from.string(), note);
  if (read.Repairs.Count() > read.Repairs.Notes().size()) {
    Log::Engine().warn("The save {} holds {} more such values", from.string(),
                       read.Repairs.Count() - read.Repairs.Notes().size());
  }
  // The defaults are only a way to go on playing: the file as the player had
  // it is kept before any save replaces it.
  _unkeptRepaired = text;
  _repairedFrom = from;
  std::string keepError;
  if (KeepRepaired(&keepError)) {
    report.KeptRepaired = _keptRepaired;
  } else {
    Log::Engine().error("The save {} as it was cannot be kept ({}); it will not be overwritten",
                        from.string(), keepError);
  }
  return true;
}

bool SaveFile::KeepRepaired(std::string* error) {
  if (!_unkeptRepaired) return true;
  std::optional<std::filesystem::path> kept =
      _storage.KeepCopy(_repairedFrom, *_unkeptRepaired, "repaired", error);
  if (!kept) return false;
  Log::Engine().warn("The save {} as it was is kept as {}", _repairedFrom.string(), kept->string());
  _keptRepaired = std::move(kept);
  _unkeptRepaired.reset();
  return true;
}

void SaveFile::LoadBackupOfMissing(World& world, const SerializationContext& context,
                                   LoadReport& report) {
  ReadResult backup = _storage.Read(_backupPath);
  if (backup.Status == ReadStatus::Missing) return;
  if (backup.Status == ReadStatus::Ok && backup.Text.empty()) return;
  std::string reason = backup.Error;
  if (backup.Status == ReadStatus::Ok &&
      ReadInto(backup.Text, _backupPath, world, context, report, &reason)) {
    // A crash between moving a bad save aside and restoring it from the
    // backup leaves exactly this; a fresh start here would replace the backup
    // with the new game at its second save.
    report.Outcome = LoadOutcome::LoadedBackupOfMissing;
    Log::Engine().warn("There is no save {}; loaded the previous save {}", _path.string(),
                       _backupPath.string());
    std::string error;
    if (!_storage.WriteAtomic(_path, backup.Text, &error)) {
      Log::Engine().warn("Cannot restore {} from its backup: {}", _path.string(), error);
    }
    return;
  }
  // The new game's saves would replace it soon; it is kept instead.
  report.BackupMovedAside = _storage.MoveAside(_backupPath, "corrupt");
  Log::Engine().error("There is no save {} and its backup {} cannot be read ({}){}", _path.string(),
                      _backupPath.string(), reason,
                      report.BackupMovedAside
                          ? "; it was moved to " + report.BackupMovedAside->string()
                          : std::string());
}

LoadReport SaveFile::Load(World& world, const SerializationContext& context) {
  LoadReport report;
  ReadResult save = _storage.Read(_path);
  if (save.Status == ReadStatus::Missing || (save.Status == ReadStatus::Ok && save.Text.empty())) {
    LoadBackupOfMissing(world, context, report);
    return report;
  }

  std::string reason = save.Error;
  if (save.Status == ReadStatus::Ok &&
      ReadInto(save.Text, _path, world, context, report, &reason)) {
    report.Outcome = LoadOutcome::Loaded;
    return report;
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
    if (backup.Status == ReadStatus::Ok &&
        ReadInto(backup.Text, _backupPath, world, context, report, &reason)) {
      report.Outcome = LoadOutcome::LoadedBackup;
      Log::Engine().warn("Loaded the previous save {}", _backupPath.string());
      // Put a whole save back in place now: a crash before the next save
      // would otherwise find no save and start a new game.
      std::string error;
      if (report.MovedAside && !_storage.WriteAtomic(_path, backup.Text, &error)) {
        Log::Engine().warn("Cannot restore {} from its backup: {}", _path.string(), error);
      }
      return report;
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
  if (!KeepRepaired(error)) {
    if (error) {
      *error = "the save as it was before its values were replaced cannot be kept (" + *error +
               "), so it is not replaced";
    }
    return false;
  }
  ReadResult previous = _storage.Read(_path);
  if (previous.Status == ReadStatus::Ok && !previous.Text.empty()) {
    if (previous.Text == _lastWritten || IsReadableDocument(previous.Text, _limits)) {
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
  if (!_backupChecked) {
    // A backup that is not a save (damaged, or put there by hand) is the
    // player's too: it is kept aside, not replaced. Checked once; after that
    // the backup is what this object wrote.
    ReadResult old = _storage.Read(_backupPath);
    bool unreadable = old.Status == ReadStatus::Failed ||
                      (old.Status == ReadStatus::Ok && !old.Text.empty() &&
                       !IsReadableDocument(old.Text, _limits));
    if (unreadable) {
      std::optional<std::filesystem::path> moved = _storage.MoveAside(_backupPath, "corrupt");
      if (!moved) {
        error = "it cannot be read and cannot be moved aside, so it is left as it is";
        if (error != _lastBackupError) {
          Log::Engine().warn("Cannot keep the previous save as {}: {}", _backupPath.string(),
                             error);
        }
        _lastBackupError = error;
        return;
      }
      Log::Engine().error("The backup {} cannot be read; it was moved to {}", _backupPath.string(),
                          moved->string());
    }
    _backupChecked = true;
  }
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
