// Slot entities, their markers and the tower change requests.
#include "town/tower_slot_system.h"

#include <utility>

#include "frame/buff_components.h"
#include "frame/components.h"
#include "frame/game_context.h"
#include "frame/scene_data.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "town/game_service.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"

namespace bulwark {

TowerSlotSystem::TowerSlotSystem(World& world, const SceneData& sceneData,
                                 const GameContext& context, TowerSettingsSystem& towerSettings,
                                 std::function<Entity()> singleton)
    : _world(world),
      _sceneData(sceneData),
      _context(context),
      _towerSettings(towerSettings),
      _singleton(std::move(singleton)),
      _slots(world.GetFilter(Include<TowerSlotComponent>{})),
      _changedSlots(world.GetFilter(Include<TowerSlotComponent, TowerChangedEvent>{})),
      _castleStatsUpdates(world.GetFilter(Include<CastleStatsUpdateEvent>{})),
      _modeChanges(world.GetFilter(Include<GameModeChangedEvent>{})) {}

void TowerSlotSystem::Init() {
  CreateSlots();
  UpdateSlotsVisibility();
  for (Entity slot : _slots) {
    const TowerSlotComponent& component = _world.Get<TowerSlotComponent>(slot);
    // A saved slot the scene no longer has keeps its content for a scene that brings it back.
    if (component.SlotView == nullptr) {
      Log::Engine().warn("The saved tower slot {} has no slot in the scene", component.SlotId);
    }
    MarkIfEmpty(component);
  }
}

void TowerSlotSystem::Run() {
  for (Entity slot : _changedSlots) {
    RemoveTowerIfExists(_world.Get<TowerChangedEvent>(slot).TowerBlueprint, slot);
    // Read again: emptying other slots may have added components and moved this one.
    TowerSlotComponent& component = _world.Get<TowerSlotComponent>(slot);
    component.TowerBlueprint = _world.Get<TowerChangedEvent>(slot).TowerBlueprint;
    MarkIfEmpty(component);
  }
  if (!_castleStatsUpdates.Empty()) {
    const int32_t castleLevel = CastleLevelNow();
    for (Entity slot : _slots) {
      if (TowerSlot* view = _world.Get<TowerSlotComponent>(slot).SlotView) {
        UpdateSlotVisibility(*view, castleLevel, _context.ActiveMode());
      }
    }
  }
  if (!_modeChanges.Empty()) UpdateSlotsVisibility();
}

void TowerSlotSystem::CreateSlots() {
  for (SceneObject* container :
       {_sceneData.PlayerTowersContainer, _sceneData.BackgroundTurretsContainer,
        _sceneData.TurretsContainer}) {
    if (container == nullptr || container->IsDestroyed()) continue;
    int32_t index = 0;
    for (TowerSlot* slot : container->GetBehavioursInChildren<TowerSlot>()) {
      CreateTowerInSlot(*slot, index++);
    }
  }
}

void TowerSlotSystem::CreateTowerInSlot(TowerSlot& slot, int32_t index) {
  const int32_t castleLevel = CastleLevelNow();
  const std::string& id = slot.SlotComponent.SlotId;
  Entity entity = GetEntity(id);
  if (!entity.IsNull()) {
    // The saved tower, unlock level and index stay as they were saved.
    _world.Get<TowerSlotComponent>(entity).SlotView = &slot;
    slot.InitializeEntity(entity);
    return;
  }

  entity = _world.NewEntity();
  TowerSlotComponent component;
  component.TowerBlueprint = slot.SlotComponent.TowerBlueprint;
  component.UnlockLevel = slot.SlotComponent.UnlockLevel;
  component.SlotId = id;
  component.SlotView = &slot;
  component.Index = index;
  _world.Replace(entity, std::move(component));

  if (SceneObject* object = slot.Object()) {
    object->SetActive(castleLevel >= slot.SlotComponent.UnlockLevel);
  }
  if (slot.SlotComponent.TowerBlueprint != nullptr) {
    _towerSettings.SetTowerIsOpen(slot.SlotComponent.TowerBlueprint->GetId());
  }
  _world.Get<Serializable>(entity);
  slot.InitializeEntity(entity);
  switch (slot.TowerType) {
    case TowerType::BackgroundTurret:
      _world.Get<BackgroundTurretTag>(entity);
      break;
    case TowerType::Turret:
      _world.Get<TurretTag>(entity);
      break;
    case TowerType::Hero:
      _world.Get<HeroTag>(entity);
      break;
  }
  MarkIfEmpty(_world.Get<TowerSlotComponent>(entity));
}

void TowerSlotSystem::UpdateSlotsVisibility() {
  const int32_t castleLevel = CastleLevelNow();
  const GameActiveMode mode = _context.ActiveMode();
  for (Entity slot : _slots) {
    if (TowerSlot* view = _world.Get<TowerSlotComponent>(slot).SlotView) {
      UpdateSlotVisibility(*view, castleLevel, mode);
    }
  }
}

void TowerSlotSystem::UpdateSlotVisibility(TowerSlot& slot, int32_t castleLevel,
                                           GameActiveMode activeMode) {
  SceneObject* object = slot.Object();
  if (object == nullptr || object->IsDestroyed()) return;
  // The scene's unlock level, not the saved one: the designer may move a slot's unlock.
  object->SetActive(activeMode == GameActiveMode::PrepareBattle &&
                    castleLevel >= slot.SlotComponent.UnlockLevel);
}

void TowerSlotSystem::RemoveTowerIfExists(const TowerBlueprint* blueprint) {
  RemoveTowerIfExists(blueprint, NullEntity);
}

void TowerSlotSystem::RemoveTowerIfExists(const TowerBlueprint* blueprint, Entity keep) {
  if (blueprint == nullptr || blueprint->GetTowerType() == TowerType::BackgroundTurret) return;
  for (Entity slot : _slots) {
    if (slot == keep) continue;
    TowerSlotComponent& component = _world.Get<TowerSlotComponent>(slot);
    if (component.TowerBlueprint != blueprint) continue;
    component.TowerBlueprint = nullptr;
    // A slot already asked for another tower in this step gets that one: emptying it would
    // lose the request.
    const TowerChangedEvent* pending = _world.TryGet<TowerChangedEvent>(slot);
    if (pending != nullptr && pending->TowerBlueprint != blueprint) continue;
    // It joins the changed slots only after their loop, which marks them: marked here, or never.
    MarkIfEmpty(component);
    // Held back while the caller walks the changed slots: this slot joins them afterwards, so
    // its tower is removed later in the same step.
    _world.Get<TowerChangedEvent>(slot).TowerBlueprint = nullptr;
  }
}

bool TowerSlotSystem::IsTowerSlotExists(std::string_view id) {
  return !GetEntity(id).IsNull();
}

Entity TowerSlotSystem::GetEntity(std::string_view id) {
  for (Entity slot : _slots) {
    if (_world.Get<TowerSlotComponent>(slot).SlotId == id) return slot;
  }
  return NullEntity;
}

bool TowerSlotSystem::IsTowerSelected(const TowerBlueprint* blueprint) {
  if (blueprint == nullptr) return false;
  for (Entity slot : _slots) {
    if (_world.Get<TowerSlotComponent>(slot).TowerBlueprint == blueprint) return true;
  }
  return false;
}

void TowerSlotSystem::MarkIfEmpty(const TowerSlotComponent& slot) {
  if (slot.TowerBlueprint == nullptr && slot.SlotView != nullptr) slot.SlotView->SetEmpty();
}

int32_t TowerSlotSystem::CastleLevelNow() {
  return GameService::GetCastleLevel(_world, _singleton ? _singleton() : NullEntity);
}

}  // namespace bulwark
