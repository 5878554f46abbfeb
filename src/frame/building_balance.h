// The designer data of one restorable building, read from the content pack and given to its
// scene view at start.
#pragma once

#include <cstdint>
#include <string>

#include "frame/buff_balances.h"
#include "frame/buff_components.h"

namespace bulwark {

struct BuildingBalance {
  // Matches the scene view (and the saved entity) of the building.
  std::string Id;
  // The level the building has once restored.
  int32_t Level = 1;
  // Stored and saved; nothing stops upgrades at it.
  int32_t MaxLevel = 1;
  // Below this wave a tap on the building only says which wave it needs.
  int32_t RequiredWave = 11;
  BuffBuildingBalance Buff;
};

}  // namespace bulwark
