// GUI hit testing and the press, drag, release and click sequence.
#include "platform/ui/gui_pointer_router.h"

#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/ui/input_field.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"

namespace bulwark {
namespace {

// What a behaviour's class is to the hit test. A cast's answer depends on the class alone, and a
// cast that fails compares type names all the way up its hierarchy: each class is cast once,
// and its answer kept by its type (on the thread that hit tests).
struct HitRoles {
  bool Group = false;
  bool Target = false;
  bool Scroll = false;
};

// Returns a reference into the map. It survives later insertions, because unordered_map does not
// move its elements when it rehashes, and nothing here erases an entry.
const HitRoles& RolesOf(const SceneBehaviour& behaviour) {
  thread_local std::unordered_map<const std::type_info*, HitRoles> known;
  const std::type_info* type = &typeid(behaviour);
  auto found = known.find(type);
  if (found != known.end()) return found->second;
  HitRoles roles;
  roles.Group = dynamic_cast<const OpacityGroup*>(&behaviour) != nullptr;
  roles.Target = dynamic_cast<const IGuiRaycastTarget*>(&behaviour) != nullptr;
  roles.Scroll = dynamic_cast<const ScrollView*>(&behaviour) != nullptr;
  return known.emplace(type, roles).first->second;
}

// An object's part in the hit test, from one look at its behaviours.
struct HitLook {
  // An opacity group on it lets the pointer through (to what lies behind, not below).
  bool LetsThrough = false;
  // A behaviour on it takes hits.
  bool Target = false;
  // Its first scroll view.
  const ScrollView* Scroll = nullptr;
};

// The cached roles say which casts will succeed, so a behaviour with no role costs one map lookup,
// and the cast results below can be dereferenced without a null check.
HitLook LookAt(const SceneObject& o) {
  HitLook look;
  for (const auto& b : o.Behaviours()) {
    const HitRoles& roles = RolesOf(*b);
    // Only the class is cached. BlocksRaycasts is read afresh on each hit test because it can
    // change at run time. One group that lets the pointer through is enough, whatever other groups
    // the object has.
    if (roles.Group && !look.LetsThrough &&
        !dynamic_cast<const OpacityGroup*>(b.get())->BlocksRaycasts) {
      look.LetsThrough = true;
    }
    if (roles.Target && !look.Target &&
        dynamic_cast<const IGuiRaycastTarget*>(b.get())->IsRaycastTarget()) {
      look.Target = true;
    }
    if (roles.Scroll && look.Scroll == nullptr)
      look.Scroll = dynamic_cast<const ScrollView*>(b.get());
  }
  return look;
}

// A control's hit area: its rectangle and the margin around it.
GuiFrame HitFrame(const SceneObject& o, const GuiFrame& frame) {
  const auto* control = o.GetBehaviour<Selectable>();
  // Written as a negated comparison so that a margin that is not a number also leaves the frame as
  // it is.
  if (control == nullptr || !(control->HitMargin.x > 0.0f || control->HitMargin.y > 0.0f))
    return frame;
  GuiFrame grown = frame;
  // Each axis is clamped separately, so a negative margin never shrinks the area: a margin of (8,
  // -4) widens it by 8 on the left and right and leaves the height alone. The margin is in the
  // frame's local units.
  grown.LocalMin -= glm::max(control->HitMargin, glm::vec2(0.0f));
  grown.LocalMax += glm::max(control->HitMargin, glm::vec2(0.0f));
  return grown;
}

// Walks the subtree parent first and children in order, overwriting hit at each match. The last
// match is the one stacked on top, so the walk must not stop at the first.
void RaycastBelow(SceneObject& o, const GuiFrame& parent, const std::optional<GuiRect>& clip,
                  glm::vec2 point, SceneObject*& hit) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  const HitLook look = LookAt(o);
  // Returns before the children are visited, which takes the whole subtree out of the test. A hit
  // found earlier, behind this object, stands.
  if (look.LetsThrough) return;
  const GuiFrame frame = ChildFrame(parent, o);
  // The clip is tested apart from the grown frame, so a hit margin cannot reach outside the
  // viewport of a scroll view above.
  if (look.Target && HitFrame(o, frame).ContainsCanvasPoint(point) &&
      (!clip || clip->Contains(point))) {
    hit = &o;
  }
  // The object itself was tested against the clip it inherited; its own viewport narrows only what
  // its children get.
  std::optional<GuiRect> childClip = clip;
  if (const ScrollView* view = look.Scroll; view != nullptr && view->ClipContent) {
    const GuiRect bounds = frame.CanvasBounds();
    // Nested viewports intersect: an inherited clip spanning x 0 to 100 and bounds spanning 60 to
    // 200 leave 60 to 100 for the children.
    childClip = clip ? clip->Intersect(bounds) : bounds;
  }
  // Children are visited even when the point misses this object, since a child may lie outside its
  // parent's rectangle.
  for (const auto& child : o.Children())
    RaycastBelow(*child, frame, childClip, point, hit);
}

bool HasPointerHandler(const SceneObject& o) {
  return o.GetBehaviour<IGuiPointerHandler>() != nullptr ||
         o.GetBehaviour<IPointerHandler>() != nullptr;
}

// Calls every live pointer handler on the object: GUI handlers with the GUI
// event, scene handlers (a scene behaviour placed on a GUI element) with the
// scene's event. Returns whether there was any.
template <class GuiFn, class SceneFn>
bool CallPointerHandlers(SceneObject& object, GuiFn&& gui, SceneFn&& scene) {
  // A handler may drop the last other reference to the object or change its list of behaviours.
  // The held pointer and the copied list keep the loop valid through that.
  const std::shared_ptr<SceneObject> keep = object.shared_from_this();
  const std::vector<std::shared_ptr<SceneBehaviour>> behaviours = object.Behaviours();
  bool any = false;
  for (const auto& b : behaviours) {
    // Checked on each turn, because a handler called earlier in the loop may have ended a later
    // behaviour.
    if (!b->IsAlive()) continue;
    // A behaviour that implements both interfaces gets the GUI event only, so one event never
    // reaches it twice.
    if (auto* h = dynamic_cast<IGuiPointerHandler*>(b.get())) {
      any = true;
      gui(*h);
    } else if (auto* s = dynamic_cast<IPointerHandler*>(b.get())) {
      any = true;
      scene(*s);
    }
  }
  return any;
}

// Holds the object and copies its behaviours for the same reason as CallPointerHandlers.
template <class Fn>
void CallDragHandlers(SceneObject& object, Fn&& fn) {
  const std::shared_ptr<SceneObject> keep = object.shared_from_this();
  const std::vector<std::shared_ptr<SceneBehaviour>> behaviours = object.Behaviours();
  for (const auto& b : behaviours) {
    if (!b->IsAlive()) continue;
    if (auto* h = dynamic_cast<IGuiDragHandler*>(b.get())) fn(*h);
  }
}

// Builds a separate event, so what a scene handler changes in it does not come back to the GUI
// event; EligibleForClick is not among the values passed on.
PointerEventData ForScene(const GuiPointerEventData& data) {
  return PointerEventData{data.Position, data.PressPosition, data.Dragged, data.Pressed, data.Hit};
}

// An object can be marked destroyed while something still holds it, so locking alone is not
// enough. The returned pointer keeps the object in memory while the caller uses it.
std::shared_ptr<SceneObject> Live(const std::weak_ptr<SceneObject>& ref) {
  std::shared_ptr<SceneObject> o = ref.lock();
  return o != nullptr && !o->IsDestroyed() ? o : nullptr;
}

std::weak_ptr<SceneObject> Ref(SceneObject* o) {
  return o != nullptr ? o->weak_from_this() : std::weak_ptr<SceneObject>();
}

}  // namespace

