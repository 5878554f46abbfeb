// The death clip and the hand-over of the body.
#include "battle/character_death.h"

#include "battle/battle_components.h"

namespace bulwark {

void CharacterDeath::Start() {
  _isDying = true;
  _parameters.SetBool(CharacterParameter::IsDying, true);
}

bool CharacterDeath::Finish(Entity entity) {
  // A view handed to another unit meanwhile has nothing to finish.
  if (!_isDying) return false;
  _parameters.SetBool(CharacterParameter::IsDying, false);
  if (!entity.IsAlive()) return false;
  World& world = *entity.Owner;
  world.Del<IsDeadAnimation>(entity);
  world.Get<DisappearBody>(entity);
  return true;
}

}  // namespace bulwark
