// The talents window's learn button as a town purchase. Like the other purchases it comes twice:
// with its dependencies given, and reaching the running game.
#pragma once

#include "frame/talents.h"
#include "town/game_service.h"

namespace bulwark::GameService {

// One talent point for one level of the talent (see bulwark::UpgradeTalent): the "not enough
// points" message and a refusal without a point.
PurchaseResult UpgradeTalent(const Purchase& purchase, Entity singleton, TalentType talent);

// The same on the running game; without one it refuses.
PurchaseResult UpgradeTalent(TalentType talent);

}  // namespace bulwark::GameService