GuiPointerRouter::GuiPointerRouter(Canvas& canvas, PointerRouter* scene)
    : _canvas(canvas), _scene(scene) {}

SceneObject* GuiPointerRouter::RaycastAt(glm::vec2 screen) const {
  const glm::vec2 point = _canvas.ScreenToCanvas(screen);
  const GuiFrame root = _canvas.RootFrame();
  SceneObject* hit = nullptr;
  // Roots share one hit, so a match under a later root replaces one under an earlier root.
  for (const auto& r : _canvas.GuiScene().Roots())
    RaycastBelow(*r, root, std::nullopt, point, hit);
  return hit;
}

SceneObject* GuiPointerRouter::HandlerFor(SceneObject* hit) const {
  for (SceneObject* o = hit; o != nullptr; o = o->Parent()) {
    // The nearest object with handlers decides. If it is not interactable the search ends with
    // null instead of passing the press to an ancestor.
    if (HasPointerHandler(*o)) return IsInteractableInHierarchy(*o) ? o : nullptr;
  }
  return nullptr;
}

SceneObject* GuiPointerRouter::DragHandlerFor(SceneObject* hit) const {
  for (SceneObject* o = hit; o != nullptr; o = o->Parent()) {
    if (o->GetBehaviour<IGuiDragHandler>() != nullptr) {
      return IsInteractableInHierarchy(*o) ? o : nullptr;
    }
  }
  return nullptr;
}

