// Tower slot markers and their taps.
#include "town/tower_slot.h"

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

bool TowerSlot::ResolveBlueprint(const BlueprintDictionary& blueprints) {
  // Cleared first, so a second call that fails cannot leave the tower found by an earlier one.
  SlotComponent.TowerBlueprint = nullptr;
  // A slot without an id is meant to start empty, so it counts as resolved and is not reported.
  if (TowerBlueprintId.empty()) return true;
  SlotComponent.TowerBlueprint = blueprints.FindAs<TowerBlueprint>(TowerBlueprintId);
  if (SlotComponent.TowerBlueprint == nullptr) {
    Log::Engine().error("Tower slot {}: no tower blueprint {}", SlotComponent.SlotId,
                        TowerBlueprintId);
    return false;
  }
  return true;
}

void TowerSlot::InitializeEntity(Entity entity) {
  SceneObject* object = Object();
  // Read once, here: until this link is made, or if the object had no shapes then, Paint does
  // nothing.
  _renderer = object != nullptr && !object->Shapes.empty();
  _slotEntity = entity;
}

void TowerSlot::OnPointerUp(const PointerEventData& data) {
  if (!data.Dragged) OnClick();
}

void TowerSlot::OnClick() {
  ITapGate& gate = _tutorialManager != nullptr ? *_tutorialManager : DefaultTapGate();
  SceneObject* object = Object();
  if (object == nullptr || object->IsDestroyed()) return;
  if (!gate.AllowTapForObject(object->Name())) return;
  // Get adds the event or returns the one already there, so repeated taps before it is consumed
  // leave a single request.
  if (_slotEntity.IsAlive()) _slotEntity.Owner->Get<TowerSlotClickEvent>(_slotEntity);
}

void TowerSlot::Select(bool value) {
  Paint(value ? SelectColor : DefaultColor);
}

void TowerSlot::SetEmpty() {
  Paint(EmptyColor);
}

void TowerSlot::Paint(const glm::vec4& color) {
  SceneObject* object = Object();
  if (!_renderer || object == nullptr) return;
  for (Shape& shape : object->Shapes)
    shape.Color = color;
}

// Must run before TowerSlotSystem creates its slots: a new slot entity copies the view's blueprint
// pointer, so a slot unresolved by then starts without a tower.
std::vector<TowerSlot*> ResolveTowerSlotBlueprints(const Scene& scene,
                                                   const BlueprintDictionary& blueprints) {
  std::vector<TowerSlot*> unresolved;
  for (const auto& root : scene.Roots()) {
    for (TowerSlot* slot : root->GetBehavioursInChildren<TowerSlot>(true)) {
      if (!slot->ResolveBlueprint(blueprints)) unresolved.push_back(slot);
    }
  }
  return unresolved;
}

}  // namespace bulwark
