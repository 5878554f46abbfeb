// Saved components of the town: tower slots, tower settings, the pub and the
// restorable buildings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/blueprint.h"
#include "frame/tower_slot_component.h"
#include "platform/ecs/world.h"

namespace bulwark {

struct BuffBuildingBalance;  // a building's buff balance

struct HeroTag {};
struct TurretTag {};
struct BackgroundTurretTag {};

// A slot marker was tapped; a one-frame event of the meta group.
struct TowerSlotClickEvent {};

// A request on a slot entity to put a tower into the slot (none = empty it). It stays until the
// slot's tower has been rebuilt.
struct TowerChangedEvent {
  const class TowerBlueprint* TowerBlueprint = nullptr;
};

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

// A request on a settings entity to buy the tower or raise its level by one; several in one step
// make one change.
struct TowerLevelUpEvent {};

struct PubTag {};

// The pub or a building is still a building site / a ruin.
struct BuildStage {};

struct RestoreBuildingComponent {
  int32_t Level = 1;
  std::string Id;
  int32_t MaxLevel = 1;
  // Not saved: taken from the building's view at every start. Points into the content's
  // building balances, which live as long as the game; none = the building has no price.
  const BuffBuildingBalance* BuffBalance = nullptr;

  int32_t LevelIndex() const { return Level - 1; }
};

}  // namespace bulwark
