// The tower slots: one saved entity per scene slot, the markers shown while a battle is
// prepared, and the requests that put a tower into a slot or take it out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "frame/game_active_mode.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "town/town_components.h"

namespace bulwark {

class GameContext;
class TowerSettingsSystem;
class TowerSlot;
struct SceneData;

// Shared: the idle group runs it, and the windows ask it which towers stand in slots.
class TowerSlotSystem : public ISystem {
 public:
  // `singleton` yields the entity whose castle level unlocks the slots. The scene data and the
  // context are the game's and outlive the system.
  TowerSlotSystem(World& world, const SceneData& sceneData, const GameContext& context,
                  TowerSettingsSystem& towerSettings, std::function<Entity()> singleton);

  // After the save has been read: links every scene slot to its entity (made on the first
  // start), shows the markers that are offered, and marks the empty ones.
  void Init() override;
  // Writes the requested towers into their slots (a hero or turret leaves any other slot it
  // stood in), and shows or hides the markers after a castle upgrade or a mode change.
  void Run() override;

  // The slot views of the three containers (heroes, background turrets, turrets), each counted
  // from 0 among the active views of its container.
  void CreateSlots();
  // Links the view to the saved entity of its SlotId, or makes a new entity from the view's
  // designer data (the tower it carries is owned from then on).
  void CreateTowerInSlot(TowerSlot& slot, int32_t index);

  void UpdateSlotsVisibility();
  // Shown only while a battle is prepared, and only from the view's own unlock level.
  void UpdateSlotVisibility(TowerSlot& slot, int32_t castleLevel, GameActiveMode activeMode);

  // Empties every slot holding this hero or turret, with a change request so its tower goes
  // too. Nothing for none or a background turret, which stands in several slots at once.
  void RemoveTowerIfExists(const TowerBlueprint* blueprint);

  bool IsTowerSlotExists(std::string_view id);
  // The first slot entity with this SlotId, or the null entity.
  Entity GetEntity(std::string_view id);
  // Whether some slot holds this tower.
  bool IsTowerSelected(const TowerBlueprint* blueprint);
  // Paints the marker of an empty slot with its empty colour.
  void MarkIfEmpty(const TowerSlotComponent& slot);

  int32_t CastleLevelNow();

 private:
  // As RemoveTowerIfExists, leaving `keep` alone: a tower requested for the slot it already
  // stands in must stay there.
  void RemoveTowerIfExists(const TowerBlueprint* blueprint, Entity keep);

  World& _world;
  const SceneData& _sceneData;
  const GameContext& _context;
  TowerSettingsSystem& _towerSettings;
  std::function<Entity()> _singleton;
  Filter& _slots;
  Filter& _changedSlots;
  Filter& _castleStatsUpdates;
  Filter& _modeChanges;
};

}  // namespace bulwark
