// Saved components of the town: tower slots, tower settings, the pub and the
// restorable buildings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/blueprint.h"
#include "platform/ecs/world.h"

namespace bulwark {

class TowerSlot;               // the slot's scene view
struct BuffBuildingBalance;    // a building's buff balance

struct TowerSlotComponent {
  const class TowerBlueprint* TowerBlueprint = nullptr;  // none = empty slot
  int32_t UnlockLevel = 0;                         // castle level from which the slot is offered
  int32_t Index = 0;                               // position among the slots of its container
  std::string SlotId;                              // matches saved slots to scene slots
  TowerSlot* SlotView = nullptr;                   // not saved
  Entity TowerEntity;                              // not saved
};

struct HeroTag {};
struct TurretTag {};
struct BackgroundTurretTag {};

struct TowerSettings {
  const class TowerBlueprint* TowerBlueprint = nullptr;
};

struct CharacterProgress {
  int32_t Level = 1;
  int32_t PromotionDepth = 0;
  int32_t PromotionVariant = 0;
  bool IsOpen = false;
};

// The progress is shared: whoever fetched it sees later changes.
struct CharacterProgressComponent {
  std::shared_ptr<CharacterProgress> Progress;
};

struct PubTag {};

// The pub or a building is still a building site / a ruin.
struct BuildStage {};

struct RestoreBuildingComponent {
  int32_t Level = 1;
  std::string Id;
  int32_t MaxLevel = 1;
  const BuffBuildingBalance* BuffBalance = nullptr;  // set when the buildings are initialised
};

}  // namespace bulwark