SceneObject* GuiPointerRouter::HandlerObjectAt(glm::vec2 screen) const {
  return HandlerFor(RaycastAt(screen));
}

SceneObject* GuiPointerRouter::PressedObject() const {
  if (!_pressed) return nullptr;
  if (_layer == PointerLayer::Scene) return _scene != nullptr ? _scene->PressedObject() : nullptr;
  // The caller gets a plain pointer that does not keep the object alive.
  return Live(_pressHandler).get();
}

// Delta is measured from _lastPosition, so callers must build the data before they update that
// field. Hit is left for the caller to fill in.
GuiPointerEventData GuiPointerRouter::MakeData(glm::vec2 position) const {
  GuiPointerEventData data;
  data.Position = position;
  data.PressPosition = _pressPosition;
  data.Delta = position - _lastPosition;
  data.Dragged = _dragged;
  data.EligibleForClick = _eligibleForClick;
  data.PressHit = Live(_pressHit).get();
  data.Pressed = Live(_pressHandler).get();
  data.Source = &_canvas;
  return data;
}

// Hover and focus outlast a press and are left alone. Callers copy what they still need before
// this clears the handlers and flags.
void GuiPointerRouter::ResetPress() {
  _pressed = false;
  _layer = PointerLayer::None;
  _dragged = false;
  _dragging = false;
  _eligibleForClick = true;
  _handlerDown = false;
  _pressHit.reset();
  _pressHandler.reset();
  _dragHandler.reset();
}

void GuiPointerRouter::EndFocusUnless(const SceneObject* keep) {
  std::shared_ptr<InputField> field = _focused.lock();
  if (field == nullptr) return;
  if (keep != nullptr && field->Object() == keep) return;
  // Forgotten before EndEdit, so that listeners which call back into the router no longer find
  // this field focused.
  _focused.reset();
  field->EndEdit();
}

PointerLayer GuiPointerRouter::Press(glm::vec2 screen) {
  if (_pressed) Cancel();
  SceneObject* hit = RaycastAt(screen);
  if (hit == nullptr) {
    // A press that misses the GUI still ends text editing, and does so before the scene sees the
    // press.
    EndFocusUnless(nullptr);
    if (_scene != nullptr && _scene->Press(screen)) {
      _pressed = true;
      _layer = PointerLayer::Scene;
      return PointerLayer::Scene;
    }
    return PointerLayer::None;
  }
  SceneObject* handler = HandlerFor(hit);
  EndFocusUnless(handler);
  // The press is recorded in full before any handler runs, so a handler that asks the router finds
  // the current state.
  _pressed = true;
  _layer = PointerLayer::Gui;
  _pressPosition = screen;
  _lastPosition = screen;
  _pressHit = Ref(hit);
  _pressHandler = Ref(handler);
  // Searched from the hit, not from the press handler, so a button inside a scroll view can take
  // the press while the scroll view stands by for a drag.
  _dragHandler = Ref(DragHandlerFor(hit));
  if (handler != nullptr) {
    GuiPointerEventData data = MakeData(screen);
    data.Hit = hit;
    // Set before the call, so a Cancel made from within OnPointerDown still sends the matching
    // OnPointerUp.
    _handlerDown = true;
    CallPointerHandlers(
        *handler, [&](IGuiPointerHandler& h) { h.OnPointerDown(data); },
        [&](IPointerHandler& h) { h.OnPointerDown(ForScene(data)); });
    // The handlers share one event; if one of them cleared the flag, this carries it over to
    // Release.
    _eligibleForClick = data.EligibleForClick;
  }
  return PointerLayer::Gui;
}

