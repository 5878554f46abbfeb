// Writes the save file at the end of a step in which anything asked for it.
#pragma once

#include <filesystem>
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
             ISaveStorage& storage = DiskSaveStorage::Shared());

  void Run() override;

  const SaveFile& File() const { return _file; }

 private:
  World& _world;
  Filter& _requests;
  SaveFile _file;
  // The reason of the last failed write, so a lasting failure is logged once.
  std::string _lastError;
};

}  // namespace bulwark
