// Shortening the heroes' ability cooldowns.
#include "abilities/cooldown_ability_system.h"

#include <algorithm>

#include "abilities/ability_components.h"
#include "battle/spell_command.h"
#include "frame/timers.h"

namespace bulwark {

CooldownAbilitySystem::CooldownAbilitySystem(World& world)
    : _world(world),
      _cooldown(world.GetFilter(Include<CooldownAbility, ApplyAbility>{})),
      _heroCooldowns(world.GetFilter(Include<AbilityCooldownTimer>{})) {}

void CooldownAbilitySystem::Run() {
  for (Entity cast : _cooldown) {
    const CooldownAbility& ability = _world.Get<CooldownAbility>(cast);
    // A negative time would hold the other heroes back instead of helping them.
    const float seconds = ability.AbilityBalance != nullptr
                              ? std::max(0.0f, ability.AbilityBalance->GetTime(ability.Level))
                              : 0.0f;
    for (Entity hero : _heroCooldowns) {
      if (_world.Has<CooldownAbility>(hero)) continue;
      _world.Get<AbilityCooldownTimer>(hero).Timer.SpeedUp(seconds);
    }
    _world.Destroy(cast);
  }
}

}  // namespace bulwark
