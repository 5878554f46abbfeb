// The request that restores a ruined building or raises its level.
#pragma once

namespace bulwark {

// On a building entity; carried out by the meta group's next run.
struct RestoreBuildingUpgrade {};

}  // namespace bulwark
