// The restore price bubble.
#include "town/restore_bubble_gui.h"

#include "economy/resource.h"
#include "platform/log/log.h"
#include "town/restore_building_purchase.h"

namespace bulwark {

// Shows what restoring one ruin costs, sells the restoration on a tap, and returns itself to the
// pool when done. Show takes a copy of the services and sets up the price, text and position; a
// tap leads to Buy, which closes the bubble through Hide once the purchase succeeds. CheckPointer
// closes it on a press elsewhere. _shown ties these together: Buy, Hide and CheckPointer do
// nothing to a bubble that is already closing.
void RestoreBubbleGui::Show(Entity building, const RestoreBuildingServices& services,
                            std::weak_ptr<SceneObject> anchor) {
  _services = services;
  _tutorialManager = services.TapGate;
  SceneObject* object = Object();
  if (object != nullptr) object->SetName(kObjectName);
  _entity = building;
  _anchor = std::move(anchor);
  World* world = building.IsAlive() ? building.Owner : nullptr;
  const RestoreBuildingComponent* component =
      world != nullptr ? world->TryGet<RestoreBuildingComponent>(building) : nullptr;
  // This is a copy from the moment of showing and doesn't follow later changes. A building that is
  // gone leaves a default component and a price of 0.
  _restoreBuildingComponent = component != nullptr ? *component : RestoreBuildingComponent{};
  ResourceImage = services.Resources != nullptr
                      ? services.Resources->GetResourceSprite(ResourceIds::Hard).value_or("")
                      : "";
  // This amount is for display; the purchase works out the price again when it charges.
  _hardCost = world != nullptr ? GetBuildingUpgradeCost(*world, building) : 0;
  AmountText = std::to_string(_hardCost);
  // The bubble takes taps from here on; its looks fade in.
  CanvasAlpha = 1.0f;
  _shown = true;
  // Needs the anchor and the services stored above.
  InitializePosition();
  if (_services.FadeIn) _services.FadeIn(*this);
}

glm::vec2 RestoreBubbleGui::GuiSize() const {
  return _services.GuiSize ? _services.GuiSize() : glm::vec2(0.0f);
}

void RestoreBubbleGui::InitializePosition() {
  std::shared_ptr<SceneObject> anchor = _anchor.lock();
  SceneObject* object = Object();
  const glm::vec2 size = GuiSize();
  // If something is missing, the bubble stays where it was. The size check also covers a missing
  // GuiSize function, which yields zero.
  if (anchor == nullptr || anchor->IsDestroyed() || object == nullptr ||
      _services.MainCamera == nullptr || size.x <= 0.0f || size.y <= 0.0f) {
    return;
  }
  const glm::vec3 viewport = _services.MainCamera->WorldToViewportPoint(anchor->WorldPosition());
  if (!object->Layout) object->Layout = RectLayout{};
  // Viewport coordinates run from 0 to 1, while the position is measured from the GUI's centre. In
  // a GUI of 1000 x 500, a building at viewport (0.75, 0.5) gives x = 750 - 500 = 250 and y = 250
  // - 250 + 60 = 60.
  object->Layout->AnchoredPosition =
      glm::vec2(viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f + kLift);
}

void RestoreBubbleGui::OnClick(const PointerEventData&) {
  OnClick();
}

PurchaseResult RestoreBubbleGui::Buy() {
  // A tap that arrives during the fade-out must not pay.
  if (!_shown) return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  World* world = _entity.IsAlive() ? _entity.Owner : nullptr;
  // The price was shown for a ruin; once the building is no ruin any more (restored meanwhile) it
  // would buy something else at the wrong price.
  if (world == nullptr || !world->Has<BuildStage>(_entity)) {
    Hide();
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  if (_services.Resources == nullptr) {
    Log::Engine().error("The price bubble has no resources to pay with");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  const PurchaseResult result =
      PurchaseBuildingUpgrade(*world, _entity, *_services.Resources, _services.Gui);
  if (result) Hide();
  // The tutorial hears of the tap even if the purchase was refused, for example for too little
  // "Hard"; the early returns above don't report it.
  ITapGate& gate = _tutorialManager != nullptr ? *_tutorialManager : DefaultTapGate();
  gate.OnClick(kObjectName);
  return result;
}

void RestoreBubbleGui::Hide() {
  // A second call stops here, so one showing starts only one fade-out and one return to the pool.
  if (!_shown) return;
  _shown = false;
  CanvasAlpha = 0.0f;
  // It takes no tap while it fades out, and goes back to the pool once it has.
  std::weak_ptr<RestoreBubbleGui> self = WeakRef(this);
  ObjectPool* pool = _services.Pool;
  // This may run long after Hide, so it holds the bubble weakly and does nothing if the bubble is
  // destroyed or has been shown again meanwhile. The pool is captured separately because a later
  // Show replaces _services.
  auto giveBack = [self, pool] {
    std::shared_ptr<RestoreBubbleGui> bubble = self.lock();
    if (bubble == nullptr || bubble->_shown) return;
    if (pool != nullptr) {
      pool->RecycleInstance(static_cast<SceneBehaviour*>(bubble.get()));
    } else if (SceneObject* object = bubble->Object()) {
      object->SetActive(false);
    }
  };
  if (_services.FadeOut) {
    _services.FadeOut(*this, std::move(giveBack));
  } else {
    giveBack();
  }
}

void RestoreBubbleGui::OnPoolRecycled() {
  // Also covers a bubble that is recycled without going through Hide.
  _shown = false;
  CanvasAlpha = 0.0f;
}

bool RestoreBubbleGui::ContainsPoint(const glm::vec2& pointer) const {
  const SceneObject* object = Object();
  if (object == nullptr) return false;
  const RectLayout layout = object->Layout.value_or(RectLayout{});
  const glm::vec2 size = GuiSize();
  // The layout position counts from the anchor point, so it is turned into units from the bottom
  // left first. With centred anchors and pivot, a GUI of 1000 x 500, a position of (250, 60) and a
  // size of 200 x 100, the bubble spans (650, 260) to (850, 360), edges included.
  const glm::vec2 anchor = (layout.AnchorMin + layout.AnchorMax) * 0.5f * size;
  const glm::vec2 min = anchor + layout.AnchoredPosition - layout.Pivot * layout.Size;
  const glm::vec2 max = min + layout.Size;
  return pointer.x >= min.x && pointer.x <= max.x && pointer.y >= min.y && pointer.y <= max.y;
}

void RestoreBubbleGui::CheckPointer(bool primaryPressed, const glm::vec2& pointer) {
  const SceneObject* object = Object();
  if (!primaryPressed || !_shown || object == nullptr || !object->ActiveInHierarchy()) return;
  // A press on the bubble itself is left to OnClick; closing here would make Buy refuse it.
  if (ContainsPoint(pointer)) return;
  ITapGate& gate = _tutorialManager != nullptr ? *_tutorialManager : DefaultTapGate();
  if (gate.IsActiveButton(kObjectName)) return;
  Hide();
}

}  // namespace bulwark
