// The tutorial's pointing arrow: placed over a GUI element or a town object, bobbing on the
// unscaled clock so it keeps moving while the tutorial slows the game.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class Camera;
class Canvas;
class GuiKit;
class SceneObject;
class TweenManager;

// The arrow is a child of the GUI root anchored at its centre; positions are anchored positions
// from that centre, in GUI units.
class TutorialArrow : public SceneBehaviour {
 public:
  // Above a GUI element: this much plus half its height, so the tip rests just over it.
  static constexpr float GuiRaise = 30.0f;
  // Above a town object's projected position.
  static constexpr float TownRaise = 60.0f;
  static constexpr float BobHeight = 30.0f;
  static constexpr float BobSeconds = 0.8f;

  // Null: no bobbing.
  TweenManager* Tweens = nullptr;
  const bulwark::Canvas* Canvas = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Over the first active object named `name` under `root` (depth first, children in order).
  // False, with nothing shown, when there is none.
  bool PointAtGui(const SceneObject& root, const std::string& name);
  // Over a point of the viewport ((0, 0) bottom left, (1, 1) top right) of the GUI root.
  void PointAtViewport(glm::vec2 viewport);
  // Over a town object, as `camera` sees it. Nothing when the camera or the object is missing.
  void PointAtTown(const SceneObject& target, const Camera& camera);
  void Hide();

  bool IsShown() const;
  // Where the arrow rests before it bobs.
  glm::vec2 RestingPosition() const { return _resting; }

 private:
  void ShowAt(glm::vec2 anchoredPosition);
  glm::vec2 RootSize() const;

  glm::vec2 _resting{0.0f};
};

// Builds the hidden arrow under `root`.
TutorialArrow& BuildTutorialArrow(const GuiKit& kit, const bulwark::Canvas& canvas,
                                  SceneObject& root);

}  // namespace bulwark
