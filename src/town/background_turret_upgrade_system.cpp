// One background turret upgrade per step.
#include "town/background_turret_upgrade_system.h"

#include <limits>

#include "frame/castle_balance.h"
#include "platform/log/log.h"
#include "town/tower_settings_system.h"
#include "town/town_components.h"

namespace bulwark {

// Turns waiting BackgroundTowerLevelUpEvent requests into one change per Run: a turret for the
// first empty slot or, when no slot is empty, one more progress level and a rebuild of all
// turrets. Run changes slots only by posting TowerChangedEvent on them, while GetLevel derives the
// level from their TowerSlotComponent and the character progress. Both filters belong to the
// world, so the world must outlive the system.
BackgroundTurretUpgradeSystem::BackgroundTurretUpgradeSystem(World& world,
                                                             TowerSettingsSystem& towerSettings,
                                                             const TowerBlueprint* blueprint)
    : _world(world),
      _towerSettings(towerSettings),
      _blueprint(blueprint),
      _slots(world.GetFilter(Include<TowerSlotComponent, BackgroundTurretTag>{})),
      _requests(world.GetFilter(Include<BackgroundTowerLevelUpEvent>{})) {}

void BackgroundTurretUpgradeSystem::Run() {
  if (_requests.Empty()) return;
  if (_blueprint == nullptr) {
    Log::Engine().error("A background turret upgrade was requested, but there is no blueprint");
  } else {
    std::vector<Entity> slots = GetSlotsEntity();
    Entity empty;
    for (Entity slot : slots) {
      if (_world.Get<TowerSlotComponent>(slot).TowerBlueprint == nullptr) {
        empty = slot;
        break;
      }
    }
    if (!empty.IsNull()) {
      // The slot's own TowerSlotComponent is not touched here, so GetLevel counts this turret only
      // once that component holds a blueprint.
      _world.Get<TowerChangedEvent>(empty).TowerBlueprint = _blueprint;
    } else {
      if (auto progress = _towerSettings.GetCharacterProgress(_blueprint->GetId())) {
        if (progress->Level < std::numeric_limits<int32_t>::max()) ++progress->Level;
      }
      // Every turret is rebuilt, so that each takes the look of the new level.
      for (Entity slot : slots)
        _world.Get<TowerChangedEvent>(slot).TowerBlueprint = _blueprint;
    }
  }
  // Requests are removed after the error above too; otherwise the next Run would find them and log
  // it again.
  for (Entity request : _requests)
    _world.Del<BackgroundTowerLevelUpEvent>(request);
}

std::vector<Entity> BackgroundTurretUpgradeSystem::GetSlotsEntity() {
  std::vector<Entity> slots;
  slots.reserve(_slots.Count());
  for (Entity slot : _slots)
    slots.push_back(slot);
  return slots;
}

int32_t BackgroundTurretUpgradeSystem::GetLevel() {
  int64_t level = 0;
  for (Entity slot : _slots) {
    if (_world.Get<TowerSlotComponent>(slot).TowerBlueprint != nullptr) ++level;
  }
  std::shared_ptr<CharacterProgress> progress =
      _blueprint != nullptr ? _towerSettings.GetCharacterProgress(_blueprint->GetId()) : nullptr;
  // Missing progress counts as 1. With no filled slot that gives 0 + 1 = 1; three filled slots and
  // progress level 2 give 3 + 2 = 5.
  level += progress != nullptr ? progress->Level : 1;
  // A damaged save can hold any progress level; the sum must still be a level.
  if (level > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(level);
}

}  // namespace bulwark
