// The load system: the save file into entities, with recovery from a bad file.
#include "persistence/load_system.h"

#include "persistence/component_registration.h"

namespace bulwark {

LoadSystem::LoadSystem(World& world, const std::filesystem::path& dataFolder,
                       const BlueprintDictionary& blueprints, ISaveStorage& storage,
                       SaveLimits limits)
    : _world(world),
      _blueprints(blueprints),
      _ownFile(std::make_unique<SaveFile>(dataFolder, "Save", storage, limits)),
      _file(*_ownFile) {
  // Reading with nothing registered would load empty entities, and the next
  // save would write them over the player's progress.
  ComponentRegistration::Register();
}

LoadSystem::LoadSystem(World& world, SaveFile& file, const BlueprintDictionary& blueprints)
    : _world(world), _blueprints(blueprints), _file(file) {
  ComponentRegistration::Register();
}

void LoadSystem::Init() {
  _report = _file.Load(_world, SerializationContext{&_blueprints});
}

}  // namespace bulwark
