// Components that belong to no single feature: markers, requests and events
// shared by the whole game.
#pragma once

#include <string>
#include <vector>

#include "frame/game_active_mode.h"
#include "platform/ecs/world.h"

namespace bulwark {

// Marks the one entity that carries the game-wide saved state.
struct IsSingleton {};

// The entity is written to the save document. Collection is a grouping label
// set by the creating feature ("Towers", "Buildings", "tutorial"); nothing
// reads it and it is not saved.
struct Serializable {
  std::string Collection;
};

// Asks for the save document to be written at the end of the step.
struct NeedSave {};

// The entity is destroyed at the end of this step, after its views are released.
struct IsDestroyEntityRequest {};

// A unit carrying it dies in this step whatever its health, without its death animation.
struct InstantDeath {};

// The entity belongs to the current battle only.
struct BattleOnly {};

// A finished tutorial step; a wave that has ended.
struct IsCompleted {};

// The tutorial step that is running now.
struct IsOpen {};

// Several events of one type for one entity within a step.
template <class T>
struct ContainerComponents {
  std::vector<T> _list;
};

struct CollisionEnterEvent {
  Entity Other;
};

struct BecameInvisibleEvent {};

// Raised on a fresh entity by a mode change; a one-frame event of the idle group.
struct GameModeChangedEvent {
  GameActiveMode PreviousMode = GameActiveMode::Battle;
  GameActiveMode NewMode = GameActiveMode::Battle;
};

}  // namespace bulwark
