// Binds the main screen's buttons to the game's mode changes and the town's upgrades.
#include "ui/main_screen_game.h"

#include "frame/game.h"
#include "frame/game_configuration.h"
#include "platform/reactive/reactive.h"
#include "town/game_service.h"

namespace bulwark {

// Fills the main screen's callbacks with calls on the running game. Members not assigned here,
// such as OpenShop, keep what the caller put in `base`; assigned ones are overwritten. The lambdas
// refer to `game` and `scheduler`, so both must outlive the returned actions and their copies.
MainScreenActions GameMainScreenActions(Game& game, Scheduler& scheduler, int32_t turretsMaxLevel,
                                        MainScreenActions base) {
  MainScreenActions actions = std::move(base);
  actions.ActiveMode = [&game] { return game.GameContext.ActiveMode(); };
  actions.ChangeGameMode = [&game](GameActiveMode mode) { game.ChangeGameMode(mode); };
  actions.SetReplay = [&game](bool replay) { game.GameContext.IsReplay = replay; };
  const BalanceContainer* balances = &game.gameConfiguration.BalanceContainer;
  actions.CastleLevel = [&game] {
    return GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity);
  };
  // The price is worked out from the current castle level on each call, so a refresh after an
  // upgrade gets the next level's price.
  actions.CastleUpgradeCost = [&game, balances] {
    return GameService::GetCastleUpgradeCost(
        balances->CastleUpgradeBalance,
        GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity));
  };
  // The screen refreshes its buttons only when this returns true, so a purchase that is not done
  // leaves them unchanged.
  actions.UpgradeCastle = [&game, balances] {
    return GameService::UpgradeCastle(GameService::PurchaseOf(game), game.SingletonEntity,
                                      balances->CastleUpgradeBalance)
        .Done();
  };
  actions.TurretsLevel = [&game] {
    return GameService::GetBackgroundTurretsLevel(*game.BackgroundTurretUpgradeSystem);
  };
  // Unlike the other turret values this is a copied number, fixed when the actions are built.
  actions.TurretsMaxLevel = [turretsMaxLevel] { return turretsMaxLevel; };
  actions.TurretsUpgradeCost = [&game, balances] {
    return GameService::GetBackgroundTurretsUpgradeCost(*game.BackgroundTurretUpgradeSystem,
                                                        balances->BackgroundTurretBalance);
  };
  actions.UpgradeTurrets = [&game, balances] {
    return GameService::UpgradeBackgroundTurrets(
               GameService::PurchaseOf(game), *game.BackgroundTurretUpgradeSystem,
               *game.TowerSettingsSystem, balances->BackgroundTurretBalance)
        .Done();
  };
  // MainScreen::Later relies on this to delay its refreshes.
  actions.NextFixedStep = [&scheduler](std::function<void()> fn) {
    scheduler.NextFixedStep(std::move(fn));
  };
  return actions;
}

}  // namespace bulwark
