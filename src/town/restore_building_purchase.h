// Buying a building's next change in "Hard": the restoration of a ruin, or one level more.
#pragma once

#include <cstdint>

#include "economy/purchase_result.h"
#include "economy/resource_system.h"
#include "platform/ecs/world.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

// The price of the next change: one cost step for a ruin, level + 1 steps otherwise; 0 for an
// entity that is not a building or a building without a balance.
int64_t GetBuildingUpgradeCost(const World& world, Entity building);

// A bought change that the meta group has not carried out yet.
bool IsBuildingUpgradePending(const World& world, Entity building);

// Spends the price ("Upgrade", the building's Id), posts the request and asks for a save. Missing
// "Hard" shows the not-enough-coins message. Refused, with nothing spent, for an entity that is
// not a building, for a building without a balance, and while a bought change is pending: one
// request makes one change, so a second purchase would be paid for and lost.
PurchaseResult PurchaseBuildingUpgrade(World& world, Entity building, ResourceSystem& resources,
                                       IGui* gui);

}  // namespace bulwark
