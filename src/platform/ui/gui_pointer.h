// What GUI behaviours implement to take part in pointer routing.
#pragma once

#include <glm/glm.hpp>

namespace bulwark {

class Canvas;
class SceneObject;

struct GuiPointerEventData {
  glm::vec2 Position{0.0f};       // screen pixels, bottom left origin
  glm::vec2 PressPosition{0.0f};  // where the press began
  glm::vec2 Delta{0.0f};          // movement since the previous event of this press
  float ScrollAmount = 0.0f;      // wheel notches, positive away from the user
  // Moved further than the router's drag threshold since the press.
  bool Dragged = false;
  // A press handler may clear this in OnPointerDown: the press then ends
  // without a click (a tutorial that forbids the tap, say).
  bool EligibleForClick = true;
  SceneObject* PressHit = nullptr;  // topmost raycast target under the press
  SceneObject* Hit = nullptr;       // topmost raycast target under Position (may be null)
  SceneObject* Pressed = nullptr;   // the object whose handlers took the press
  const Canvas* Source = nullptr;
};

// Press, release and click. The handlers of a press are those on the first
// object, from the hit upwards, that has any; every handler behaviour of that
// object is called.
class IGuiPointerHandler {
 public:
  virtual ~IGuiPointerHandler() = default;
  virtual void OnPointerDown(GuiPointerEventData& data) { (void)data; }
  virtual void OnPointerUp(GuiPointerEventData& data) { (void)data; }
  virtual void OnPointerClick(GuiPointerEventData& data) { (void)data; }
  virtual void OnPointerEnter(GuiPointerEventData& data) { (void)data; }
  virtual void OnPointerExit(GuiPointerEventData& data) { (void)data; }
};

// Dragging and the wheel. Found independently of the press handler, so a
// button inside a scroll view is pressed by a tap and scrolled by a drag.
class IGuiDragHandler {
 public:
  virtual ~IGuiDragHandler() = default;
  virtual void OnBeginDrag(GuiPointerEventData& data) { (void)data; }
  virtual void OnDrag(GuiPointerEventData& data) { (void)data; }
  virtual void OnEndDrag(GuiPointerEventData& data) { (void)data; }
  virtual void OnScroll(GuiPointerEventData& data) { (void)data; }
};

// What the pointer can hit: an object is in the pointer's way when one of its
// behaviours says so. Images and labels do when their RaycastTarget is set,
// controls always do.
class IGuiRaycastTarget {
 public:
  virtual ~IGuiRaycastTarget() = default;
  virtual bool IsRaycastTarget() const = 0;
};

}  // namespace bulwark
