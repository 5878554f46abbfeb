// Keeping the guns' reload loops in step with the fight.
#include "battle/gun_reload_sounds.h"

#include "battle/battle_components.h"
#include "frame/components.h"
#include "frame/gun_audio_component.h"
#include "frame/weapon.h"

namespace bulwark {

GunReloadSounds::GunReloadSounds(World& world, const GameContext& context)
    : _world(world), _context(context), _armed(world.GetFilter(Include<WeaponViewComponent>{})) {}

bool GunReloadSounds::ShouldReload(Entity fighter) const {
  if (_context.ActiveMode() != GameActiveMode::Battle) return false;
  // The dead lose their part in the fight; the marked are about to go.
  if (!_world.Has<BattleActorTag>(fighter) || _world.Has<IsDeadAnimation>(fighter) ||
      _world.Has<IsDestroyEntityRequest>(fighter)) {
    return false;
  }
  return _world.Has<AttackCooldownTimer>(fighter) || _world.Has<InAttackRange>(fighter);
}

void GunReloadSounds::Update(bool paused) {
  for (Entity fighter : _armed) {
    const Weapon* weapon = _world.Get<WeaponViewComponent>(fighter).Weapon;
    if (weapon == nullptr || !weapon->IsAlive()) continue;
    GunAudioComponent* audio = weapon->Audio();
    // A hidden gun makes no sound (hiding it silenced it).
    if (audio == nullptr || !audio->IsEnabled()) continue;
    if (ShouldReload(fighter)) {
      audio->StartPlayReload();
    } else {
      audio->StopPlayReload();
    }
    if (paused && !audio->IsPaused()) {
      audio->Pause();
    } else if (!paused && audio->IsPaused()) {
      audio->UnPause();
    }
  }
}

}  // namespace bulwark
