// Castle health and mana by level, and the castle stage shown.
#include "town/castle_stats_meta_system.h"

#include <algorithm>

#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/castle_balance.h"
#include "frame/singleton_components.h"
#include "platform/scene/scene_object.h"

namespace bulwark {

// Derives the castle's health, mana and visible stage from the castle level on the singleton
// entity. Init does the whole calculation, and Run repeats it when a CastleStatsUpdateEvent is
// waiting, so whoever changes the level must post that event for the stats to follow. The level is
// read afresh each time and not kept here; the only result stored is the position of the shown
// stage.
CastleStatsMetaSystem::CastleStatsMetaSystem(World& world, ResourceSystem& resources,
                                             const CastleUpgradeBalance& balance,
                                             BattleBuffSystem& buffs,
                                             std::function<Entity()> singleton, int32_t stageCount)
    : _world(world),
      _resources(resources),
      _balance(balance),
      _buffs(buffs),
      _singleton(std::move(singleton)),
      _stageCount(stageCount),
      _requests(world.GetFilter(Include<CastleStatsUpdateEvent>{})) {}

CastleStatsMetaSystem::CastleStatsMetaSystem(World& world, ResourceSystem& resources,
                                             const CastleUpgradeBalance& balance,
                                             BattleBuffSystem& buffs,
                                             std::function<Entity()> singleton,
                                             std::weak_ptr<SceneObject> stages)
    : CastleStatsMetaSystem(world, resources, balance, buffs, std::move(singleton),
                            stages.expired() ? 0
                                             : static_cast<int32_t>(stages.lock()->ChildCount())) {
  // A delegating constructor cannot initialize members itself, so the container is stored here,
  // after its children were counted. An expired container gives a count of 0 and no shown stage.
  _stages = std::move(stages);
}

void CastleStatsMetaSystem::Init() {
  const int32_t level = CastleLevelNow();
  const float absolute = _buffs.GetBuffAbsoluteValue(BuffType::Health, BuffTarget::Global);
  const float multiplier = _buffs.GetBuffPercent(BuffType::Health, BuffTarget::Global);
  // The flat bonus is added before the multiplier, so it is scaled too: 100 health, 20 absolute
  // and a multiplier of 1.5 give (100 + 20) * 1.5 = 180.
  Refill(ResourceIds::Hp, RoundHalfToEven((_balance.GetHpForLevel(level) + absolute) * multiplier));
  Refill(ResourceIds::Mana, RoundHalfToEven(_balance.GetEnergyForLevel(level)));
  UpdateCastleView();
}

void CastleStatsMetaSystem::Run() {
  if (_requests.Empty()) return;
  Init();
  for (Entity request : _requests) {
    _world.Del<CastleStatsUpdateEvent>(request);
    UpdateCastleView();
  }
}

void CastleStatsMetaSystem::UpdateCastleView() {
  if (_stageCount <= 0) {
    _shownStage = -1;
    return;
  }
  // Levels start at 1 and positions at 0. With three stages, level 1 gives 0 and level 5 gives
  // min(4, 2) = 2. The choice is kept even when there is no container to show it in.
  _shownStage = std::clamp(CastleLevelNow() - 1, 0, _stageCount - 1);
  if (auto stages = _stages.lock(); stages != nullptr && !stages->IsDestroyed()) {
    for (size_t i = 0; i < stages->ChildCount(); ++i) {
      stages->Child(i)->SetActive(static_cast<int32_t>(i) == _shownStage);
    }
  }
}

int32_t CastleStatsMetaSystem::CastleLevelNow() {
  const Entity singleton = _singleton ? _singleton() : NullEntity;
  // Without a living singleton the castle counts as level 1, which selects the first stage.
  if (!_world.IsAlive(singleton)) return 1;
  return _world.Get<CastleLevel>(singleton).GetValue();
}

void CastleStatsMetaSystem::Refill(const char* id, int64_t value) {
  // A capacity below 0 means "unlimited"; a buff that drove the castle's health below zero must
  // not make the castle immortal.
  const int64_t capacity = std::max<int64_t>(value, 0);
  _resources.SetCapacity(id, capacity);
  Entity entity = _resources.GetResourceEntity(id);
  if (Resource* resource = _world.TryGet<Resource>(entity)) {
    // The amount is written directly to the component, so the change event has to be posted by
    // hand on the next line.
    resource->Amount = capacity;
    _world.Get<ResourceChangedEvent>(entity);
  }
}

}  // namespace bulwark
