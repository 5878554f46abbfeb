// Learning a talent through the town service.
#include "town/game_service_talent.h"

#include "buffs/talent_upgrade.h"
#include "frame/game.h"
#include "platform/log/log.h"

namespace bulwark::GameService {

PurchaseResult UpgradeTalent(const Purchase& purchase, Entity singleton, TalentType talent) {
  return ::bulwark::UpgradeTalent(talent, purchase.GameWorld, singleton, purchase.Resources,
                                  purchase.Gui, purchase.Sound);
}

PurchaseResult UpgradeTalent(TalentType talent) {
  Game* game = Game::Instance();
  if (game == nullptr || !game->IsStarted() || game->ResourceSystem == nullptr) {
    Log::Engine().error("UpgradeTalent: no running game");
    return PurchaseResult::Refused(PurchaseRefusal::Unavailable);
  }
  return UpgradeTalent(
      Purchase{game->GetWorld(), *game->ResourceSystem, game->SceneData.Gui, game->SceneData.Sound},
      game->SingletonEntity, talent);
}

}  // namespace bulwark::GameService
