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
  _inRange.Each<const BattleAttackStats, const BattleTarget>(
      [&](Entity entity, const BattleAttackStats& stats, const BattleTarget& target) {
        if (stats.Range < target.Distance) _world.Del<InAttackRange>(entity);
      });
  // Those just dropped are asked again here, so only the alternative fire keeps them in range.
  _outOfRange.Each<const BattleAttackStats, const BattleTarget>(
      [&](Entity entity, const BattleAttackStats& stats, const BattleTarget& target) {
        if (_world.Has<AlternativeFire>(entity) || stats.Range >= target.Distance) {
          _world.Get<InAttackRange>(entity);
        }
      });
}

}  // namespace bulwark
