// Button clicks.
#include "platform/ui/button.h"

namespace bulwark {

// Pointer clicks and direct calls share this path, so IsInteractable gates both.
bool Button::Click() {
  if (!IsInteractable()) return false;
  OnClick.Invoke();
  return true;
}

void Button::OnPointerClick(GuiPointerEventData&) {
  Click();
}

}  // namespace bulwark
