// The save system: one write per step with requests, kept requests on failure.
#include "persistence/save_system.h"

#include <exception>

#include "frame/components.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"
#include "platform/log/log.h"

namespace bulwark {

SaveSystem::SaveSystem(World& world, const std::filesystem::path& dataFolder, ISaveStorage& storage,
                       SaveLimits limits)
    : _world(world),
      _requests(world.GetFilter(Include<NeedSave>{})),
      _ownFile(std::make_unique<SaveFile>(dataFolder, "Save", storage, limits)),
      _file(*_ownFile) {
  // Writing with nothing registered would save every entity empty.
  ComponentRegistration::Register();
}

SaveSystem::SaveSystem(World& world, SaveFile& file)
    : _world(world), _requests(world.GetFilter(Include<NeedSave>{})), _file(file) {
  ComponentRegistration::Register();
}

void SaveSystem::Run() {
  if (_requests.Empty() && !_owed) return;
  if (_held) {
    // The requests end in the step they would have been written in, as with a write.
    _owed = true;
    _world.DelAll<NeedSave>();
    return;
  }
  std::string error;
  bool written = false;
  try {
    written = _file.Write(WriteDocument(_world), &error);
  } catch (const std::exception& failure) {
    // Nothing may escape the step; the save is simply tried again.
    error = failure.what();
  }
  if (!written) {
    if (error.empty()) error = "unknown error";
    if (error != _lastError) {
      Log::Engine().error("Cannot write the save, trying again next step: {}", error);
    }
    _lastError = error;
    return;
  }
  if (!_lastError.empty()) {
    Log::Engine().info("The save was written again after failing: {}", _file.Path().string());
    _lastError.clear();
  }
  _owed = false;
  _world.DelAll<NeedSave>();
}

}  // namespace bulwark
