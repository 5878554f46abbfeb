// The base of the game's windows. Each window is its own type, since the manager and the
// tutorial tell windows apart by exact type.
#pragma once

#include "platform/ecs/world.h"
#include "ui/window_behaviour.h"

namespace bulwark {

class Game;
class GuiKit;
class SceneObject;

// A window that knows what it was opened about (a slot, a settings entity, a building).
class GameWindow : public WindowWithCloseButtons {
 public:
  Entity Subject;
  virtual WindowKind Kind() const = 0;

  // Fills the window's frame (its title and close button are there already); runs once, while
  // the GUI is built and before any game exists.
  virtual void Build(const GuiKit& /*kit*/, SceneObject& /*frame*/) {}
  // Connects the window to the running game once it has started; the game outlives the bind
  // until Unbind.
  virtual void Bind(Game& /*game*/) {}
  virtual void Unbind() {}
};

template <WindowKind K, bool HidesMainScreen = false>
class KindWindow : public GameWindow {
 public:
  WindowKind Kind() const override { return K; }
  bool HideResourcePanel() const override { return HidesMainScreen; }
};

}  // namespace bulwark
