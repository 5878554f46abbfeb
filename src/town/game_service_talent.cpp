// Learning a talent through the town service.
#include "town/game_service_talent.h"

#include "buffs/talent_upgrade.h"

namespace bulwark::GameService {

PurchaseResult UpgradeTalent(const Purchase& purchase, Entity singleton, TalentType talent) {
  return ::bulwark::UpgradeTalent(talent, purchase.GameWorld, singleton, purchase.Resources,
                                  purchase.Gui, purchase.Sound);
}

}  // namespace bulwark::GameService
