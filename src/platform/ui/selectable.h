// What buttons, toggles and input fields share: the interactable switch,
// pressed and hover state, and the tint their image takes from that state.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"
#include "platform/ui/gui_pointer.h"

namespace bulwark {

class Selectable : public SceneBehaviour, public IGuiPointerHandler, public IGuiRaycastTarget {
 public:
  bool Interactable = true;
  // Multiplied into the colour of the images on the control's own object.
  glm::vec4 NormalTint{1.0f};
  glm::vec4 HighlightedTint{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 PressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 DisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  // How far outside its rectangle the control still takes a press, in its own units: a small
  // button drawn to fit a bar stays as easy to hit as a large one.
  glm::vec2 HitMargin{0.0f};

  // Its own switch on, attached to an object active in the hierarchy, and no
  // opacity group above it switching interaction off.
  bool IsInteractable() const;
  bool IsPressed() const { return _pressed; }
  bool IsHovered() const { return _hovered; }
  glm::vec4 CurrentTint() const;

  void OnPointerDown(GuiPointerEventData& data) override;
  void OnPointerUp(GuiPointerEventData& data) override;
  void OnPointerEnter(GuiPointerEventData& data) override;
  void OnPointerExit(GuiPointerEventData& data) override;
  void OnDisable() override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  Selectable() = default;
  // A copy keeps the settings, not the pointer state.
  Selectable(const Selectable& other);

 public:
  Selectable& operator=(const Selectable&) = delete;

 private:
  bool _pressed = false;
  bool _hovered = false;
};

}  // namespace bulwark
