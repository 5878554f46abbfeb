// A character's death as its view plays it: the death clip starts, and when it ends (or its
// fallback runs out, DeathFallbackSeconds at most) the body is handed on to sink.
#pragma once

#include "battle/character_animator_parameters.h"
#include "platform/ecs/world.h"

namespace bulwark {

class CharacterDeath {
 public:
  explicit CharacterDeath(CharacterAnimatorParameters& parameters) : _parameters(parameters) {}
  CharacterDeath(const CharacterDeath&) = delete;
  CharacterDeath& operator=(const CharacterDeath&) = delete;

  // The death clip is playing (and stays so for a body that has sunk: a dead unit does not walk).
  bool IsDying() const { return _isDying; }
  // A new unit on the view is alive.
  void Reset() { _isDying = false; }

  // The death clip starts ("isDying" on); the caller times the fallback.
  void Start();
  // The end of the death clip or of its fallback: "isDying" off and, while `entity` lives, the
  // body starts sinking (IsDeadAnimation gives way to DisappearBody). True when the body was
  // handed on, so whichever of the clip and the fallback comes second has nothing left to do;
  // false when there was nothing to finish (no death playing, or the entity gone).
  bool Finish(Entity entity);

 private:
  CharacterAnimatorParameters& _parameters;
  bool _isDying = false;
};

}  // namespace bulwark
