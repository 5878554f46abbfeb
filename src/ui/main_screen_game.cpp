// Binds the main screen's buttons to the game's mode changes and the town's upgrades.
#include "ui/main_screen_game.h"

#include "frame/game.h"
#include "platform/reactive/reactive.h"
#include "town/game_service.h"

namespace bulwark {

MainScreenActions GameMainScreenActions(Game& game, Scheduler& scheduler, int32_t turretsMaxLevel,
                                        MainScreenActions base) {
  MainScreenActions actions = std::move(base);
  actions.ActiveMode = [&game] { return game.GameContext.ActiveMode(); };
  actions.ChangeGameMode = [&game](GameActiveMode mode) { game.ChangeGameMode(mode); };
  actions.SetReplay = [&game](bool replay) { game.GameContext.IsReplay = replay; };
  actions.CastleLevel = [] { return GameService::GetCastleLevel(); };
  actions.CastleUpgradeCost = [] { return GameService::GetCastleUpgradeCost(); };
  actions.UpgradeCastle = [] { return GameService::UpgradeCastle().Done(); };
  actions.TurretsLevel = [] { return GameService::GetBackgroundTurretsLevel(); };
  actions.TurretsMaxLevel = [turretsMaxLevel] { return turretsMaxLevel; };
  actions.TurretsUpgradeCost = [] { return GameService::GetBackgroundTurretsUpgradeCost(); };
  actions.UpgradeTurrets = [] { return GameService::UpgradeBackgroundTurrets().Done(); };
  actions.NextFixedStep = [&scheduler](std::function<void()> fn) {
    scheduler.NextFixedStep(std::move(fn));
  };
  return actions;
}

}  // namespace bulwark