void GuiPointerRouter::UpdateHover(glm::vec2 screen) {
  std::shared_ptr<SceneObject> previous = Live(_hover);
  SceneObject* now = HandlerObjectAt(screen);
  // Comparing handler objects, not hits, means that moving between parts of one button sends no
  // exit and enter.
  if (now == previous.get()) return;
  GuiPointerEventData data = MakeData(screen);
  data.Hit = RaycastAt(screen);
  _hover = Ref(now);
  if (previous != nullptr) {
    // Scene handlers get an empty function, as hover is reported to GUI handlers only.
    CallPointerHandlers(
        *previous, [&](IGuiPointerHandler& h) { h.OnPointerExit(data); }, [](IPointerHandler&) {});
  }
  if (now != nullptr) {
    CallPointerHandlers(
        *now, [&](IGuiPointerHandler& h) { h.OnPointerEnter(data); }, [](IPointerHandler&) {});
  }
}

void GuiPointerRouter::Move(glm::vec2 screen) {
  UpdateHover(screen);
  if (!_pressed) return;
  if (_layer == PointerLayer::Scene) {
    if (_scene != nullptr) _scene->Move(screen);
    return;
  }
  // Built before _lastPosition moves on, otherwise Delta would be zero.
  GuiPointerEventData data = MakeData(screen);
  data.Hit = RaycastAt(screen);
  _lastPosition = screen;
  // The distance must exceed the threshold: with 10, a move of (6, 8) has length 10 and is still a
  // tap, while (8, 8), about 11.3, is a drag. Once set, _dragged stays set even if the pointer
  // returns.
  if (!_dragged && glm::length(screen - _pressPosition) > DragThreshold) {
    _dragged = true;
    data.Dragged = true;
    if (std::shared_ptr<SceneObject> drag = Live(_dragHandler)) {
      std::shared_ptr<SceneObject> handler = Live(_pressHandler);
      if (handler != nullptr && handler != drag && _handlerDown) {
        // Cleared so that Release or Cancel does not send a second OnPointerUp.
        _handlerDown = false;
        CallPointerHandlers(
            *handler, [&](IGuiPointerHandler& h) { h.OnPointerUp(data); },
            [&](IPointerHandler& h) { h.OnPointerUp(ForScene(data)); });
      }
      _dragging = true;
      CallDragHandlers(*drag, [&](IGuiDragHandler& h) { h.OnBeginDrag(data); });
    }
  }
  // Also runs on the move that began the drag, so OnBeginDrag is followed at once by a first
  // OnDrag with the same data.
  if (_dragging) {
    if (std::shared_ptr<SceneObject> drag = Live(_dragHandler)) {
      CallDragHandlers(*drag, [&](IGuiDragHandler& h) { h.OnDrag(data); });
    }
  }
}

bool GuiPointerRouter::Release(glm::vec2 screen) {
  if (!_pressed) return false;
  if (_layer == PointerLayer::Scene) {
    ResetPress();
    return _scene != nullptr && _scene->Release(screen);
  }
  // Brings hover and drag state up to the release point, so a release far from the press with no
  // move in between counts as a drag and not a click.
  Move(screen);
  GuiPointerEventData data = MakeData(screen);
  SceneObject* over = RaycastAt(screen);
  data.Hit = over;
  std::shared_ptr<SceneObject> handler = Live(_pressHandler);
  std::shared_ptr<SceneObject> drag = Live(_dragHandler);
  // Copied out before ResetPress, so the router is already free for a new press when the handlers
  // below run.
  const bool handlerDown = _handlerDown;
  const bool dragging = _dragging;
  const bool mayClick = !_dragged && _eligibleForClick;
  ResetPress();

  if (handler != nullptr && handlerDown) {
    CallPointerHandlers(
        *handler, [&](IGuiPointerHandler& h) { h.OnPointerUp(data); },
        [&](IPointerHandler& h) { h.OnPointerUp(ForScene(data)); });
  }
  if (dragging && drag != nullptr) {
    CallDragHandlers(*drag, [&](IGuiDragHandler& h) { h.OnEndDrag(data); });
  }
  // The up handlers may have hidden or destroyed things: look again.
  if (!mayClick || handler == nullptr || handler->IsDestroyed() ||
      HandlerObjectAt(screen) != handler.get()) {
    return false;
  }
  const bool clicked = CallPointerHandlers(
      *handler, [&](IGuiPointerHandler& h) { h.OnPointerClick(data); },
      [&](IPointerHandler& h) { h.OnClick(ForScene(data)); });
  // A click may have focused the field; remembering it here is what directs the keyboard methods
  // to it.
  if (InputField* field = handler->GetBehaviour<InputField>();
      field != nullptr && field->IsFocused()) {
    _focused = WeakRef(field);
  }
  return clicked;
}

