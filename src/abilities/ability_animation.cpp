// The caster's side of a spell when its view has no ability clip.
#include "abilities/ability_animation.h"

#include <utility>

#include "battle/character_animation_behaviour.h"
#include "frame/character_animation.h"

namespace bulwark {

void ScheduledAbilityAnimation::OnAbilityStart(Entity, std::function<void()> onAbilityFire, float) {
  // Without a clip nothing plays for the duration; the fire moment still comes after the step,
  // as a clip's event would, so what it requests is read by the next step.
  if (onAbilityFire) _scheduler.After(0.0f, std::move(onAbilityFire));
}

void ScheduledAbilityAnimation::StartRoutine(Entity, std::function<Wait()> routine) {
  _scheduler.StartRoutine(std::move(routine));
}

void ViewAbilityAnimation::OnAbilityStart(Entity hero, std::function<void()> onAbilityFire,
                                          float duration) {
  if (const auto* link = _world.TryGet<CharacterAnimationComponent>(hero)) {
    if (CharacterAnimationBehaviour* behaviour = CharacterAnimationBehaviour::Of(*link)) {
      behaviour->OnAbilityStart(std::move(onAbilityFire), duration);
      return;
    }
  }
  _fallback.OnAbilityStart(hero, std::move(onAbilityFire), duration);
}

void ViewAbilityAnimation::StartRoutine(Entity hero, std::function<Wait()> routine) {
  _fallback.StartRoutine(hero, std::move(routine));
}

}  // namespace bulwark
