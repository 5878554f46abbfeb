// Refilling mana during a battle.
#include "abilities/mana_recovery_system.h"

#include <cmath>
#include <limits>

#include "abilities/ability_components.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "frame/timers.h"
#include "platform/log/log.h"

namespace bulwark {

namespace {

// Fills mana once at battle start and then hands out single points on a timer. Init stores the
// pace in the mana entity's RecoveryComponent, which the filter behind Run asks for. A point given
// in Run puts a RecoveryTimer on its entity, which keeps it out of that filter until the timer is
// gone.
constexpr const char* kCategory = "Battle";
constexpr const char* kItemId = "Recovery";

}  // namespace

ManaRecoverySystem::ManaRecoverySystem(World& world, ResourceSystem& resources,
                                       BattleBuffSystem& buffs)
    : _world(world),
      _resources(resources),
      _buffs(buffs),
      _recovering(
          world.GetFilter(Include<Resource, RecoveryComponent>{}, Exclude<RecoveryTimer>{})) {}

void ManaRecoverySystem::Init() {
  const Entity mana = _resources.GetResourceEntity(ResourceIds::Mana);
  if (!_world.Has<Resource>(mana)) {
    Log::Engine().error("The battle has no Mana resource to refill");
    return;
  }
  Resource& resource = _world.Get<Resource>(mana);
  // An unlimited capacity (negative) is no amount to fill to.
  if (resource.Capacity >= 0) resource.Amount = resource.Capacity;
  _world.Get<ResourceChangedEvent>(mana);
  const float factor = _buffs.GetBuffPercent(BuffType::EnergyRegeneration, BuffTarget::Global);
  _world.Get<RecoveryComponent>(mana).RecoveryDuration =
      factor > 0.0f ? 1.0f / factor : std::numeric_limits<float>::infinity();
}

void ManaRecoverySystem::Run() {
  for (Entity entity : _recovering) {
    const float duration = _world.Get<RecoveryComponent>(entity).RecoveryDuration;
    // Infinity is how Init marks a stopped recovery. Without this test the entity would still get
    // one point before its endless wait.
    if (!std::isfinite(duration)) continue;
    const Resource resource = _world.Get<Resource>(entity);
    // An unlimited capacity stops here too, being negative: at -1, an amount of 0 already counts
    // as full.
    if (resource.Amount >= resource.Capacity) continue;
    _resources.AddResource(resource.Id, 1, kCategory, kItemId);
    _world.Get<RecoveryTimer>(entity) = MakeTimer<RecoveryTimer>(duration);
  }
}

}  // namespace bulwark
