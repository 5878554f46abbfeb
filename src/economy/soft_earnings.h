// The best battle earnings: the most Soft earned in one battle, which the shop's advert pays on.
#pragma once

#include "economy/resource_system.h"
#include "frame/game_active_mode.h"
#include "platform/ecs/world.h"

namespace bulwark {

// Runs on every mode change request, changed or not. Entering a battle starts its count from 0;
// coming back to the wall keeps the larger of the best value and the latest battle's earnings.
void UpdateSoftEarnings(World& world, Entity singleton, ResourceSystem& resources,
                        GameActiveMode newMode);

}  // namespace bulwark
