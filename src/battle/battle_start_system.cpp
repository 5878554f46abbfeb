// Preparing the towers for a battle.
#include "battle/battle_start_system.h"

#include "frame/blueprint.h"
#include "frame/singleton_components.h"
#include "frame/timers.h"
#include "platform/log/log.h"
#include "town/background_turret_upgrade_system.h"
#include "town/tower_settings_system.h"

namespace bulwark {

namespace {

// Each battle a tower's range and cooldown land somewhere within ten percent of its balance.
constexpr float kMinSpread = 0.9f;
// A balance range of 10 therefore becomes a value between 9 and 11.
constexpr float kMaxSpread = 1.1f;

}  // namespace

// Four of the collaborators are optional: without background turrets their level counts as 1,
// without a sound controller or a report function those steps are skipped, and without a spell
// command factory no tower gets a command.
BattleStartSystem::BattleStartSystem(World& world, TowerSettingsSystem& towerSettings,
                                     const GameConfiguration& configuration,
                                     BackgroundTurretUpgradeSystem* backgroundTurrets,
                                     Random& random, ISoundController* sound,
                                     std::function<void(int32_t wave)> reportWaveStart,
                                     ISpellCommandFactory* spellCommands)
    : _world(world),
      _towerSettings(towerSettings),
      _configuration(configuration),
      _backgroundTurrets(backgroundTurrets),
      _random(random),
      _sound(sound),
      _reportWaveStart(std::move(reportWaveStart)),
      _spellCommands(spellCommands),
      _towers(world.GetFilter(Include<BlueprintRefComponent<TowerBlueprint>>{})),
      _abilityCooldowns(world.GetFilter(Include<AbilityCooldownTimer>{})),
      _singletons(world.GetFilter(Include<IsSingleton>{})) {}

// Rebuilds each tower's battle values from its blueprint and the character's progress. This runs
// once per battle, so the random spread is rolled anew each time, and the start is announced only
// after the towers are ready.
void BattleStartSystem::Init() {
  for (Entity tower : _towers) {
    const TowerBlueprint* blueprint =
        _world.Get<BlueprintRefComponent<TowerBlueprint>>(tower).Blueprint;
    const HeroBalance* balance = blueprint != nullptr ? blueprint->Balance() : nullptr;
    // Only this tower is passed over, and the rest are still prepared.
    if (balance == nullptr) {
      Log::Engine().error("A tower without a balance cannot fight");
      continue;
    }
    // Progress may be null and is handed on as such. The shared pointer keeps it alive while the
    // raw pointer is used below.
    const std::shared_ptr<CharacterProgress> progress = GetCharacterProgress(blueprint->GetId());
    const BattleAttackStats stats = blueprint->GetTowerType() == TowerType::BackgroundTurret
                                        ? CreateTurretsStats(*balance, progress.get())
                                        : CreateHeroStats(*balance, progress.get());
    // The rolled cooldown has to reach both components, so both are written from the same stats
    // and cannot disagree.
    _world.Get<BattleAttackStats>(tower) = stats;
    _world.Get<AttackCooldown>(tower) = AttackCooldown{stats.AttackCooldown, 1.0f};
    CreateSpellCommand(tower, balance->GetAbility(progress.get()));
    for (const auto& buff : balance->GetBuff(progress.get()))
      CreateBuff(tower, buff.get());
  }
  // Every ability starts the battle ready.
  for (Entity entity : _abilityCooldowns)
    _world.Del<AbilityCooldownTimer>(entity);
  // Cleared here and again in Destroy, so nothing put into the group reaches the next battle.
  BattleDisposable.Clear();
  if (_sound != nullptr) _sound->Play(Sound::BattleStart);
  if (_reportWaveStart) _reportWaveStart(CurrentWaveNumber());
}

void BattleStartSystem::Destroy() {
  BattleDisposable.Clear();
}

std::shared_ptr<CharacterProgress> BattleStartSystem::GetCharacterProgress(const std::string& id) {
  return _towerSettings.GetCharacterProgress(id);
}

// Range and cooldown get separate rolls, so a tower can be long-ranged and slow at once: a
// cooldown of 2 seconds with a factor of 1.1 becomes 2.2. Damage and shots are taken without
// spread. The order of the two rolls matters for a repeatable random sequence.
BattleAttackStats BattleStartSystem::CreateHeroStats(const HeroBalance& balance,
                                                     const CharacterProgress* progress) {
  const float rangeFactor = _random.Range(kMinSpread, kMaxSpread);
  const float cooldownFactor = _random.Range(kMinSpread, kMaxSpread);
  BattleAttackStats stats;
  stats.Range = balance.GetRange() * rangeFactor;
  stats.AttackCooldown = balance.GetAttackCooldown(progress) * cooldownFactor;
  stats.Damage = balance.GetDamage(progress);
  stats.ShotsPerPeriod = balance.ShotsPerPeriod();
  stats.Source = balance.GetName();
  return stats;
}

BattleAttackStats BattleStartSystem::CreateTurretsStats(const HeroBalance& balance,
                                                        const CharacterProgress* progress) {
  BattleAttackStats stats = CreateHeroStats(balance, progress);
  // Replaces the damage worked out from progress. A turret's damage is the balance's value without
  // progress plus an addition for the shared turret level, so 10 with an addition of 5 gives 15.
  // Range and cooldown keep the values from CreateHeroStats.
  stats.Damage = balance.GetDamage(nullptr) +
                 _configuration.BalanceContainer.BackgroundTurretBalance.GetAdditionalDamage(
                     BackgroundTurretLevel());
  return stats;
}

void BattleStartSystem::CreateSpellCommand(Entity entity, const std::string& abilityId) {
  // A command from an earlier battle (an earlier promotion stage, say) must not outlive it.
  _world.Del<SpellCommandComponent>(entity);
  // The old command is removed before this test, so it goes even when there is no factory to make
  // a new one.
  if (_spellCommands == nullptr) return;
  // Level 1 stands when the entity has no blueprint or its character has no progress yet.
  int32_t level = 1;
  if (const auto* ref = _world.TryGet<BlueprintRefComponent<TowerBlueprint>>(entity);
      ref != nullptr && ref->Blueprint != nullptr) {
    if (const auto progress = GetCharacterProgress(ref->Blueprint->GetId()))
      level = progress->Level;
  }
  _spellCommands->CreateSpellCommand(_world, entity, abilityId, level);
}

// Turns the buffs that act on a tower's own hits into components. The kind picks the case and the
// cast confirms the type, so a balance whose type does not match its kind adds nothing. Values are
// assigned and not summed: of two buffs of one kind, the later in the list wins.
void BattleStartSystem::CreateBuff(Entity entity, const BuffBaseBalance* buffBalance) {
  if (buffBalance == nullptr) return;
  switch (buffBalance->BuffType()) {
    case BuffType::CriticalChance:
      if (const auto* critical = dynamic_cast<const BuffCriticalDamageChance*>(buffBalance)) {
        _world.Get<CriticalChance>(entity).Chance = critical->CriticalChance;
      }
      break;
    case BuffType::SlowEffect:
      if (const auto* slow = dynamic_cast<const BuffSlowEffect*>(buffBalance)) {
        _world.Get<SlowHitEffect>(entity) = SlowHitEffect{slow->Duration, slow->PercentSlow};
      }
      break;
    case BuffType::AoeDamage:
      if (const auto* aoe = dynamic_cast<const BuffAoeDamage*>(buffBalance)) {
        _world.Get<RadiusDamage>(entity) =
            RadiusDamage{aoe->Radius, aoe->PercentDamage, aoe->MainTargetHit};
      }
      break;
    default:
      // The other kinds act through the buff system.
      break;
  }
}

int32_t BattleStartSystem::BackgroundTurretLevel() {
  return _backgroundTurrets != nullptr ? _backgroundTurrets->GetLevel() : 1;
}

int32_t BattleStartSystem::CurrentWaveNumber() {
  const Entity singleton = _singletons.First();
  // The filter asks only for IsSingleton, so the wave has to be tested for separately. Without one
  // the battle is reported as wave 1.
  if (singleton.IsNull() || !_world.Has<Wave>(singleton)) return 1;
  return _world.Get<Wave>(singleton).Value;
}

}  // namespace bulwark
