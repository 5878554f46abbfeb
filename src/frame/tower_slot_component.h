// A place for a tower in the town's scene, saved with the tower it holds. The town fills and
// empties it; the mode change switches its view's collider.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ecs/world.h"

namespace bulwark {

class TowerBlueprint;
class TowerSlot;  // the slot's scene view

struct TowerSlotComponent {
  const class TowerBlueprint* TowerBlueprint = nullptr;  // none = empty slot
  int32_t UnlockLevel = 0;        // castle level from which the slot is offered
  int32_t Index = 0;              // position among the slots of its container
  std::string SlotId;             // matches saved slots to scene slots
  TowerSlot* SlotView = nullptr;  // not saved
  Entity TowerEntity;             // not saved
};

}  // namespace bulwark
