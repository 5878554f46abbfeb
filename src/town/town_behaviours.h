// The town's scene behaviours as scene and view files name them.
#pragma once

#include "frame/behaviour_registry.h"

namespace bulwark {

// "TowerSlot": SlotId (unique in the file), TowerType (Hero, Turret, BackgroundTurret),
//   UnlockLevel (at least 1, default 1), TowerBlueprint (a tower blueprint id, optional),
//   SelectColor, DefaultColor, EmptyColor (optional colours).
// "PubBuilding": BuildStage (a descendant's name), Levels (descendants' names, at least one).
// "RestoreBuildingView": Id (unique in the file), BuildStage, Levels as for the pub, and
//   optional Level (at least 0), MaxLevel (at least 1) and RequiredWave (at least 1).
// "RestoreBubbleGui": no fields; the price bubble over a ruin, a view template.
void RegisterTownBehaviours(BehaviourRegistry& registry);

}  // namespace bulwark
