// Canvas scaling and the anchor rules that place elements inside their parents.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bulwark {
namespace {

// Maps GUI elements from their own local space to canvas units, on to screen pixels, and back
// again. ChildFrame makes one parent-to-child step out of anchors, pivot, turn and scale, and
// FrameOf repeats it from the root frame down to an element. Canvas adds a uniform scale and a
// centring offset, which SetScreenSize must refresh when the window changes. Frames are not
// cached, so a query walks the ancestors again and sees the current layout.
glm::mat3 Translation(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// Scales first and turns second, so an uneven scale stretches along the element's own axes. With a
// quarter turn and scale (2, 1), local (1, 0) lands on (0, 2).
glm::mat3 RotationScale(float radians, glm::vec2 scale) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
  return m;
}

// The turn about the screen axis: where the rotation sends the x axis.
float ScreenAngle(const glm::quat& rotation) {
  const glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  // An x axis pointing along z leaves no direction on the screen to measure, so the angle falls
  // back to 0.
  if (std::abs(x.x) < 1e-12f && std::abs(x.y) < 1e-12f) return 0.0f;
  return std::atan2(x.y, x.x);
}

}  // namespace

glm::vec2 GuiFrame::LocalToCanvas(glm::vec2 local) const {
  return glm::vec2(ToCanvas * glm::vec3(local, 1.0f));
}

// Leaves `local` untouched on failure, so callers must check the result before reading it.
bool GuiFrame::CanvasToLocal(glm::vec2 canvas, glm::vec2& local) const {
  const float det = ToCanvas[0][0] * ToCanvas[1][1] - ToCanvas[1][0] * ToCanvas[0][1];
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
  // Takes off the translation, then applies the inverse of the 2x2 part. With scale 2 and origin
  // (100, 50), canvas (110, 70) gives d = (10, 20) and local (5, 10).
  const glm::vec2 d = canvas - glm::vec2(ToCanvas[2]);
  local.x = (ToCanvas[1][1] * d.x - ToCanvas[1][0] * d.y) / det;
  local.y = (-ToCanvas[0][1] * d.x + ToCanvas[0][0] * d.y) / det;
  return true;
}

bool GuiFrame::ContainsCanvasPoint(glm::vec2 canvas) const {
  glm::vec2 local;
  if (!CanvasToLocal(canvas, local)) return false;
  // Edges count as inside, so two elements that share an edge both contain a point on it.
  return local.x >= LocalMin.x && local.x <= LocalMax.x && local.y >= LocalMin.y &&
         local.y <= LocalMax.y;
}

GuiRect GuiFrame::CanvasBounds() const {
  const glm::vec2 corners[4] = {LocalToCanvas(LocalMin), LocalToCanvas({LocalMax.x, LocalMin.y}),
                                LocalToCanvas(LocalMax), LocalToCanvas({LocalMin.x, LocalMax.y})};
  // Starts from a real corner; starting from zero would stretch the box to the canvas origin.
  GuiRect r{corners[0], corners[0]};
  for (const glm::vec2& c : corners) {
    r.Min = glm::min(r.Min, c);
    r.Max = glm::max(r.Max, c);
  }
  return r;
}

glm::vec2 GuiFrame::AxisScale() const {
  return {glm::length(glm::vec2(ToCanvas[0])), glm::length(glm::vec2(ToCanvas[1]))};
}

float GuiFrame::RotationDegrees() const {
  return glm::degrees(std::atan2(ToCanvas[0][1], ToCanvas[0][0]));
}

namespace {

// The child's frame by its anchor rules (its fitted size aside), or covering its parent.
GuiFrame LaidOut(const GuiFrame& parent, const SceneObject& child, const RectLayout* layout) {
  GuiFrame frame;
  glm::vec2 position;
  if (layout != nullptr) {
    const glm::vec2 parentSize = parent.LocalSize();
    const glm::vec2 anchorMin = parent.LocalMin + parentSize * layout->AnchorMin;
    const glm::vec2 anchorMax = parent.LocalMin + parentSize * layout->AnchorMax;
    // A negative size would turn the rectangle inside out; it collapses instead.
    const glm::vec2 size = glm::max(anchorMax - anchorMin + layout->Size, glm::vec2(0.0f));
    position = anchorMin + (anchorMax - anchorMin) * layout->Pivot + layout->AnchoredPosition;
    frame.LocalMin = -layout->Pivot * size;
    frame.LocalMax = frame.LocalMin + size;
  } else {
    position = glm::vec2(child.Local.Position);
    frame.LocalMin = parent.LocalMin;
    frame.LocalMax = parent.LocalMax;
  }
  frame.ToCanvas = parent.ToCanvas * Translation(position) *
                   RotationScale(ScreenAngle(child.Local.Rotation), glm::vec2(child.Local.Scale));
  return frame;
}

// The frame a child with a fitted size is laid out in when its parent is smaller than that size:
// the parent grown to it, then scaled down uniformly until it fits the real parent again, the
// point the child is anchored to (its anchors' middle) staying where it was.
GuiFrame FittedParent(const GuiFrame& parent, glm::vec2 fitSize, glm::vec2 anchor) {
  const glm::vec2 size = parent.LocalSize();
  const glm::vec2 grown = glm::max(size, fitSize);
  const float k = std::min(size.x / grown.x, size.y / grown.y);
  GuiFrame fitted;
  fitted.LocalMin = glm::vec2(0.0f);
  fitted.LocalMax = grown;
  fitted.ToCanvas = parent.ToCanvas *
                    Translation(parent.LocalMin + size * anchor - grown * anchor * k) *
                    RotationScale(0.0f, glm::vec2(k));
  return fitted;
}

}  // namespace

