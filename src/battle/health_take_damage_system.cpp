// Health loss, kills and their rewards.
#include "battle/health_take_damage_system.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_components.h"
#include "battle/battle_math.h"
#include "battle/character_animation_behaviour.h"
#include "battle/unit_blueprint.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/singleton_components.h"
#include "platform/log/log.h"
#include "ui/ports/gui_port.h"

namespace bulwark {

namespace {
// Turns each damage request on an entity with current health into either a lower health value or a
// death. Run works out the loss, books it under the request's source, then lowers the health or
// hands the entity to Die. Die takes the current health away, counts enemy kills and goes on to
// the rewards, whose gold depends on the wave number held by the singleton. The requests stay on
// their entities, so this system must not run twice over the same ones.
constexpr const char* kCategory = "Battle";
}  // namespace

HealthTakeDamageSystem::HealthTakeDamageSystem(World& world, ResourceSystem& resources,
                                               BattleBuffSystem& buffs, const GameContext& context,
                                               std::map<std::string, float>& damageBySource,
                                               IGui* gui, int32_t* kills)
    : _world(world),
      _resources(resources),
      _buffs(buffs),
      _context(context),
      _damageBySource(damageBySource),
      _gui(gui),
      _kills(kills),
      _requests(world.GetFilter(Include<MakeDamageRequest, HealthCurrentComponent>{})),
      _singletons(world.GetFilter(Include<IsSingleton, Wave>{})) {}

void HealthTakeDamageSystem::Run() {
  for (Entity e : _requests) {
    const MakeDamageRequest& request = _world.Get<MakeDamageRequest>(e);
    // Only a broken balance gives a damage that is not a number; it would leave a unit that can
    // never die, so it counts as no damage.
    const float damage = std::isnan(request.Damage) ? 0.0f : request.Damage;
    HealthCurrentComponent& current = _world.Get<HealthCurrentComponent>(e);
    const float health = current.Value;
    // Overkill is not credited: 30 damage on 12 health books 12 for the source, while the clamp
    // below leaves 0 rather than -18.
    const float dealt = std::min(damage, health);
    const float remaining = std::clamp(health - damage, 0.0f, MaxHealth);

    if (!request.Source.empty()) {
      _damageBySource[request.Source] += dealt;
    } else {
      Log::Debug().error("Source of damage has not assigned!");
    }

    // InstantDeath kills whatever health remains, yet the statistics keep the plain damage: a hit
    // of 5 on 100 health books 5.
    if (remaining <= 0.0f || _world.Has<InstantDeath>(e)) {
      Die(e);
      // Die has removed the component that `current` refers to, so nothing below may touch it for
      // this entity.
      continue;
    }
    current.Value = remaining;
    _world.Get<IsHealthChangeEvent>(e);
    if (_world.Has<TakeDamageAnimationEvent>(e)) {
      if (const auto* link = _world.TryGet<CharacterAnimationComponent>(e)) {
        if (auto* animation = CharacterAnimationBehaviour::Of(*link)) animation->TakeDamage();
      }
    }
  }
}

void HealthTakeDamageSystem::Die(Entity e) {
  const int32_t wave = CurrentWaveNumber();
  // The missing current health is what marks the entity as dead: EntityWithZeroHealthDieSystem
  // looks for base health without it. It also takes the entity out of this system's requests, so
  // the rewards are not paid again.
  _world.Del<HealthCurrentComponent>(e);
  if (_kills != nullptr && _world.Has<EnemyTag>(e)) ++*_kills;
  PayKillRewards(e, wave);
}

void HealthTakeDamageSystem::PayKillRewards(Entity e, int32_t wave) {
  const auto* ref = _world.TryGet<BlueprintRefComponent<UnitBlueprint>>(e);
  if (ref == nullptr || ref->Blueprint == nullptr) return;
  const UnitBlueprint& blueprint = *ref->Blueprint;
  const std::string waveNumber = std::to_string(wave);

  if (blueprint.Experience() > 0) {
    const float factor = _buffs.GetBuffPercent(BuffType::ExperienceIncome, BuffTarget::Global);
    // The buff multiplies and the fraction is dropped: 10 experience at a factor of 1.25 gives 12.
    const int32_t amount = TruncateToInt32(factor * static_cast<float>(blueprint.Experience()));
    _resources.AddResource(ResourceIds::Experience, amount, kCategory, "Wave_" + waveNumber);
  }
  if (blueprint.Reward() > 0) {
    const float factor = _buffs.GetBuffPercent(BuffType::GoldIncome, BuffTarget::Global);
    // The multiplier is asked for with the wave less one, so wave 1 passes 0.
    const float waveFactor = BalanceContainer::GetEnemyGoldMultiplierByWave(wave - 1);
    const int32_t amount =
        TruncateToInt32(factor * waveFactor * static_cast<float>(blueprint.Reward()));
    _resources.AddResource(ResourceIds::Soft, amount, kCategory, "wave_" + waveNumber);
    if (_gui != nullptr) {
      const auto* view = _world.TryGet<PrefabViewComponent>(e);
      if (view != nullptr && view->ViewObject != nullptr) {
        _gui->ShowIncomeLabel(view->ViewObject->Object(), ResourceIds::Soft, amount);
      }
    }
  }
  // A boss pays one bolt regardless of buffs and wave, and none in a replay. A boss without a
  // blueprint has already returned above.
  if (_world.Has<IsBossComponent>(e) && !_context.IsReplay) {
    _resources.AddResource(ResourceIds::Bolts, 1, kCategory, "wave_" + waveNumber);
  }
}

int32_t HealthTakeDamageSystem::CurrentWaveNumber() {
  const Entity singleton = _singletons.First();
  if (!_world.IsAlive(singleton)) return 1;
  return _world.Get<Wave>(singleton).Value;
}

}  // namespace bulwark
