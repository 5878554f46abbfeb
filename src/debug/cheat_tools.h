// The cheats of one running game: the panel's operations, the automatic upgrader, and, when
// there is a GUI, the panel's screen and the main screen's button that opens it.
#pragma once

#include <memory>

#include "debug/auto_upgrader.h"
#include "debug/cheat_panel.h"
#include "platform/reactive/reactive.h"
#include "ui/gui_kit.h"

namespace bulwark {

class CheatPanelView;
class Game;
class GameButton;
class Gui;

class CheatTools {
 public:
  // `game` has started and outlives the tools. With a `gui` (which outlives them too, or goes
  // first: the tools then find their screen gone) the button and the panel are added to it,
  // built with `services`.
  CheatTools(Game& game, Gui* gui, const GuiServices& services);
  // Takes the panel and its button off the screen, so nothing calls into the tools once gone.
  ~CheatTools();
  CheatTools(const CheatTools&) = delete;
  CheatTools& operator=(const CheatTools&) = delete;

  CheatPanel& Panel() { return _panel; }
  AutoUpgrader& Upgrader() { return _upgrader; }
  // The screen and its button; null without a GUI or once the GUI is gone.
  CheatPanelView* View() const;
  GameButton* OpenButton() const;

 private:
  AutoUpgrader _upgrader;
  CheatPanel _panel;
  std::weak_ptr<SceneObject> _view;
  std::weak_ptr<SceneObject> _button;
  DisposableGroup _pending;
};

}  // namespace bulwark
