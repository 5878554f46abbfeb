// The tower settings service: one settings entity per tower type, found by blueprint id, and the
// requests that buy towers and raise their levels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "economy/purchase_result.h"
#include "frame/blueprint.h"
#include "platform/ecs/systems.h"
#include "platform/ecs/world.h"
#include "town/town_components.h"

namespace bulwark {

class HeroBalance;
class IGui;
class ResourceSystem;

class TowerSettingsSystem : public ISystem {
 public:
  TowerSettingsSystem(World& world, const BlueprintDictionary& blueprints);

  // After the save has been read: a settings entity for every tower blueprint that has none,
  // the id table, and a save request, so that the first step writes the new entities.
  void Init() override;
  // Carries out the level-up requests: a background turret's becomes a background turret
  // upgrade request; any other tower is bought, or gains one level when it is owned already.
  void Run() override;

  // Searches the settings entities themselves, not the id table.
  bool IsSettingExists(const std::string& id);
  // The registered entity, or the null entity.
  Entity GetTowerSettingsEntity(const std::string& name) const;
  Entity GetTowerSettingsEntity(const TowerBlueprint* blueprint) const;
  // The shared progress of the registered entity; null (and an error in the log) for an id
  // that has none.
  std::shared_ptr<CharacterProgress> GetCharacterProgress(const std::string& id);
  // Marks the tower owned; an unknown id is logged and ignored.
  void SetTowerIsOpen(const std::string& id);

 private:
  void Register(const std::string& id, Entity entity);

  World& _world;
  const BlueprintDictionary& _blueprints;
  Filter& _settings;
  Filter& _levelUps;
  std::map<std::string, Entity, std::less<>> _towerSettingsEntity;
};

// The progress of a settings entity, made fresh when the component holds none.
std::shared_ptr<CharacterProgress> EnsureProgress(World& world, Entity settingsEntity);

// The price the hero window's button shows: the next level of an owned tower, else buying it.
int64_t GetBuyOrLevelUpPrice(const HeroBalance& balance, const CharacterProgress& progress);

// The hero window's buy-or-level-up button for the tower of `settingsEntity`, opened from
// `slotEntity` (may be null). Short of "Soft": the not-enough-Soft message and a refusal. Otherwise
// spends the price ("Hero", "Level_" + the next level), puts a tower bought from an empty slot
// straight into it, requests the level-up and a save, and answers done. A tower whose level-up
// is still waiting for the next step is not sold again: pending, nothing spent.
PurchaseResult BuyOrLevelUpTower(World& world, ResourceSystem& resources, IGui* gui,
                                 Entity settingsEntity, Entity slotEntity);

}  // namespace bulwark
