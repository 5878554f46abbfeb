// Scrolling, measured in the content parent's own units so that a window's
// opening scale does not change how far a list scrolls.
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace bulwark {
namespace {

// The frame's rectangle as seen in `space`'s local units.
bool RectIn(const GuiFrame& frame, const GuiFrame& space, GuiRect& out) {
  // All four corners are converted, since a rotation between the two frames can make any of them
  // the extreme one.
  const glm::vec2 corners[4] = {frame.LocalMin,
                                {frame.LocalMax.x, frame.LocalMin.y},
                                frame.LocalMax,
                                {frame.LocalMin.x, frame.LocalMax.y}};
  for (int i = 0; i < 4; ++i) {
    glm::vec2 local;
    if (!space.CanvasToLocal(frame.LocalToCanvas(corners[i]), local)) return false;
    // The first corner seeds the box; starting from zero would wrongly pull the origin into it.
    if (i == 0) out = {local, local};
    out.Min = glm::min(out.Min, local);
    out.Max = glm::max(out.Max, local);
  }
  return true;
}

}  // namespace

// Falls back to the first child when Content is unset or has expired, but content marked destroyed
// gives null.
SceneObject* ScrollView::ContentObject() const {
  if (std::shared_ptr<SceneObject> content = Content.lock()) {
    return content->IsDestroyed() ? nullptr : content.get();
  }
  SceneObject* object = Object();
  return object != nullptr ? object->Child(0) : nullptr;
}

// Both rectangles are brought into the content parent's units before comparing. The early returns
// leave Valid false and both numbers 0.
ScrollView::Extents ScrollView::Measure(const Canvas& canvas) const {
  SceneObject* object = Object();
  SceneObject* content = ContentObject();
  if (object == nullptr || content == nullptr || content->Parent() == nullptr) return {};
  const GuiFrame space = canvas.FrameOf(*content->Parent());
  GuiRect viewport;
  GuiRect contentRect;
  if (!RectIn(canvas.FrameOf(*object), space, viewport) ||
      !RectIn(canvas.FrameOf(*content), space, contentRect)) {
    return {};
  }
  // With the viewport top at 300 and height 200, and the content top at 350 and height 500, the
  // offset is 50 and the maximum 300.
  const float offset = contentRect.Max.y - viewport.Max.y;
  const float max = std::max(0.0f, contentRect.Height() - viewport.Height());
  if (!std::isfinite(offset) || !std::isfinite(max)) return {};
  return {offset, max, true};
}

float ScrollView::Offset(const Canvas& canvas) const {
  return Measure(canvas).Offset;
}

float ScrollView::MaxOffset(const Canvas& canvas) const {
  return Measure(canvas).Max;
}

float ScrollView::SetOffset(const Canvas& canvas, float offset) {
  const Extents extents = Measure(canvas);
  if (!extents.Valid) return 0.0f;
  // An offset that is not finite scrolls to the top.
  const float target = std::isfinite(offset) ? std::clamp(offset, 0.0f, extents.Max) : 0.0f;
  // Moving by the difference avoids having to know how anchors or pivot place the content.
  const float delta = target - extents.Offset;
  if (delta == 0.0f) return target;
  SceneObject* content = ContentObject();
  if (content->Layout) {
    content->Layout->AnchoredPosition.y += delta;
  } else {
    content->Local.Position.y += delta;
  }
  // Called after the move, so listeners that ask for the offset see the new position.
  OnValueChanged.Invoke(target);
  return target;
}

void ScrollView::OnBeginDrag(GuiPointerEventData& data) {
  if (data.Source == nullptr) return;
  _dragging = true;
  _dragStartOffset = Offset(*data.Source);
}

void ScrollView::OnDrag(GuiPointerEventData& data) {
  SceneObject* content = ContentObject();
  if (!_dragging || data.Source == nullptr || content == nullptr || content->Parent() == nullptr) {
    return;
  }
  // Measured from the press, so movement inside the drag threshold is not lost.
  const glm::vec2 moved =
      data.Source->ScreenDeltaToLocal(*content->Parent(), data.Position - data.PressPosition);
  // Computed from the offset at the start of the drag rather than added to the current one, so
  // clamping at an end does not build up an error. Starting at 50, a move of 30 upwards asks for
  // 80.
  SetOffset(*data.Source, _dragStartOffset + moved.y);
}

void ScrollView::OnEndDrag(GuiPointerEventData&) {
  _dragging = false;
}

void ScrollView::OnScroll(GuiPointerEventData& data) {
  // Two notches at the default sensitivity change the requested offset by 80 units.
  if (data.Source == nullptr || !std::isfinite(data.ScrollAmount)) return;
  // The wheel turned away from the user shows what is above.
  ScrollBy(*data.Source, -data.ScrollAmount * ScrollSensitivity);
}

// The copied reference may still point into the original tree. It is redirected to the matching
// copy, or cleared when there is none, so the clone never scrolls the original's content.
void ScrollView::OnCloned(const CloneMap& map) {
  std::shared_ptr<SceneObject> content = Content.lock();
  if (content == nullptr) return;
  SceneObject* copy = map.MapObject(content.get());
  Content = copy != nullptr ? copy->weak_from_this() : std::weak_ptr<SceneObject>();
}

}  // namespace bulwark
