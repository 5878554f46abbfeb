// Calling squads of player units onto the field.
#include "abilities/summon_ability_system.h"

#include <algorithm>
#include <limits>

#include "battle/battle_axis.h"
#include "battle/battle_start_system.h"
#include "battle/spell_command.h"
#include "battle/unit_blueprint.h"
#include "buffs/battle_buff_system.h"
#include "frame/components.h"
#include "frame/prefab_view.h"
#include "platform/scene/transform.h"

namespace bulwark {

// Turns each cast summon entity into a row of timed unit spawns. Run takes the record off the cast
// entity, kills the enemies to be replaced if the balance asks for it, and schedules one timer per
// unit. Each timer calls Spawn, which works out place, damage, health and life drain and puts them
// on a new request entity. The replaced enemies' positions are gathered in Run and shared with the
// timers, since those enemies may be gone when the units arrive.
SummonAbilitySystem::SummonAbilitySystem(World& world, const SceneData& scene,
                                         BattleBuffSystem& buffs,
                                         EnemyHumanoidQuery closestEnemyHumanoids,
                                         Scheduler& scheduler)
    : _world(world),
      _scene(scene),
      _buffs(buffs),
      _closestEnemyHumanoids(std::move(closestEnemyHumanoids)),
      _scheduler(scheduler),
      _summon(world.GetFilter(Include<SummonAbility, ApplyAbility>{})) {}

SummonAbilitySystem::~SummonAbilitySystem() {
  _pending.Dispose();
}

void SummonAbilitySystem::Run() {
  for (Entity cast : _summon) {
    // A copy, because the entity holding the record is destroyed next and the timers need the
    // record later.
    const SummonAbility ability = _world.Get<SummonAbility>(cast);
    // The spent entity would keep only a record nobody reads again.
    _world.Destroy(cast);
    const SummonAbilityBalance* balance = ability.AbilityBalance;
    if (balance == nullptr || balance->Blueprint == nullptr) continue;

    auto positions = std::make_shared<std::vector<glm::vec3>>();
    if (balance->ReplaceEnemy && _closestEnemyHumanoids) {
      for (Entity enemy : _closestEnemyHumanoids(balance->Count)) {
        const HealthCurrentComponent* health = _world.TryGet<HealthCurrentComponent>(enemy);
        // An enemy without health is neither killed nor replaced.
        if (health == nullptr) continue;
        MakeDamageRequest& request = _world.Get<MakeDamageRequest>(enemy);
        request.Damage = health->Value;
        request.Source = balance->Blueprint->GetName();
        _world.Get<InstantDeath>(enemy);
        // An enemy without a view object still dies but leaves no position, so the list can be
        // shorter than the number killed.
        if (const auto* view = _world.TryGet<PrefabViewComponent>(enemy);
            view != nullptr && view->ViewObject != nullptr &&
            view->ViewObject->Object() != nullptr) {
          positions->push_back(view->ViewObject->Object()->WorldPosition());
        }
      }
    }

    for (int32_t index = 0; index < balance->Count; ++index) {
      Disposable timer = _scheduler.After(
          SpawnTimeOffset * static_cast<float>(index),
          [this, ability, index, positions] { Spawn(ability, index, *positions); });
      // The callback captures this, so it must not outlive the system; disposing _pending in the
      // destructor sees to that.
      _pending.Add(timer);
      BattleStartSystem::BattleDisposable.Add(timer);
    }
  }
}

void SummonAbilitySystem::Spawn(const SummonAbility& ability, int32_t index,
                                const std::vector<glm::vec3>& replacedPositions) {
  // Run schedules a spawn only after checking the balance and its blueprint for null.
  const SummonAbilityBalance& balance = *ability.AbilityBalance;
  const int32_t level = ability.Level;
  const float baseHp = balance.GetHp(level);
  // This writes to the blueprint all units of this kind share, and it is the level's health
  // without buffs; the buffed value travels in the request below.
  balance.Blueprint->SetMaxHp(baseHp);

  glm::vec3 position(0.0f);
  // Units beyond the gathered positions fall back to the line and keep their own index there: with
  // Count 5 and 3 positions, units 3 and 4 take the line's last two places.
  if (balance.ReplaceEnemy && static_cast<size_t>(index) < replacedPositions.size()) {
    position = replacedPositions[static_cast<size_t>(index)];
  } else if (_scene.PlayerUnitSpawnCollider != nullptr) {
    position = GetPointInsideCollider(*_scene.PlayerUnitSpawnCollider, index, balance.Count);
  }

  const Entity request = _world.NewEntity();
  _world.Get<UnitSpawnEvent>(request) =
      UnitSpawnEvent{balance.Blueprint, position, LookRotation(AwayFromWall), 1.0f};
  // The summoned units' own talents come on top of the spell's share: their damage buff as a
  // multiplier of the share, and their defence buff with the castle's health buff, the
  // percentages of the two adding up as buffs of one kind do.
  const float share = ability.HeroAttackStats.Damage * balance.GetDamagePercent(level) / 100.0f;
  // A share of 100 with an absolute buff of 10 and a multiplier of 1.2 gives 132.
  _world.Get<ReplaceDamageStats>(request).Damage =
      (share + _buffs.GetBuffAbsoluteValue(BuffType::AttackDamage, BuffTarget::Summon)) *
      _buffs.GetBuffPercent(BuffType::AttackDamage, BuffTarget::Summon);
  const float hpPercent = _buffs.GetBuffPercent(BuffType::Health, BuffTarget::Global) +
                          _buffs.GetBuffPercent(BuffType::Health, BuffTarget::Summon) - 1.0f;
  // Both multipliers include the base 1, so one is taken off: 1.2 and 1.1 make 1.3. With base
  // health 100 and absolute buffs of 20 and 10, the unit gets 169.
  const float hp =
      hpPercent * (_buffs.GetBuffAbsoluteValue(BuffType::Health, BuffTarget::Global) +
                   _buffs.GetBuffAbsoluteValue(BuffType::Health, BuffTarget::Summon) + baseHp);
  _world.Get<ReplaceHealthStats>(request).Hp = hp;
  // One point more than the health, so the drain ends the unit just before the duration is up.
  _world.Get<DamageOverTime>(request) =
      DamageOverTime{(hp + 1.0f) / balance.Duration, balance.Duration, {}};
}

glm::vec3 SummonAbilitySystem::GetPointInsideCollider(const SceneObject& box, int32_t index,
                                                      int32_t maxCount) {
  if (!box.Collider || box.Collider->Type != Collider::Shape::Box) return box.WorldPosition();
  const glm::vec3 half = box.Collider->Size * 0.5f;
  glm::vec3 min(std::numeric_limits<float>::max());
  glm::vec3 max(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of corner pick the sign on x, y and z: corner 5 is +x, -y, +z.
    const glm::vec3 offset((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                           (corner & 4) ? half.z : -half.z);
    // Corners are transformed one by one so that a rotated or scaled box still gives correct world
    // bounds.
    const glm::vec3 point = box.TransformPoint(box.Collider->Center + offset);
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  const glm::vec3 centre = (min + max) * 0.5f;
  // A single unit has no line to stand on (the spacing would divide by zero): the middle.
  if (maxCount <= 1) return centre;
  // Both ends are used, hence one gap fewer than units: z from 2 to 10 with 5 units gives 2, 4, 6,
  // 8 and 10.
  const float spacing = (max.z - min.z) / static_cast<float>(maxCount - 1);
  return glm::vec3(centre.x, centre.y, min.z + spacing * static_cast<float>(index));
}

}  // namespace bulwark
