// Bursts of the fallen and the marks' time.
#include "battle/battle_effects_system.h"

#include "battle/battle_components.h"
#include "battle/battle_effects.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace bulwark {

BattleEffectsSystem::BattleEffectsSystem(World& world, BattleEffects& effects, const Time& time)
    : _world(world),
      _effects(effects),
      _time(time),
      // Every death comes with the blow that dealt it; a body hit again is already falling.
      _fallen(world.GetFilter(Include<MakeDamageRequest, PrefabViewComponent, HealthBaseComponent>{},
                              Exclude<HealthCurrentComponent, IsDeadAnimation,
                                      IsDestroyEntityRequest, BattleWall>{})) {}

void BattleEffectsSystem::Run() {
  // Last step's marks move on first, so a new burst shows as it starts.
  _effects.Advance(_time.DeltaTime);
  for (Entity e : _fallen) {
    const PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    const SceneObject* object = view != nullptr ? view->Object() : nullptr;
    if (object == nullptr || !object->ActiveInHierarchy()) continue;
    _effects.ShowDeath(*object);
  }
}

}  // namespace bulwark
