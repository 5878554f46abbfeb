// One pointer over the GUI, in front of the scene: the topmost GUI element
// under the pointer decides, and only a press that meets no GUI element goes
// on to the scene's router.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/picking.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_pointer.h"

namespace bulwark {

class InputField;

enum class PointerLayer { None, Gui, Scene };

struct GuiTapResult {
  // For a tap by name: whether an active GUI object of that name exists.
  bool Found = true;
  PointerLayer Layer = PointerLayer::None;
  // The object whose handlers took the press (GUI or scene); null when
  // nothing took it or a GUI element without handlers was in the way.
  SceneObject* Receiver = nullptr;
  // For the GUI: the topmost element under the point.
  SceneObject* Hit = nullptr;
  // The receiver's name, else the name of the element in the way, else empty.
  std::string Name;
  bool Clicked = false;
};

// Routing rules. Elements are stacked in hierarchy order (later siblings and
// children above their parents); the topmost raycast target under the point
// (an image or label with RaycastTarget, or any control) is hit, inside the
// viewport of every clipping scroll view above it, and not below an opacity
// group that lets the pointer through. The press goes to the first object
// from the hit upwards that has pointer handlers (GUI handlers, or scene
// handlers on GUI objects), unless an opacity group above that object is not
// interactable: then the press is swallowed. A hit without handlers swallows
// the press too: a panel's background shields what lies behind it.
//
// Moving further than DragThreshold from the press makes it a drag: there is
// no click afterwards, and the first drag handler from the hit upwards (a
// scroll view) gets the drag; a pressed control that is not that handler is
// released at once. A release over the pressed handler object clicks it,
// unless a press handler cleared EligibleForClick.
//
// A press anywhere but on the focused input field ends its editing.
class GuiPointerRouter {
 public:
  explicit GuiPointerRouter(Canvas& canvas, PointerRouter* scene = nullptr);

  float DragThreshold = 10.0f;  // screen pixels

  Canvas& GetCanvas() const { return _canvas; }
  // The topmost raycast target under a screen point, or null.
  SceneObject* RaycastAt(glm::vec2 screen) const;
  // The object whose handlers a press there would reach, or null.
  SceneObject* HandlerObjectAt(glm::vec2 screen) const;
  bool IsOverGui(glm::vec2 screen) const { return RaycastAt(screen) != nullptr; }

  // Starts a press (a held one is cancelled first); says which layer took it.
  PointerLayer Press(glm::vec2 screen);
  // Pointer movement, pressed or not (hover).
  void Move(glm::vec2 screen);
  // Ends the press; true when a click was delivered.
  bool Release(glm::vec2 screen);
  // Ends a held press without a click (the pointer was lost).
  void Cancel();
  // Wheel notches at a point; true when the GUI took them.
  bool Scroll(glm::vec2 screen, float notches);

  bool IsPressed() const { return _pressed; }
  PointerLayer PressedLayer() const { return _pressed ? _layer : PointerLayer::None; }
  // The handler object of the held press (GUI or scene), or null.
  SceneObject* PressedObject() const;

  // A press and release at one point, as a quick tap makes them.
  GuiTapResult Tap(glm::vec2 screen);
  // A tap on the centre of the active GUI object with this name, through the
  // same routing (something on top of it may take the tap instead).
  GuiTapResult TapObject(std::string_view name);

  // Keyboard input for the focused field; false when none is focused or it
  // ignored the input.
  InputField* FocusedField() const;
  bool SendText(std::string_view utf8);
  bool SendBackspace();
  bool SendSubmit();
  // Ends the focused field's editing.
  void ClearFocus();

 private:
  SceneObject* HandlerFor(SceneObject* hit) const;
  SceneObject* DragHandlerFor(SceneObject* hit) const;
  GuiPointerEventData MakeData(glm::vec2 position) const;
  void EndFocusUnless(const SceneObject* keep);
  void UpdateHover(glm::vec2 screen);
  void ResetPress();

  Canvas& _canvas;
  PointerRouter* _scene;

  bool _pressed = false;
  PointerLayer _layer = PointerLayer::None;
  bool _dragged = false;
  bool _dragging = false;
  bool _eligibleForClick = true;
  // The press handler has had OnPointerDown and not yet OnPointerUp.
  bool _handlerDown = false;
  glm::vec2 _pressPosition{0.0f};
  glm::vec2 _lastPosition{0.0f};
  std::weak_ptr<SceneObject> _pressHit;
  std::weak_ptr<SceneObject> _pressHandler;
  std::weak_ptr<SceneObject> _dragHandler;
  std::weak_ptr<SceneObject> _hover;
  std::weak_ptr<InputField> _focused;
};

}  // namespace bulwark
