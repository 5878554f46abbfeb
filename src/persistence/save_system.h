// Writes the save file at the end of a step in which anything asked for it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "persistence/save_file.h"
#include "persistence/save_storage.h"
#include "platform/ecs/systems.h"

namespace bulwark {

// Last system of the post-update group, after entity destruction: however
// many NeedSave requests a step raised, the document is written once, and
// the requests end only when the write succeeded, so a failed write is tried
// again on the next step.
class SaveSystem : public ISystem {
 public:
  SaveSystem(World& world, const std::filesystem::path& dataFolder,
             ISaveStorage& storage = DiskSaveStorage::Shared(), SaveLimits limits = {});
  // Writes through a save file shared with the load system.
  SaveSystem(World& world, SaveFile& file);

  void Run() override;

  // While held, requests are taken in and end as after a write, but nothing is written: the
  // first step after the hold is lifted writes once for all of them. For a front end with no
  // player to lose anything between the moments it saves at (the balance simulator saves at
  // each battle's end and after each round of purchases).
  void HoldWrites(bool hold) { _held = hold; }
  bool WritesHeld() const { return _held; }

  const SaveFile& File() const { return _file; }
  // Why the last write failed; empty once a write succeeded (or none failed).
  const std::string& LastError() const { return _lastError; }
  // True while a save was asked for and is not written yet.
  bool Pending() const { return !_requests.Empty() || _owed; }

 private:
  World& _world;
  Filter& _requests;
  std::unique_ptr<SaveFile> _ownFile;
  SaveFile& _file;
  bool _held = false;
  // A request was taken in while writes were held.
  bool _owed = false;
  // The reason of the last failed write, so a lasting failure is logged once.
  std::string _lastError;
};

}  // namespace bulwark
