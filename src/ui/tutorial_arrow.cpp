// Placing and bobbing the tutorial arrow.
#include "ui/tutorial_arrow.h"

#include "platform/scene/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui_kit.h"

namespace bulwark {

// The size of the area the arrow is placed in, or the reference size without a parent or canvas.
// The member Canvas hides the class of that name, hence the qualified bulwark::Canvas.
glm::vec2 TutorialArrow::RootSize() const {
  SceneObject* object = Object();
  SceneObject* root = object != nullptr ? object->Parent() : nullptr;
  if (root == nullptr || Canvas == nullptr) return bulwark::Canvas::DefaultReferenceSize;
  return Canvas->CanvasRectOf(*root).Size();
}

// Returns false and leaves the arrow as it was when the target or the canvas is missing.
bool TutorialArrow::PointAtGui(const SceneObject& root, const std::string& name) {
  SceneObject* target = root.FindInChildren(name);
  SceneObject* object = Object();
  if (target == nullptr || object == nullptr || Canvas == nullptr) return false;
  const GuiRect rect = Canvas->CanvasRectOf(*target);
  SceneObject* parent = object->Parent();
  const GuiRect rootRect =
      parent != nullptr ? Canvas->CanvasRectOf(*parent) : Canvas->RootFrame().CanvasBounds();
  // The arrow is anchored to its parent's centre, so the target's centre is taken relative to
  // that. Half the target's height then lifts it to the top edge, and GuiRaise lifts it further.
  ShowAt(rect.Center() - rootRect.Center() + glm::vec2(0.0f, GuiRaise + rect.Height() * 0.5f));
  return true;
}

void TutorialArrow::PointAtViewport(glm::vec2 viewport) {
  const glm::vec2 size = RootSize();
  ShowAt(glm::vec2(viewport.x * size.x - size.x * 0.5f,
                   viewport.y * size.y - size.y * 0.5f + TownRaise));
}

void TutorialArrow::PointAtTown(const SceneObject& target, const Camera& camera) {
  const glm::vec3 viewport = camera.WorldToViewportPoint(target.WorldPosition());
  // Behind the camera there is nothing on the screen to point at.
  if (!(viewport.z > 0.0f)) {
    Hide();
    return;
  }
  PointAtViewport(glm::vec2(viewport));
}

void TutorialArrow::ShowAt(glm::vec2 anchoredPosition) {
  SceneObject* object = Object();
  if (object == nullptr) return;
  object->SetActive(true);
  // The previous bob repeats forever and would go on moving the arrow around its old position, so
  // it has to end before the new one is set.
  if (Tweens != nullptr) Tweens->KillAll(object);
  if (!object->Layout) object->Layout = RectLayout{};
  object->Layout->AnchoredPosition = anchoredPosition;
  // The layout's position changes while the arrow bobs, so the resting place is stored separately.
  _resting = anchoredPosition;
  // Without a tween manager the arrow is still shown, only motionless.
  if (Tweens == nullptr) return;
  // Rises by BobHeight and returns, without end. Unscaled time keeps it moving while game time is
  // slowed or stopped.
  TweenAnchoredPosition(*Tweens, *object, anchoredPosition + glm::vec2(0.0f, BobHeight), BobSeconds)
      .SetEase(Ease::InOutCubic)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(TimeBase::Unscaled);
}

// The bob never finishes by itself, so it is killed along with hiding the arrow.
void TutorialArrow::Hide() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  if (Tweens != nullptr) Tweens->KillAll(object);
  object->SetActive(false);
}

// Reads only the arrow's own flag, so it can be true while a parent is inactive.
bool TutorialArrow::IsShown() const {
  SceneObject* object = Object();
  return object != nullptr && object->ActiveSelf();
}

TutorialArrow& BuildTutorialArrow(const GuiKit& kit, const bulwark::Canvas& canvas,
                                  SceneObject& root) {
  // A tip at the bottom of the element: placed by its centre, it just touches what it points at.
  std::shared_ptr<SceneObject> object =
      Element(root, "TutorialArrow", Anchored(glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(84, 76)));
  OpacityGroup& group = object->AddBehaviour<OpacityGroup>();
  // Presses pass through the arrow to the button beneath it.
  group.BlocksRaycasts = false;
  // A dark rim under the arrow keeps it readable over the orange buttons it points at.
  Label& rim = MakeLabel(*object, "TutorialArrowRim", "\u25BC", 92.0f,
                         Anchored(glm::vec2(0.5f), glm::vec2(0, -3), glm::vec2(104, 96)), true);
  rim.Color = glm::vec4(0.25f, 0.12f, 0.02f, 0.9f);
  Label& arrow = MakeLabel(*object, "TutorialArrowHead", "\u25BC", 80.0f, Stretched(), true);
  arrow.Color = GuiPalette::Action;
  TutorialArrow& behaviour = object->AddBehaviour<TutorialArrow>();
  behaviour.Tweens = kit.Services().Tweens;
  behaviour.Canvas = &canvas;
  // Stays hidden until one of the PointAt methods places it.
  object->SetActive(false);
  return behaviour;
}

}  // namespace bulwark
