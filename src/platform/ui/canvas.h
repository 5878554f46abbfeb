// The GUI canvas: a portrait reference resolution scaled uniformly into the
// window (letterboxed), and the geometry of every element in it.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/scene.h"
#include "platform/ui/gui_rect.h"

namespace bulwark {

// Where an element sits: its rectangle in its own local space (the origin is
// its pivot) and the affine map from that space to canvas units. Children are
// placed inside the local rectangle, so a parent's scale and rotation carry
// down to them.
struct GuiFrame {
  glm::mat3 ToCanvas{1.0f};
  glm::vec2 LocalMin{0.0f};
  glm::vec2 LocalMax{0.0f};

  glm::vec2 LocalSize() const { return LocalMax - LocalMin; }
  glm::vec2 LocalToCanvas(glm::vec2 local) const;
  // False when the map is degenerate (a zero scale somewhere above).
  bool CanvasToLocal(glm::vec2 canvas, glm::vec2& local) const;
  bool ContainsCanvasPoint(glm::vec2 canvas) const;
  // Bounding box in canvas units (exact unless something above is rotated).
  GuiRect CanvasBounds() const;
  // Length of the local x and y axes in canvas units.
  glm::vec2 AxisScale() const;
  // Counter-clockwise turn of the local x axis, in degrees.
  float RotationDegrees() const;
};

// The frame of `child` inside its parent's frame. An element with a layout
// rectangle follows the usual anchor rules: the anchors pick points of the
// parent rectangle, Size is added to the span between them (so with the two
// anchors at one point it is the size itself, with stretched anchors it is
// how much larger than the span the element is), and the pivot lands
// AnchoredPosition away from the anchor point that matches the pivot. An
// element without one covers its parent's rectangle, moved by its local
// position. Either way the local rotation (about the screen axis) and scale
// apply about the pivot.
GuiFrame ChildFrame(const GuiFrame& parent, const SceneObject& child);

class Canvas {
 public:
  static constexpr glm::vec2 DefaultReferenceSize{540.0f, 960.0f};

  // The canvas does not own the GUI scene; its roots are the top-level elements.
  explicit Canvas(Scene& gui, glm::vec2 referenceSize = DefaultReferenceSize);

  Scene& GuiScene() const { return _gui; }
  // The canvas units across the screen: the reference size divided by the GUI scale.
  glm::vec2 ReferenceSize() const { return _referenceSize; }

  // Window size in pixels; sizes below one pixel (a minimised window) or not
  // finite count as one pixel, so the mapping stays invertible.
  void SetScreenSize(glm::vec2 size);
  glm::vec2 ScreenSize() const { return _screenSize; }
  // Screen pixels per canvas unit: the smaller of the two ratios, so the whole
  // reference area fits, centred with bars on the other axis.
  float ScaleFactor() const { return _scale; }
  // The player's GUI scale: the whole layout (panels, buttons, icons, spacing and text) is drawn
  // at this multiple of its size. The canvas then holds fewer units, so what is anchored to an
  // edge stays on it and what is laid out for a fitted size (RectLayout::FitSize) shrinks back
  // into the screen instead of leaving it. Kept between 0.5 and 2; 1 is the reference layout.
  float UiScale() const { return _uiScale; }
  void SetUiScale(float scale);
  // The canvas area on the screen.
  GuiRect Viewport() const;

  glm::vec2 CanvasToScreen(glm::vec2 canvas) const { return _offset + canvas * _scale; }
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return (screen - _offset) / _scale; }

  // The frame the roots are laid out in: the reference rectangle.
  GuiFrame RootFrame() const;
  // An element's frame, walking up its parents (the topmost ancestor counts
  // as a root of this canvas).
  GuiFrame FrameOf(const SceneObject& element) const;
  GuiRect CanvasRectOf(const SceneObject& element) const { return FrameOf(element).CanvasBounds(); }
  GuiRect ScreenRectOf(const SceneObject& element) const;
  glm::vec2 ScreenCenterOf(const SceneObject& element) const {
    return ScreenRectOf(element).Center();
  }

  // The point in the element's local space (origin at its pivot) under a
  // screen point; false when the element is collapsed to nothing.
  bool ScreenToLocalPoint(const SceneObject& element, glm::vec2 screen, glm::vec2& local) const;
  // Moves the element so that its pivot lies under the screen point (through
  // AnchoredPosition, or the local position for an element without a layout
  // rectangle). False when the parent is collapsed.
  bool SetScreenPosition(SceneObject& element, glm::vec2 screen) const;
  // The same with the frame of the element's parent given (ParentFrameOf), for callers that
  // place many children of one parent.
  bool SetScreenPosition(SceneObject& element, glm::vec2 screen, const GuiFrame& parent) const;
  // The frame an element is laid out in: its parent's, or the root frame for a root.
  GuiFrame ParentFrameOf(const SceneObject& element) const;
  // A screen-pixel displacement as a displacement in the element's local units.
  glm::vec2 ScreenDeltaToLocal(const SceneObject& element, glm::vec2 delta) const;

  // The first active GUI object with this name, depth first.
  SceneObject* Find(std::string_view name) const { return _gui.FindByName(name); }

 private:
  Scene& _gui;
  // The layout's own reference size, at a GUI scale of 1.
  glm::vec2 _designSize;
  glm::vec2 _referenceSize;
  glm::vec2 _screenSize;
  float _scale = 1.0f;
  float _uiScale = 1.0f;
  glm::vec2 _offset{0.0f};
};

}  // namespace bulwark
