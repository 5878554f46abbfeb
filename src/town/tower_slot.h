// The scene view of one tower slot: its designer data, its marker colours and the tap that asks
// for the choose-hero window.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "frame/blueprint.h"
#include "frame/tower_type.h"
#include "platform/ecs/world.h"
#include "platform/scene/picking.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_behaviour.h"
#include "town/town_components.h"
#include "frame/tap_gate.h"

namespace bulwark {

class TowerSlot : public ClonableBehaviour<TowerSlot>, public IPointerHandler {
 public:
  // Designer-set: TowerBlueprint (a tower placed from the start, or none), UnlockLevel and
  // SlotId; the other fields are not used on the view.
  TowerSlotComponent SlotComponent;
  // The id the scene names for SlotComponent.TowerBlueprint (empty = none), kept until the
  // blueprints are loaded and ResolveBlueprint finds it.
  std::string TowerBlueprintId;
  bulwark::TowerType TowerType = bulwark::TowerType::Hero;
  glm::vec4 SelectColor{1.0f, 0.84f, 0.31f, 1.0f};
  glm::vec4 DefaultColor{0.88f, 0.88f, 0.88f, 1.0f};
  glm::vec4 EmptyColor{0.62f, 0.62f, 0.62f, 0.5f};

  // Sets SlotComponent.TowerBlueprint from TowerBlueprintId; false (logged, none set) when no
  // tower blueprint has that id.
  bool ResolveBlueprint(const BlueprintDictionary& blueprints);

  // Links the view to its slot entity and looks for the marker's shapes on its own object.
  void InitializeEntity(Entity entity);
  Entity SlotEntity() const { return _slotEntity; }
  // Whom a tap asks first; null lets every tap through.
  void InitManager(ITapGate* tapGate) { _tutorialManager = tapGate; }

  // Released without a drag: a tap.
  void OnPointerUp(const PointerEventData& data) override;
  using IPointerHandler::OnClick;
  // Marks the live slot entity with TowerSlotClickEvent, unless the tutorial refuses the tap.
  void OnClick();
  // The marker shows SelectColor when selected, DefaultColor otherwise; nothing without a marker.
  void Select(bool value);
  // The marker shows EmptyColor.
  void SetEmpty();

 private:
  void Paint(const glm::vec4& color);

  Entity _slotEntity;
  // The marker: the shapes of the view's own object, found at link time.
  bool _renderer = false;
  ITapGate* _tutorialManager = nullptr;
};

// Resolves the tower of every slot view in the scene (inactive ones included) once the
// blueprints are loaded; returns the slots whose TowerBlueprintId names no tower blueprint.
std::vector<TowerSlot*> ResolveTowerSlotBlueprints(const Scene& scene,
                                                   const BlueprintDictionary& blueprints);

}  // namespace bulwark
