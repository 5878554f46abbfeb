// Building the tower entity of each slot and its view.
#include "town/tower_system.h"

#include "frame/blueprint.h"
#include "frame/castle_balance.h"
#include "frame/components.h"
#include "frame/game_context.h"
#include "frame/prefab_view.h"
#include "frame/scene_data.h"
#include "frame/view_library.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "town/background_turret_upgrade_system.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"

namespace bulwark {

namespace {

// The looks of the background turrets step through their slots as if there were five of them.
constexpr int32_t kBackgroundTurretCount = 5;

}  // namespace

TowerSystem::TowerSystem(World& world, TowerSettingsSystem& towerSettings,
                         BackgroundTurretUpgradeSystem* backgroundTurrets,
                         const BackgroundTurretUpgradeBalance& turretBalance,
                         const SceneData& sceneData, const GameContext* context)
    : _world(world),
      _towerSettings(towerSettings),
      _backgroundTurrets(backgroundTurrets),
      _turretBalance(turretBalance),
      _sceneData(sceneData),
      _context(context),
      _slots(world.GetFilter(Include<TowerSlotComponent>{})),
      _changedSlots(world.GetFilter(Include<TowerSlotComponent, TowerChangedEvent>{})) {}

void TowerSystem::Init() {
  for (Entity slot : _slots)
    UpdateSlot(_world.Get<TowerSlotComponent>(slot));
}

void TowerSystem::Run() {
  for (Entity slot : _changedSlots) {
    UpdateSlot(_world.Get<TowerSlotComponent>(slot));
    _world.Del<TowerChangedEvent>(slot);
  }
}

std::shared_ptr<CharacterProgress> TowerSystem::GetCharacterProgress(const std::string& id) {
  return _towerSettings.GetCharacterProgress(id);
}

std::string TowerSystem::TemplateOf(const TowerSlotComponent& slot,
                                    const CharacterProgress* progress) {
  const TowerBlueprint& blueprint = *slot.TowerBlueprint;
  if (blueprint.GetTowerType() == TowerType::BackgroundTurret) {
    const int32_t level = _backgroundTurrets != nullptr ? _backgroundTurrets->GetLevel() : 1;
    return HeroBalance::GetBackgroundTurretPrefab(_turretBalance, level - 1, slot.Index,
                                                  kBackgroundTurretCount);
  }
  // A blueprint made without a balance still names its own view.
  if (blueprint.Balance() == nullptr) return blueprint.Prefab();
  return blueprint.Balance()->GetPrefab(progress);
}

void TowerSystem::UpdateSlot(TowerSlotComponent& slot) {
  if (_world.IsAlive(slot.TowerEntity)) _world.Get<IsDestroyEntityRequest>(slot.TowerEntity);
  slot.TowerEntity = NullEntity;
  const TowerBlueprint* blueprint = slot.TowerBlueprint;
  if (blueprint == nullptr) return;
  // A saved slot that the scene no longer has has no place to stand on: a tower there would
  // fight unseen.
  SceneObject* slotObject = slot.SlotView != nullptr ? slot.SlotView->Object() : nullptr;
  if (slotObject == nullptr) return;

  std::shared_ptr<CharacterProgress> progress = GetCharacterProgress(blueprint->GetId());
  Entity tower = blueprint->CreateEntity(_world);

  const std::string templateId = TemplateOf(slot, progress.get());
  const SceneObject* templateObject =
      _sceneData.Views != nullptr ? _sceneData.Views->Find(templateId) : nullptr;
  if (templateObject == nullptr) {
    Log::Engine().error("Tower {} in slot {}: no view template \"{}\"", blueprint->GetId(),
                        slot.SlotId, templateId);
  } else if (PrefabView* view = blueprint->AddView(tower, *templateObject, _sceneData)) {
    if (SceneObject* object = view->Object()) {
      object->SetWorldPosition(slotObject->WorldPosition());
      // Named after the tower, so that it can be found (and tapped) by name.
      object->SetName(blueprint->GetId());
    }
    // The mode change set every tower's collider; a tower built later follows the same rule,
    // or it would stand over its slot's marker and take the taps meant for it.
    if (_context != nullptr) view->EnableCollider(_context->ActiveMode() == GameActiveMode::Battle);
  }
  slot.TowerEntity = tower;
}

}  // namespace bulwark
