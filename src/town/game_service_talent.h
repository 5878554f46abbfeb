// The talents window's learn button as a town purchase.
#pragma once

#include "frame/talents.h"
#include "town/game_service.h"

namespace bulwark::GameService {

// One talent point for one level of the talent (see bulwark::UpgradeTalent): the "not enough
// points" message and a refusal without a point.
PurchaseResult UpgradeTalent(const Purchase& purchase, Entity singleton, TalentType talent);

}  // namespace bulwark::GameService
