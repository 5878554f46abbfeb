// Adding and removing InAttackRange as targets come and go.
#include "battle/in_attack_range_system.h"

#include "battle/battle_components.h"

namespace bulwark {

InAttackRangeSystem::InAttackRangeSystem(World& world)
    : _world(world),
      _inRange(world.GetFilter(Include<BattleTarget, BattleAttackStats, InAttackRange>{})),
      _outOfRange(
          world.GetFilter(Include<BattleTarget, BattleAttackStats>{}, Exclude<InAttackRange>{})) {}

void InAttackRangeSystem::Run() {
  if (_inRange.Empty() && _outOfRange.Empty()) return;
  // Both filters hold both components: their pools are looked up once, not per fighter.
  ComponentPool<BattleAttackStats>& stats = _world.Pool<BattleAttackStats>();
  ComponentPool<BattleTarget>& targets = _world.Pool<BattleTarget>();
  for (Entity entity : _inRange) {
    if (stats.At(entity.Index).Range < targets.At(entity.Index).Distance) {
      _world.Del<InAttackRange>(entity);
    }
  }
  // Those just dropped are asked again here, so only the alternative fire keeps them in range.
  for (Entity entity : _outOfRange) {
    if (_world.Has<AlternativeFire>(entity) ||
        stats.At(entity.Index).Range >= targets.At(entity.Index).Distance) {
      _world.Get<InAttackRange>(entity);
    }
  }
}

}  // namespace bulwark
