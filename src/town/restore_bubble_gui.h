// The price bubble over a ruined building: what restoring it costs, the purchase, and closing on
// a press elsewhere. Plain data for the looks: the picture, the text and the opacity to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "economy/purchase_result.h"
#include "platform/ecs/world.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/picking.h"
#include "platform/scene/scene_behaviour.h"
#include "town/restore_building_services.h"
#include "town/town_components.h"

namespace bulwark {

class RestoreBubbleGui : public ClonableBehaviour<RestoreBubbleGui>,
                         public IPointerHandler,
                         public IPoolRecycleHandler {
 public:
  // The tutorial points at the bubble by this name.
  static constexpr const char* kObjectName = "RestoreBubble";
  // GUI units between the building's projected position and the bubble.
  static constexpr float kLift = 60.0f;

  // The sprite of "Hard", the price, and the opacity of the whole bubble.
  std::string ResourceImage;
  std::string AmountText;
  float CanvasAlpha = 0.0f;

  // Prices the building's restoration and places the bubble over `anchor` (the building's scene
  // object).
  void Show(Entity building, const RestoreBuildingServices& services,
            std::weak_ptr<SceneObject> anchor = {});
  // Over the anchor's projected position, `kLift` higher; nothing without a camera or GUI size.
  void InitializePosition();
  // The bubble's button: buys the restoration, or says "Hard" is short and stays open.
  PurchaseResult Buy();
  void OnClick() { Buy(); }
  void OnClick(const PointerEventData& data) override;
  // Gives the bubble back to the pool.
  void Hide();
  // The per-frame check: a press outside the bubble closes it, unless the tutorial is pointing
  // at it. `pointer` is in GUI units from the GUI root's bottom left.
  void CheckPointer(bool primaryPressed, const glm::vec2& pointer);
  // Whether a point (GUI units from the bottom left) lies on the bubble. The marker container is
  // taken to cover the GUI root, as it does.
  bool ContainsPoint(const glm::vec2& pointer) const;

  void OnPoolRecycled() override;

  bool IsShown() const { return _shown; }
  Entity Building() const { return _entity; }
  int64_t HardCost() const { return _hardCost; }
  const RestoreBuildingComponent& Component() const { return _restoreBuildingComponent; }

 private:
  glm::vec2 GuiSize() const;

  Entity _entity;
  RestoreBuildingComponent _restoreBuildingComponent;
  int64_t _hardCost = 0;
  ITapGate* _tutorialManager = nullptr;
  RestoreBuildingServices _services;
  std::weak_ptr<SceneObject> _anchor;
  bool _shown = false;
};

}  // namespace bulwark
