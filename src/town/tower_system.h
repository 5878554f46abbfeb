// The tower entities that stand in the filled slots: built at start and rebuilt whenever a slot's
// tower changes.
#pragma once

#include <memory>
#include <string>

#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "town/town_components.h"

namespace bulwark {

class BackgroundTurretUpgradeSystem;
class GameContext;
class TowerSettingsSystem;
struct BackgroundTurretUpgradeBalance;
struct SceneData;

class TowerSystem : public ISystem {
 public:
  // The background turret system gives the turrets' level, which picks their looks from
  // `turretBalance`; without it they take the first look. Without a context the views keep their
  // templates' colliders.
  TowerSystem(World& world, TowerSettingsSystem& towerSettings,
              BackgroundTurretUpgradeSystem* backgroundTurrets,
              const BackgroundTurretUpgradeBalance& turretBalance, const SceneData& sceneData,
              const GameContext* context = nullptr);

  // Every filled slot gets its tower.
  void Init() override;
  // Rebuilds the tower of every slot with a change request and clears the request.
  void Run() override;

  // Marks the slot's old tower for destruction and, when the slot holds a tower, builds the new
  // one with its view on the slot; the stored component records it.
  void UpdateSlot(TowerSlotComponent& slot);
  std::shared_ptr<CharacterProgress> GetCharacterProgress(const std::string& id);

 private:
  // The view template of the slot's tower; empty when there is none.
  std::string TemplateOf(const TowerSlotComponent& slot, const CharacterProgress* progress);

  World& _world;
  TowerSettingsSystem& _towerSettings;
  BackgroundTurretUpgradeSystem* _backgroundTurrets;
  const BackgroundTurretUpgradeBalance& _turretBalance;
  const SceneData& _sceneData;
  const GameContext* _context;
  Filter& _slots;
  Filter& _changedSlots;
};

}  // namespace bulwark
