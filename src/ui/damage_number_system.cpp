// Handing out the damage numbers of a step's hits.
#include "ui/damage_number_system.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_components.h"
#include "frame/prefab_view.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "ui/battle_hud.h"

namespace bulwark {

DamageNumberSystem::DamageNumberSystem(World& world, BattleHud* hud, const Time& time)
    : _world(world),
      _hud(hud),
      _time(time),
      // A body already falling (hit by a late bullet) and a unit taken over by a summon show
      // nothing; the wall has its own bar.
      _hit(world.GetFilter(Include<MakeDamageRequest, PrefabViewComponent, HealthBaseComponent>{},
                           Exclude<IsDeadAnimation, InstantDeath, IsDestroyEntityRequest,
                                   BattleWall>{})) {}

int64_t DamageNumberSystem::ShownAmount(float damage, float drained) {
  const float blow = damage - std::max(0.0f, drained);
  // Less than a hundredth is what is left of the drain after rounding, not a blow.
  if (!(blow > 0.01f)) return 0;
  // A broken balance's absurd blow still reads as a number (and fits one).
  constexpr int64_t kLargest = 1'000'000'000'000'000;
  if (!(blow < static_cast<float>(kLargest))) return kLargest;
  return std::max<int64_t>(1, std::llround(blow));
}

void DamageNumberSystem::Run() {
  if (_hud == nullptr) return;
  for (Entity e : _hit) {
    const MakeDamageRequest& request = _world.Get<MakeDamageRequest>(e);
    float drained = 0.0f;
    if (const auto* drain = _world.TryGet<DamageOverTime>(e))
      drained = drain->DamagePerSecond * _time.DeltaTime;
    const int64_t amount = ShownAmount(request.Damage, drained);
    if (amount <= 0) continue;
    PrefabView* view = _world.Get<PrefabViewComponent>(e).ViewObject;
    SceneObject* object = view != nullptr ? view->Object() : nullptr;
    if (object == nullptr || !object->ActiveInHierarchy()) continue;
    DamageLook look = DamageLook::Hit;
    if (_world.Has<PlayerTag>(e)) {
      look = DamageLook::PlayerHurt;
    } else if (request.Critical) {
      look = DamageLook::Critical;
    }
    _hud->ShowDamage(object, amount, look);
  }
}

}  // namespace bulwark