GuiFrame ChildFrame(const GuiFrame& parent, const SceneObject& child) {
  if (!child.Layout) return LaidOut(parent, child, nullptr);
  const RectLayout& layout = *child.Layout;
  const glm::vec2 size = parent.LocalSize();
  // Only a parent smaller than the fitted size changes anything.
  const bool tooSmall = layout.FitSize.x > size.x || layout.FitSize.y > size.y;
  if (tooSmall && size.x > 0.0f && size.y > 0.0f && std::isfinite(layout.FitSize.x) &&
      std::isfinite(layout.FitSize.y)) {
    const glm::vec2 anchor = (layout.AnchorMin + layout.AnchorMax) * 0.5f;
    return LaidOut(FittedParent(parent, layout.FitSize, anchor), child, &layout);
  }
  return LaidOut(parent, child, &layout);
}

Canvas::Canvas(Scene& gui, glm::vec2 referenceSize) : _gui(gui), _referenceSize(referenceSize) {
  if (!(_referenceSize.x >= 1.0f) || !(_referenceSize.y >= 1.0f) ||
      !std::isfinite(_referenceSize.x) || !std::isfinite(_referenceSize.y)) {
    _referenceSize = DefaultReferenceSize;
  }
  _designSize = _referenceSize;
  SetScreenSize(_referenceSize);
}

void Canvas::SetUiScale(float scale) {
  if (!std::isfinite(scale)) scale = 1.0f;
  scale = std::clamp(scale, 0.5f, 2.0f);
  if (scale == _uiScale) return;
  _uiScale = scale;
  _referenceSize = _designSize / scale;
  SetScreenSize(_screenSize);
}

void Canvas::SetScreenSize(glm::vec2 size) {
  for (int i = 0; i < 2; ++i) {
    if (!std::isfinite(size[i]) || size[i] < 1.0f) size[i] = 1.0f;
  }
  _screenSize = size;
  // A 1080x2400 window over 540x960 has ratios 2 and 2.5, so the scale is 2 and the offset (0,
  // 240).
  _scale = std::min(size.x / _referenceSize.x, size.y / _referenceSize.y);
  _offset = (size - _referenceSize * _scale) * 0.5f;
}

GuiRect Canvas::Viewport() const {
  return GuiRect::FromMinSize(_offset, _referenceSize * _scale);
}

GuiFrame Canvas::RootFrame() const {
  GuiFrame root;
  root.LocalMin = glm::vec2(0.0f);
  root.LocalMax = _referenceSize;
  return root;
}

GuiFrame Canvas::FrameOf(const SceneObject& element) const {
  // From the topmost ancestor down; the recursion is as deep as the tree, which GUI trees keep
  // shallow, and asks for no memory the way a list of the ancestors would.
  return ChildFrame(ParentFrameOf(element), element);
}

GuiFrame Canvas::ParentFrameOf(const SceneObject& element) const {
  const SceneObject* parent = element.Parent();
  return parent != nullptr ? FrameOf(*parent) : RootFrame();
}

GuiRect Canvas::ScreenRectOf(const SceneObject& element) const {
  const GuiRect canvas = CanvasRectOf(element);
  // The scale is positive and there is no turn, so Min and Max keep their roles.
  return {CanvasToScreen(canvas.Min), CanvasToScreen(canvas.Max)};
}

bool Canvas::ScreenToLocalPoint(const SceneObject& element, glm::vec2 screen,
                                glm::vec2& local) const {
  return FrameOf(element).CanvasToLocal(ScreenToCanvas(screen), local);
}

bool Canvas::SetScreenPosition(SceneObject& element, glm::vec2 screen) const {
  return SetScreenPosition(element, screen, ParentFrameOf(element));
}

bool Canvas::SetScreenPosition(SceneObject& element, glm::vec2 screen,
                               const GuiFrame& parent) const {
  glm::vec2 local;
  if (!parent.CanvasToLocal(ScreenToCanvas(screen), local)) return false;
  if (element.Layout) {
    RectLayout& layout = *element.Layout;
    const glm::vec2 parentSize = parent.LocalSize();
    const glm::vec2 anchorMin = parent.LocalMin + parentSize * layout.AnchorMin;
    const glm::vec2 anchorMax = parent.LocalMin + parentSize * layout.AnchorMax;
    // Solves ChildFrame's position formula for AnchoredPosition; the two must change together.
    layout.AnchoredPosition = local - (anchorMin + (anchorMax - anchorMin) * layout.Pivot);
  } else {
    element.Local.Position.x = local.x;
    element.Local.Position.y = local.y;
  }
  return true;
}

glm::vec2 Canvas::ScreenDeltaToLocal(const SceneObject& element, glm::vec2 delta) const {
  const GuiFrame frame = FrameOf(element);
  glm::vec2 origin;
  glm::vec2 moved;
  // Subtracting two mapped points cancels the translation, leaving a pure displacement. At canvas
  // scale 2 and an element scale of 0.5 under unscaled parents, 10 pixels become 5 canvas units
  // and 10 local ones.
  if (!frame.CanvasToLocal(glm::vec2(0.0f), origin) ||
      !frame.CanvasToLocal(delta / _scale, moved)) {
    return glm::vec2(0.0f);
  }
  return moved - origin;
}

}  // namespace bulwark
