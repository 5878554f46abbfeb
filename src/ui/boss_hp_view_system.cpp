// Following the bosses' health on the HUD.
#include "ui/boss_hp_view_system.h"

#include "battle/battle_components.h"
#include "ui/battle_hud.h"
#include "ui/boss_hp_view.h"
#include "ui/wave_panel.h"

namespace bulwark {

// Feeds the HUD's boss bar from the world and lets it take the wave panel's place. While no boss
// entity exists, Run hides the bar on every step. Otherwise it hides the wave panel and passes the
// health on, and the bar shows itself on the first update.
BossHpViewSystem::BossHpViewSystem(World& world, BattleHud* hud)
    : _world(world),
      _hud(hud),
      _bosses(world.GetFilter(Include<IsBossComponent>{})),
      _livingBosses(world.GetFilter(
          Include<IsBossComponent, HealthBaseComponent, HealthCurrentComponent>{})) {}

void BossHpViewSystem::Init() {
  if (_hud != nullptr) _hud->BossBar().Hide();
}

void BossHpViewSystem::Run() {
  if (_hud == nullptr) return;
  if (_bosses.Empty()) {
    _hud->BossBar().Hide();
    return;
  }
  if (WavePanel* wave = _hud->Wave()) wave->Hide();
  // A boss that lacks a health component still hides the wave panel but leaves the bar untouched.
  for (Entity boss : _livingBosses) {
    _hud->BossBar().UpdateValues(static_cast<float>(_world.Get<HealthBaseComponent>(boss).Value),
                                 _world.Get<HealthCurrentComponent>(boss).Value);
  }
}

void BossHpViewSystem::Destroy() {
  if (_hud != nullptr) _hud->BossBar().Hide();
}

}  // namespace bulwark
