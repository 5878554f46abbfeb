// Handing out the spell buttons and keeping their cooldown and mana states.
#include "ui/ability_cooldown_view_system.h"

#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/timers.h"
#include "ui/battle_hud.h"
#include "ui/spell_battle_slot.h"

namespace bulwark {

// Ties heroes that have a spell to buttons from the HUD and keeps those buttons up to date. Init
// takes a slot for each such hero and stores it in AbilityButtonViewComponent, which moves the
// hero from the first filter to the second, the one Run walks. Run then pushes the cooldown
// progress and the mana check into the slot. Destroy removes the components before the HUD takes
// its buttons back, so none is left pointing at a recycled slot.
AbilityCooldownViewSystem::AbilityCooldownViewSystem(World& world, ResourceSystem& resources,
                                                     BattleHud* hud)
    : _world(world),
      _resources(resources),
      _hud(hud),
      _withoutButton(world.GetFilter(Include<SpellCommandComponent, PrefabViewComponent>{},
                                     Exclude<AbilityButtonViewComponent>{})),
      _withButton(world.GetFilter(Include<AbilityButtonViewComponent, SpellCommandComponent>{})) {}

void AbilityCooldownViewSystem::Init() {
  if (_hud == nullptr) return;
  for (Entity hero : _withoutButton) {
    const SpellCommandComponent& command = _world.Get<SpellCommandComponent>(hero);
    // A hero without a spell gets no button.
    if (command.Spell == nullptr) continue;
    SpellBattleSlot* slot = _hud->TakeSpellSlot();
    // The hero then keeps no button component, so Run does not visit it.
    if (slot == nullptr) continue;
    slot->Initialize(_world, hero, command);
    _world.Get<AbilityButtonViewComponent>(hero).View = slot;
  }
}

void AbilityCooldownViewSystem::Run() {
  for (Entity hero : _withButton) {
    SpellBattleSlot* slot = _world.Get<AbilityButtonViewComponent>(hero).View;
    if (slot == nullptr) continue;
    const SpellCommandComponent& command = _world.Get<SpellCommandComponent>(hero);
    const bool hasMana = _resources.HasResource(ResourceIds::Mana, command.ManaCost);
    if (const auto* timer = _world.TryGet<AbilityCooldownTimer>(hero)) {
      const float duration = timer->Timer.Duration();
      // The slot takes time elapsed and total: a 10 second cooldown with 4 left goes in as 6 of
      // 10.
      slot->UpdateTimer(duration - timer->Timer.RemainSec(), duration, hasMana);
    } else {
      // No timer means the spell is ready, and 1 of 1 reads as a cooldown that has fully elapsed.
      slot->UpdateTimer(1.0f, 1.0f, hasMana);
    }
  }
}

void AbilityCooldownViewSystem::Destroy() {
  _world.DelAll<AbilityButtonViewComponent>();
  if (_hud != nullptr) _hud->ClearSpellSlots();
}

}  // namespace bulwark
