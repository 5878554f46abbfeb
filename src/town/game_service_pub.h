// The pub operations of the town service, for the pub window and the tutorial.
#pragma once

#include <cstdint>

#include "town/game_service.h"

namespace bulwark {

class PubMetaSystem;

namespace GameService {

int32_t GetPubLevel(const PubMetaSystem& pub);
// The building price while the pub is a site, else the price of its next level.
int64_t GetPubSoftUpgradeCost(const PubMetaSystem& pub);
// The "Bolts" price of the current level; the site counts as level 1.
int64_t GetPubBoltsUpgradeCost(const PubMetaSystem& pub);
// "Soft" paid per period at the current level.
int64_t GetPubIncome(const PubMetaSystem& pub);
float GetPubPeriod(const PubMetaSystem& pub);
// A bought build or upgrade that the next step has not carried out yet.
bool IsPubUpgradePending(World& world);
// Checks "Soft" first, then "Bolts" (the "pub_window_no_bolts" message for 3 s); spends both
// ("Pub", "Level_" + the pub level + 1), posts the request, asks for a save and plays the sound.
// While a bought change waits for the next step no second one is sold (the step makes one change
// of all requests it finds, so it would be paid for and lost): pending, nothing spent. The price
// a result carries is the "Soft" one.
PurchaseResult UpgradePub(const Purchase& purchase, const PubMetaSystem& pub);

}  // namespace GameService
}  // namespace bulwark
