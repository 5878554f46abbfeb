// A vertical scroll view: its own rectangle is the viewport, its content
// moves up and down under a drag or the wheel, never past either end.
#pragma once

#include <memory>

#include "platform/scene/scene_object.h"
#include "platform/ui/gui_event.h"
#include "platform/ui/gui_pointer.h"

namespace bulwark {

class Canvas;

// The offset is how far the top of the content lies above the top of the
// viewport, in the local units of the content's parent: 0 shows the top of
// the content, MaxOffset its bottom. Content shorter than the viewport stays
// at the top.
class ScrollView : public ClonableBehaviour<ScrollView>,
                   public IGuiDragHandler,
                   public IGuiRaycastTarget {
 public:
  // The moving child; when unset, the first child.
  std::weak_ptr<SceneObject> Content;
  // Local units per wheel notch.
  float ScrollSensitivity = 40.0f;
  // Whether drawing and the pointer are cut to the viewport.
  bool ClipContent = true;
  GuiEvent<float> OnValueChanged;

  SceneObject* ContentObject() const;
  float Offset(const Canvas& canvas) const;
  float MaxOffset(const Canvas& canvas) const;
  // Clamps, moves the content and tells the listeners on a change; returns
  // the offset reached.
  float SetOffset(const Canvas& canvas, float offset);
  float ScrollBy(const Canvas& canvas, float delta) {
    return SetOffset(canvas, Offset(canvas) + delta);
  }
  // Pulls the content back inside its range (after it grew or shrank).
  void Clamp(const Canvas& canvas) { SetOffset(canvas, Offset(canvas)); }
  bool IsDragging() const { return _dragging; }

  void OnBeginDrag(GuiPointerEventData& data) override;
  void OnDrag(GuiPointerEventData& data) override;
  void OnEndDrag(GuiPointerEventData& data) override;
  void OnScroll(GuiPointerEventData& data) override;
  void OnDisable() override { _dragging = false; }
  void OnCloned(const CloneMap& map) override;
  bool IsRaycastTarget() const override { return true; }

 private:
  struct Extents {
    float Offset = 0.0f;
    float Max = 0.0f;
    bool Valid = false;
  };
  Extents Measure(const Canvas& canvas) const;

  bool _dragging = false;
  float _dragStartOffset = 0.0f;
};

}  // namespace bulwark
