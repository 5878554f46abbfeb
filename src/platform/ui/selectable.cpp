// Shared control state.
#include "platform/ui/selectable.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/opacity_group.h"

namespace bulwark {

// The pressed and hover flags are left out on purpose and start false. The bases must be named, or
// they would be default-constructed instead of copied.
Selectable::Selectable(const Selectable& other)
    : SceneBehaviour(other),
      IGuiPointerHandler(other),
      IGuiRaycastTarget(other),
      Interactable(other.Interactable),
      NormalTint(other.NormalTint),
      HighlightedTint(other.HighlightedTint),
      PressedTint(other.PressedTint),
      DisabledTint(other.DisabledTint) {}

bool Selectable::IsInteractable() const {
  const SceneObject* object = Object();
  return Interactable && object != nullptr && !object->IsDestroyed() &&
         object->ActiveInHierarchy() && IsInteractableInHierarchy(*object);
}

glm::vec4 Selectable::CurrentTint() const {
  // The order sets the priority: disabled wins over pressed, and pressed over hovered.
  if (!IsInteractable()) return DisabledTint;
  if (_pressed) return PressedTint;
  if (_hovered) return HighlightedTint;
  return NormalTint;
}

void Selectable::OnPointerDown(GuiPointerEventData&) {
  if (IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(GuiPointerEventData&) {
  // Not tied to IsInteractable, so a control switched off during a press still lets go.
  _pressed = false;
}

void Selectable::OnPointerEnter(GuiPointerEventData&) {
  _hovered = true;
}

void Selectable::OnPointerExit(GuiPointerEventData&) {
  _hovered = false;
}

void Selectable::OnDisable() {
  // Clears both flags so a control hidden under the pointer does not come back looking pressed or
  // highlighted.
  _pressed = false;
  _hovered = false;
}

}  // namespace bulwark
