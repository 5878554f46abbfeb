// Reads the save file once, before any other system of the game sets itself up.
#pragma once

#include <filesystem>
#include <memory>

#include "frame/blueprint.h"
#include "persistence/save_file.h"
#include "persistence/save_storage.h"
#include "platform/ecs/systems.h"

namespace bulwark {

// First system of the idle group; works in Init only. The loaded entities
// are new ones: the systems that initialise after it match them to the
// scene and configuration and create whatever is missing.
class LoadSystem : public ISystem {
 public:
  LoadSystem(World& world, const std::filesystem::path& dataFolder,
             const BlueprintDictionary& blueprints,
             ISaveStorage& storage = DiskSaveStorage::Shared(), SaveLimits limits = {});
  // Loads through a save file the save system also writes through, so what
  // the load learned (a repaired file still to be kept) holds for the writes.
  LoadSystem(World& world, SaveFile& file, const BlueprintDictionary& blueprints);

  void Init() override;

  const LoadReport& Report() const { return _report; }

 private:
  World& _world;
  const BlueprintDictionary& _blueprints;
  std::unique_ptr<SaveFile> _ownFile;
  SaveFile& _file;
  LoadReport _report;
};

}  // namespace bulwark
