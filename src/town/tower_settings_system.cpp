// Settings entities of the towers and the requests that buy and level them.
#include "town/tower_settings_system.h"

#include <limits>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/castle_balance.h"
#include "frame/components.h"
#include "platform/log/log.h"
#include "town/hero_balance.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace {

const TowerBlueprint* BlueprintOf(World& world, Entity entity) {
  const TowerSettings* settings = world.TryGet<TowerSettings>(entity);
  return settings != nullptr ? settings->TowerBlueprint : nullptr;
}

}  // namespace

TowerSettingsSystem::TowerSettingsSystem(World& world, const BlueprintDictionary& blueprints)
    : _world(world),
      _blueprints(blueprints),
      _settings(world.GetFilter(Include<TowerSettings>{})),
      _levelUps(world.GetFilter(Include<CharacterProgressComponent, TowerLevelUpEvent>{})) {}

void TowerSettingsSystem::Init() {
  _towerSettingsEntity.clear();
  for (const auto& blueprint : _blueprints.InLoadOrder()) {
    const auto* tower = dynamic_cast<const TowerBlueprint*>(blueprint.get());
    if (tower == nullptr || IsSettingExists(tower->GetId())) continue;
    Entity entity = _world.NewEntity();
    _world.Get<CharacterProgressComponent>(entity).Progress = std::make_shared<CharacterProgress>();
    _world.Replace(entity, TowerSettings{tower});
    _world.Replace(entity, Serializable{"Towers"});
    Register(tower->GetId(), entity);
  }
  for (Entity entity : _settings) {
    const TowerBlueprint* tower = BlueprintOf(_world, entity);
    // A saved tower the game no longer knows has no id to be found by.
    if (tower == nullptr) continue;
    auto it = _towerSettingsEntity.find(tower->GetId());
    if (it != _towerSettingsEntity.end()) {
      // The entities made above are registered already; only a second saved entity of one
      // tower is a fault.
      if (it->second != entity) Log::Engine().error("Уже есть настройки: {}", tower->GetName());
      continue;
    }
    Register(tower->GetId(), entity);
  }
  _world.Get<NeedSave>(_world.NewEntity());
}

void TowerSettingsSystem::Run() {
  for (Entity entity : _levelUps) {
    const TowerBlueprint* tower = BlueprintOf(_world, entity);
    if (tower != nullptr && tower->GetTowerType() == TowerType::BackgroundTurret) {
      // What the upgrade does is the background turret system's decision.
      _world.Get<BackgroundTowerLevelUpEvent>(_world.NewEntity());
    } else {
      CharacterProgress& progress = *EnsureProgress(_world, entity);
      if (!progress.IsOpen) {
        progress.IsOpen = true;
      } else if (progress.Level < std::numeric_limits<int32_t>::max()) {
        ++progress.Level;
      }
    }
    _world.Del<TowerLevelUpEvent>(entity);
  }
}

bool TowerSettingsSystem::IsSettingExists(const std::string& id) {
  for (Entity entity : _settings) {
    const TowerBlueprint* tower = BlueprintOf(_world, entity);
    if (tower != nullptr && tower->GetId() == id) return true;
  }
  return false;
}

Entity TowerSettingsSystem::GetTowerSettingsEntity(const std::string& name) const {
  auto it = _towerSettingsEntity.find(name);
  if (it == _towerSettingsEntity.end() || !_world.IsAlive(it->second)) return NullEntity;
  return it->second;
}

Entity TowerSettingsSystem::GetTowerSettingsEntity(const TowerBlueprint* blueprint) const {
  return blueprint != nullptr ? GetTowerSettingsEntity(blueprint->GetId()) : NullEntity;
}

std::shared_ptr<CharacterProgress> TowerSettingsSystem::GetCharacterProgress(
    const std::string& id) {
  Entity entity = GetTowerSettingsEntity(id);
  if (entity.IsNull()) {
    Log::Engine().error("No tower settings for \"{}\"", id);
    return nullptr;
  }
  return EnsureProgress(_world, entity);
}

void TowerSettingsSystem::SetTowerIsOpen(const std::string& id) {
  if (auto progress = GetCharacterProgress(id)) progress->IsOpen = true;
}

void TowerSettingsSystem::Register(const std::string& id, Entity entity) {
  _towerSettingsEntity[id] = entity;
  // A saved entity that lost its progress (a damaged save) starts again from a fresh one
  // rather than leaving every reader a null to trip over.
  EnsureProgress(_world, entity);
}

std::shared_ptr<CharacterProgress> EnsureProgress(World& world, Entity settingsEntity) {
  auto& component = world.Get<CharacterProgressComponent>(settingsEntity);
  if (!component.Progress) component.Progress = std::make_shared<CharacterProgress>();
  return component.Progress;
}

int64_t GetBuyOrLevelUpPrice(const HeroBalance& balance, const CharacterProgress& progress) {
  return balance.GetUpgradeCostToLevel(progress.IsOpen ? static_cast<int64_t>(progress.Level) + 1
                                                       : 1);
}

PurchaseResult BuyOrLevelUpTower(World& world, ResourceSystem& resources, IGui* gui,
                                 Entity settingsEntity, Entity slotEntity) {
  const TowerBlueprint* tower =
      world.IsAlive(settingsEntity) ? BlueprintOf(world, settingsEntity) : nullptr;
  if (tower == nullptr || tower->Balance() == nullptr) {
    Log::Engine().error("BuyOrLevelUpTower: the entity is not the settings of a known tower");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  // Requests of one step make one change, so a second purchase before the step would be paid
  // for and then lost.
  if (world.Has<TowerLevelUpEvent>(settingsEntity)) return PurchaseResult::Refused(PurchaseRefusal::Pending);
  CharacterProgress& progress = *EnsureProgress(world, settingsEntity);
  const int64_t price = GetBuyOrLevelUpPrice(*tower->Balance(), progress);
  if (!resources.HasResource(ResourceIds::Soft, price)) {
    if (gui != nullptr) gui->ShowNotEnoughSoft();
    return PurchaseResult::Refused(PurchaseRefusal::NotEnoughSoft, price);
  }
  if (!progress.IsOpen && world.IsAlive(slotEntity)) {
    const TowerSlotComponent* slot = world.TryGet<TowerSlotComponent>(slotEntity);
    if (slot != nullptr && slot->TowerBlueprint == nullptr) {
      world.Get<TowerChangedEvent>(slotEntity).TowerBlueprint = tower;
    }
  }
  // The item id names the level before the request plus one, also for a purchase ("Level_2").
  resources.RemoveResource(ResourceIds::Soft, price, "Hero",
                           "Level_" + std::to_string(static_cast<int64_t>(progress.Level) + 1));
  world.Get<TowerLevelUpEvent>(settingsEntity);
  world.Get<NeedSave>(world.NewEntity());
  return PurchaseResult::Bought(price);
}

}  // namespace bulwark
