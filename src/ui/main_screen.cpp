// Mode layout, button handlers and the upgrade buttons of the main screen.
#include "ui/main_screen.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

namespace {
// Turns button clicks into calls on a stored set of game callbacks, and writes the game's answers
// back into panels, captions and prices. SetActions has to run before a click can do anything.
// UpdateGameMode lays out the panels and, for battle preparation, requests an upgrade refresh;
// that goes through Later and ends in ApplyUpgradeButtons. A successful purchase takes the same
// path with one more delay. Widgets and callbacks are both optional, so they are tested before
// use.
void SetShown(SceneObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

// Clearing the listeners first lets SetActions run again without one click firing both the old and
// the new handler. It also drops any listener that other code put on the button.
template <class Fn>
void Listen(GameButton* button, Fn fn) {
  if (button == nullptr) return;
  button->OnClick.RemoveAllListeners();
  button->OnClick.AddListener(std::move(fn));
}
}  // namespace

void MainScreen::SetActions(MainScreenActions actions) {
  _actions = std::move(actions);
  // The screen must already be owned by a shared_ptr here; otherwise this pointer is empty and
  // every handler below silently does nothing.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  // The handlers hold a raw `this`, so each one asks the weak pointer whether the screen still
  // exists before touching it.
  auto bind = [this, self](void (MainScreen::*method)()) {
    return [this, self, method] {
      if (self.lock()) (this->*method)();
    };
  };
  Listen(PlayButton, bind(&MainScreen::Play));
  Listen(ReplayButton, bind(&MainScreen::Replay));
  Listen(EndBattleButton, bind(&MainScreen::GiveUp));
  Listen(SpeedButton, bind(&MainScreen::CycleSpeed));
  Listen(PauseButton, bind(&MainScreen::PauseBattle));
  Listen(TownButton, bind(&MainScreen::ToggleTown));
  Listen(ShopButton, [this, self] {
    if (self.lock() && _actions.OpenShop) _actions.OpenShop();
  });
  Listen(TalentsButton, [this, self] {
    if (self.lock() && _actions.OpenTalents) _actions.OpenTalents();
  });
  Listen(SettingsButton, [this, self] {
    if (self.lock() && _actions.OpenSettings) _actions.OpenSettings();
  });
}

void MainScreen::UpdateGameMode(GameActiveMode mode) {
  const bool battle = mode == GameActiveMode::Battle;
  const bool prepare = mode == GameActiveMode::PrepareBattle;
  SetShown(LeftPanel, prepare);
  SetShown(RightPanel, !battle);
  SetShown(BottomPanel, !battle);
  SetShown(TopPanel, true);
  SetShown(BattleBottomPanel, battle);
  SetShown(BattleTopPanel, battle);
  // Battle leaves early: the town icons, the caption and the upgrade buttons keep their last state
  // until another mode is shown.
  if (battle) {
    if (_actions.BattleSpeed) ShowSpeed(_actions.BattleSpeed());
    return;
  }
  // The town button shows where a tap leads, not where the player is: PrepareBattle shows the town
  // icon, Town the barricades.
  SetShown(TownIcon, prepare);
  SetShown(BarricadesIcon, !prepare);
  if (TownText != nullptr)
    TownText->Value = Strings::GetDefault(prepare ? "button_town" : "button_barricades");
  if (prepare) UpdateUpgradeButtons();
}

// Without NextFixedStep the callback runs before this returns, so callers must have finished their
// own changes first.
void MainScreen::Later(std::function<void()> fn) {
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  auto guarded = [self, fn = std::move(fn)] {
    if (self.lock()) fn();
  };
  if (_actions.NextFixedStep) {
    _actions.NextFixedStep(std::move(guarded));
  } else {
    guarded();
  }
}

void MainScreen::UpdateUpgradeButtons() {
  Later([this] { ApplyUpgradeButtons(); });
}

void MainScreen::ApplyUpgradeButtons() {
  const int32_t castleLevel = _actions.CastleLevel ? _actions.CastleLevel() : 1;
  _castleUpgradeCost = _actions.CastleUpgradeCost ? _actions.CastleUpgradeCost() : 0;
  const int32_t turretsLevel = _actions.TurretsLevel ? _actions.TurretsLevel() : 0;
  // The fallbacks let the screen work without a game: level 0 against INT32_MAX never counts as
  // the maximum, so the turret button stays usable.
  const int32_t turretsMax = _actions.TurretsMaxLevel ? _actions.TurretsMaxLevel() : INT32_MAX;
  _turretsUpgradeCost = _actions.TurretsUpgradeCost ? _actions.TurretsUpgradeCost() : 0;

  const std::string levelFull = Strings::GetDefault("level_full");
  if (CastleLevelText != nullptr)
    CastleLevelText->Value = levelFull + " " + std::to_string(castleLevel);
  // With a maximum of 10, level 9 still shows its number and price, while level 10 shows the
  // "max_level" text, hides the price and disables the button. Both states are written on each
  // refresh, so the button recovers if the level drops.
  const bool turretsAtMax = turretsLevel >= turretsMax;
  if (TurretLevelText != nullptr) {
    TurretLevelText->Value = turretsAtMax ? Strings::GetDefault("max_level")
                                          : levelFull + " " + std::to_string(turretsLevel);
  }
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  if (UpgradeCastleButton != nullptr) {
    UpgradeCastleButton->Initialize(_castleUpgradeCost, [this, self] {
      if (self.lock()) OnUpgradeCastle();
    });
  }
  if (UpgradeTurretsButton != nullptr) {
    UpgradeTurretsButton->Initialize(_turretsUpgradeCost, [this, self] {
      if (self.lock()) OnUpgradeTurrets();
    });
    if (UpgradeTurretsButton->PriceText != nullptr)
      UpgradeTurretsButton->PriceText->Visible = !turretsAtMax;
    if (UpgradeTurretsButton->Target != nullptr)
      UpgradeTurretsButton->Target->Interactable = !turretsAtMax;
  }
}

void MainScreen::Hide() {
  if (SceneObject* object = Object()) object->SetActive(false);
}

void MainScreen::Show() {
  if (SceneObject* object = Object()) object->SetActive(true);
}

// Differs from Replay only in the flag. Clearing it matters, since a battle started after a replay
// would otherwise still be marked as one.
void MainScreen::Play() {
  if (_actions.ChangeGameMode) _actions.ChangeGameMode(GameActiveMode::Battle);
  if (_actions.SetReplay) _actions.SetReplay(false);
}

void MainScreen::Replay() {
  if (_actions.ChangeGameMode) _actions.ChangeGameMode(GameActiveMode::Battle);
  if (_actions.SetReplay) _actions.SetReplay(true);
}

void MainScreen::CycleSpeed() {
  // The callback returns the speed it has just set, so the caption needs no second query.
  if (_actions.CycleSpeed) ShowSpeed(_actions.CycleSpeed());
}

void MainScreen::PauseBattle() {
  if (_actions.Pause) _actions.Pause();
}

void MainScreen::ShowSpeed(int speed) {
  if (SpeedButton == nullptr) return;
  if (Label* caption = GuiKit::CaptionOf(*SpeedButton))
    caption->Value = std::string("x").append(std::to_string(speed));
}

void MainScreen::GiveUp() {
  if (_actions.EndBattle) _actions.EndBattle();
}

// Changes the mode only; the panels follow when UpdateGameMode is called. During a battle it does
// nothing.
void MainScreen::ToggleTown() {
  if (!_actions.ActiveMode || !_actions.ChangeGameMode) return;
  switch (_actions.ActiveMode()) {
    case GameActiveMode::PrepareBattle:
      _actions.ChangeGameMode(GameActiveMode::Town);
      break;
    case GameActiveMode::Town:
      _actions.ChangeGameMode(GameActiveMode::PrepareBattle);
      break;
    case GameActiveMode::Battle:
      break;
  }
}

void MainScreen::OnUpgradeCastle() {
  if (_actions.UpgradeCastle && _actions.UpgradeCastle()) UpdateAfterPurchase();
}

void MainScreen::OnUpgradeTurrets() {
  if (_actions.UpgradeTurrets && _actions.UpgradeTurrets()) UpdateAfterPurchase();
}

// Two delays are stacked: after a click before step 1, this callback runs as step 1 starts and
// queues the refresh for the start of step 2.
void MainScreen::UpdateAfterPurchase() {
  // A callback of the next step runs before that step's systems, which carry the purchase out
  // (the turrets' level is counted from the slots they fill): the step after sees it done.
  Later([this] { UpdateUpgradeButtons(); });
}

}  // namespace bulwark
