// Casting a tapped hero's spell.
#include "battle/battle_hero_click_system.h"

#include "battle/battle_components.h"
#include "battle/spell_command.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

// A click is either turned down with a short notice or becomes a cast, a mana payment and a
// cooldown timer, in that order. The timer on the hero is what blocks later clicks. Cooldown is
// tested before mana, so a hero failing both shows only the cooldown notice.
BattleHeroClickSystem::BattleHeroClickSystem(World& world, ResourceSystem& resources,
                                             BattleBuffSystem& buffs, IGui* gui)
    : _world(world),
      _resources(resources),
      _buffs(buffs),
      _gui(gui),
      _heroClick(world.GetFilter(Include<SpellCommandComponent, HeroClickEvent>{})) {}

void BattleHeroClickSystem::Run() {
  for (Entity hero : _heroClick) {
    if (_world.Has<AbilityCooldownTimer>(hero)) {
      ShowMessage("on_cooldown");
      continue;
    }
    // A copy: casting may add components to the hero.
    const SpellCommandComponent command = _world.Get<SpellCommandComponent>(hero);
    // A command without a spell is a hero without one.
    if (command.Spell == nullptr) continue;
    if (!_resources.HasResource(ResourceIds::Mana, command.ManaCost)) {
      ShowMessage("not_enough_energy");
      continue;
    }
    command.Spell->CastSpell(_world);
    _resources.RemoveResource(ResourceIds::Mana, command.ManaCost, "Ability",
                              command.Spell->GetId());
    // The cast may have removed the hero itself, and a timer must not be put on a dead entity. The
    // mana is spent either way.
    if (!_world.IsAlive(hero)) continue;
    // The buff is read after the cast, so it is the value at this moment that shapes the cooldown.
    const float factor = _buffs.GetBuffPercent(BuffType::AbilityCooldown, BuffTarget::Heroes);
    _world.Replace(
        hero, MakeTimer<AbilityCooldownTimer>(GetAbilityCooldownSeconds(command.Cooldown, factor)));
  }
}

void BattleHeroClickSystem::ShowMessage(const char* key) {
  // Without a gui the click is still refused, just silently.
  if (_gui != nullptr) _gui->ShowTextOnlyMessage(Text{key, {}}, MessageSeconds);
}

}  // namespace bulwark