void GuiPointerRouter::Cancel() {
  if (!_pressed) return;
  if (_layer == PointerLayer::Scene) {
    ResetPress();
    if (_scene != nullptr) _scene->Cancel();
    return;
  }
  // Uses the last known position, so Delta is zero, and no hit test is made, so Hit is not filled
  // in.
  GuiPointerEventData data = MakeData(_lastPosition);
  std::shared_ptr<SceneObject> handler = Live(_pressHandler);
  std::shared_ptr<SceneObject> drag = Live(_dragHandler);
  const bool handlerDown = _handlerDown;
  const bool dragging = _dragging;
  ResetPress();
  if (handler != nullptr && handlerDown) {
    CallPointerHandlers(
        *handler, [&](IGuiPointerHandler& h) { h.OnPointerUp(data); },
        [&](IPointerHandler& h) { h.OnPointerUp(ForScene(data)); });
  }
  if (dragging && drag != nullptr) {
    CallDragHandlers(*drag, [&](IGuiDragHandler& h) { h.OnEndDrag(data); });
  }
}

bool GuiPointerRouter::Scroll(glm::vec2 screen, float notches) {
  SceneObject* hit = RaycastAt(screen);
  if (hit == nullptr) return false;
  if (SceneObject* drag = DragHandlerFor(hit)) {
    GuiPointerEventData data = MakeData(screen);
    data.Hit = hit;
    data.ScrollAmount = notches;
    CallDragHandlers(*drag, [&](IGuiDragHandler& h) { h.OnScroll(data); });
  }
  // An element without a drag handler still takes the wheel, so the scroll does not reach what
  // lies behind.
  return true;
}

GuiTapResult GuiPointerRouter::Tap(glm::vec2 screen) {
  GuiTapResult result;
  result.Layer = Press(screen);
  if (result.Layer == PointerLayer::Gui) result.Hit = Live(_pressHit).get();
  result.Receiver = PressedObject();
  // Held so the names can be read whatever the handlers do.
  std::shared_ptr<SceneObject> receiver = Live(Ref(result.Receiver));
  // Both objects are held across Release, so that IsDestroyed can be asked afterwards and pointers
  // to destroyed objects cleared from the result.
  std::shared_ptr<SceneObject> hit = Live(Ref(result.Hit));
  if (receiver != nullptr) {
    result.Name = receiver->Name();
  } else if (hit != nullptr) {
    result.Name = hit->Name();
  }
  result.Clicked = Release(screen);
  if (receiver != nullptr && receiver->IsDestroyed()) result.Receiver = nullptr;
  if (hit != nullptr && hit->IsDestroyed()) result.Hit = nullptr;
  return result;
}

GuiTapResult GuiPointerRouter::TapObject(std::string_view name) {
  SceneObject* target = _canvas.Find(name);
  if (target == nullptr) {
    GuiTapResult missing;
    missing.Found = false;
    return missing;
  }
  return Tap(_canvas.ScreenCenterOf(*target));
}

InputField* GuiPointerRouter::FocusedField() const {
  std::shared_ptr<InputField> field = _focused.lock();
  // The field can lose focus or die without the router being told, so its own state is checked on
  // each call.
  return field != nullptr && field->IsFocused() && field->IsAlive() ? field.get() : nullptr;
}

bool GuiPointerRouter::SendText(std::string_view utf8) {
  InputField* field = FocusedField();
  return field != nullptr && field->AppendText(utf8);
}

bool GuiPointerRouter::SendBackspace() {
  InputField* field = FocusedField();
  return field != nullptr && field->Backspace();
}

bool GuiPointerRouter::SendSubmit() {
  InputField* field = FocusedField();
  if (field == nullptr) return false;
  // Let go before Submit, so a listener that focuses another field through the router is not
  // undone afterwards.
  _focused.reset();
  field->Submit();
  return true;
}

void GuiPointerRouter::ClearFocus() {
  EndFocusUnless(nullptr);
}

}  // namespace bulwark
