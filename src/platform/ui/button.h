// A push button: a click runs its listeners.
#pragma once

#include "platform/ui/gui_event.h"
#include "platform/ui/selectable.h"

namespace bulwark {

// Derived buttons (a button that asks the tutorial first, say) override the
// handlers and call these to perform the plain press and click.
class Button : public ClonableBehaviour<Button, Selectable> {
 public:
  GuiEvent<> OnClick;

  // Runs the listeners when interactable; false otherwise.
  bool Click();
  void OnPointerClick(GuiPointerEventData& data) override;
};

}  // namespace bulwark
