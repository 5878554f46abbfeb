// The head-up display: mode panels, the battle and town buttons, the castle and turret upgrades
// and the resource counters (resource_counters.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "frame/game_active_mode.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene_behaviour.h"
#include "ui/resource_counters.h"

namespace bulwark {

class ButtonWithPrice;
class GameButton;
class Label;
class SceneObject;

// What the main screen asks of the game. Every member may be left empty (its button then does
// nothing), so the screen can be built before the game exists and tested without one.
struct MainScreenActions {
  std::function<GameActiveMode()> ActiveMode;
  std::function<void(GameActiveMode)> ChangeGameMode;
  std::function<void(bool)> SetReplay;
  std::function<void()> EndBattle;
  std::function<int32_t()> CastleLevel;
  std::function<int64_t()> CastleUpgradeCost;
  std::function<bool()> UpgradeCastle;
  std::function<int32_t()> TurretsLevel;
  std::function<int32_t()> TurretsMaxLevel;
  std::function<int64_t()> TurretsUpgradeCost;
  std::function<bool()> UpgradeTurrets;
  // Runs the callback at the start of the next fixed step; empty: at once.
  std::function<void(std::function<void()>)> NextFixedStep;
  std::function<void()> OpenShop;
  std::function<void()> OpenTalents;
  std::function<void()> OpenSettings;
  // The battle's speed button (gives the new speed, x1 to x3) and its pause button.
  std::function<int()> CycleSpeed;
  std::function<int()> BattleSpeed;
  std::function<void()> Pause;
};

class MainScreen : public SceneBehaviour {
 public:
  SceneObject* LeftPanel = nullptr;
  SceneObject* RightPanel = nullptr;
  SceneObject* TopPanel = nullptr;
  SceneObject* BottomPanel = nullptr;
  SceneObject* BattleBottomPanel = nullptr;
  // The battle's controls under the top bar: speed and pause.
  SceneObject* BattleTopPanel = nullptr;
  GameButton* SpeedButton = nullptr;
  GameButton* PauseButton = nullptr;
  GameButton* ShopButton = nullptr;
  GameButton* TownButton = nullptr;
  GameButton* PlayButton = nullptr;
  GameButton* ReplayButton = nullptr;
  GameButton* EndBattleButton = nullptr;
  GameButton* TalentsButton = nullptr;
  GameButton* SettingsButton = nullptr;
  SceneObject* TownIcon = nullptr;
  SceneObject* BarricadesIcon = nullptr;
  Label* TownText = nullptr;
  ButtonWithPrice* UpgradeCastleButton = nullptr;
  ButtonWithPrice* UpgradeTurretsButton = nullptr;
  Label* CastleLevelText = nullptr;
  Label* TurretLevelText = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Wires the buttons to `actions` (replacing earlier ones).
  void SetActions(MainScreenActions actions);
  const MainScreenActions& Actions() const { return _actions; }

  // Lays the panels out for `mode`; entering PrepareBattle also refreshes the upgrades.
  void UpdateGameMode(GameActiveMode mode);
  // Refreshes the upgrade buttons at the next fixed step, once the systems have seen any upgrade.
  void UpdateUpgradeButtons();
  void Hide();
  void Show();

  void Play();
  void Replay();
  void GiveUp();
  void CycleSpeed();
  void PauseBattle();
  // The speed button's caption: "x1", "x2" or "x3".
  void ShowSpeed(int speed);
  void ToggleTown();
  void OnUpgradeCastle();
  void OnUpgradeTurrets();
  // Refreshes the upgrade buttons once the purchase has been carried out.
  void UpdateAfterPurchase();

  int64_t CastleUpgradeCost() const { return _castleUpgradeCost; }
  int64_t TurretsUpgradeCost() const { return _turretsUpgradeCost; }

 private:
  void ApplyUpgradeButtons();
  void Later(std::function<void()> fn);

  MainScreenActions _actions;
  int64_t _castleUpgradeCost = 0;
  int64_t _turretsUpgradeCost = 0;
};

}  // namespace bulwark
