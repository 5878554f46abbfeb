// Puts the cheat panel on the screen and connects its buttons to the panel's operations.
#include "debug/cheat_tools.h"

#include "frame/game.h"
#include "platform/log/log.h"
#include "platform/reactive/reactive.h"
#include "platform/scene/scene_object.h"
#include "ui/cheat_panel_view.h"
#include "ui/game_button.h"
#include "ui/gui.h"
#include "ui/main_screen.h"

namespace bulwark {

CheatTools::CheatTools(Game& game, Gui* gui, const GuiServices& services)
    : _upgrader(game),
      _panel(*game.ResourceSystem, game.GetWorld(), game.SingletonEntity, game.gameConfiguration) {
  _panel.Upgrader = &_upgrader;
  Scheduler& scheduler = game.Platform().Reactive;
  // Kept, so that a jump's upgrade still waiting for its step dies with the tools.
  _panel.NextFixedStep = [this, &scheduler](std::function<void()> fn) {
    _pending.Add(scheduler.NextFixedStep(std::move(fn)));
  };
  if (gui == nullptr) return;

  // The button sits with the shop and talents, which the town and the barricades show and a
  // battle hides: a wave jump in the middle of a battle would leave that battle on a wrong wave.
  MainScreen& main = gui->GetMainScreen();
  SceneObject* parent = main.RightPanel != nullptr ? main.RightPanel : main.Object();
  if (parent == nullptr) return;
  CheatPanelParts parts = BuildCheatPanel(GuiKit(services), gui->Root(), *parent);
  CheatPanelView* view = parts.Panel;
  _view = view->ObjectRef();
  _button = parts.OpenButton->ObjectRef();

  _panel.ShowView = [view](float seconds) { view->Show(seconds); };
  _panel.HideView = [view] { view->Hide(); };
  parts.OpenButton->OnClick.AddListener([this] { _panel.Show(); });
  CheatPanelActions actions;
  actions.AddSoft = [this] { _panel.AddSoft(); };
  actions.AddHard = [this] { _panel.AddHard(); };
  actions.AddAll = [this] { _panel.AddAll(); };
  // A panel left open into a battle keeps its grants; the jump and the upgrader wait for the
  // battle's end, as the console's commands do.
  auto inBattle = [&game] {
    if (game.GameContext.ActiveMode() != GameActiveMode::Battle) return false;
    Log::Engine().warn("Cheat: the wave and the town stay as they are during a battle");
    return true;
  };
  actions.GoToWave = [this, inBattle](const std::string& waveNumber, bool upgradeOnWave) {
    if (inBattle()) return;
    _panel.WaveNumber = waveNumber;
    _panel.UpgradeOnWave = upgradeOnWave;
    _panel.GoToWave();
  };
  actions.AutoUpgrade = [this, inBattle] {
    if (!inBattle()) _panel.AutoUpgrade();
  };
  view->SetActions(std::move(actions));
}

CheatTools::~CheatTools() {
  _pending.Dispose();
  _panel.ShowView = nullptr;
  _panel.HideView = nullptr;
  for (const std::weak_ptr<SceneObject>& weak : {_view, _button}) {
    if (std::shared_ptr<SceneObject> object = weak.lock(); object != nullptr) object->Destroy();
  }
}

CheatPanelView* CheatTools::View() const {
  std::shared_ptr<SceneObject> object = _view.lock();
  return object != nullptr && !object->IsDestroyed() ? object->GetBehaviour<CheatPanelView>()
                                                     : nullptr;
}

GameButton* CheatTools::OpenButton() const {
  std::shared_ptr<SceneObject> object = _button.lock();
  return object != nullptr && !object->IsDestroyed() ? object->GetBehaviour<GameButton>() : nullptr;
}

}  // namespace bulwark
