// Battle start: the towers' attack stats, traits and ready abilities.
#include "battle/battle_start_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle_test_support.h"
#include "frame/buff_balances.h"
#include "town/background_turret_upgrade_system.h"
#include "town/hero_balance.h"
#include "town/tower_settings_system.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;

// Runs the battle start on towers set up the way the town leaves them and reads the resulting
// components from the world. A test adds its towers first; Settings and Start then build their
// systems on first use, with the levels recorded so far. Start().Init() does the work: it writes
// attack stats and cooldowns, turns traits into components, clears ability timers, and announces
// the battle. The list of things to cancel is static, so it is shared by all start systems and
// carries over from test to test.
class BattleStartTest : public BattleTest {
 protected:
  std::shared_ptr<HeroBalance> Balance(const std::string& name, float damage, float attackTime,
                                       float range) {
    auto balance = std::make_shared<HeroBalance>();
    balance->_name = name;
    balance->_range = range;
    balance->_shotsPerPeriod = 2;
    // Only the first promotion is filled in, so damage, attack time and traits in these tests come
    // from there.
    balance->_heroPromotion_1.Damage = damage;
    balance->_heroPromotion_1.AttackTime = attackTime;
    balance->_heroPromotion_1.View = "view_" + name;
    return balance;
  }

  // A tower entity as the town leaves it, with its settings at `level`.
  Entity AddTower(const std::string& id, TowerType type, std::shared_ptr<HeroBalance> balance,
                  int32_t level) {
    auto blueprint =
        std::make_shared<TowerBlueprint>(id, type, std::move(balance), "view_" + id, "", id);
    // The raw pointer stays good because the dictionary shares ownership of the blueprint. It is
    // pushed together with the level, so both lists keep the same index for the same tower.
    _towerBlueprints.push_back(blueprint.get());
    EXPECT_TRUE(_blueprints.Add(blueprint));
    _levels.push_back(level);
    Entity tower = _world.NewEntity();
    _world.Get<BlueprintRefComponent<TowerBlueprint>>(tower).Blueprint = blueprint.get();
    _world.Get<PlayerTag>(tower);
    return tower;
  }

  // Towers must be added before the first call: levels are written only once, when the system is
  // built, and a tower added later would not get the level asked for.
  TowerSettingsSystem& Settings() {
    if (!_settings) {
      _settings = std::make_unique<TowerSettingsSystem>(_world, _blueprints);
      _settings->Init();
      for (size_t i = 0; i < _towerBlueprints.size(); ++i)
        _settings->GetCharacterProgress(_towerBlueprints[i]->GetId())->Level = _levels[i];
    }
    return *_settings;
  }

  BattleStartSystem& Start() {
    // A test that needs another setup can fill _start itself beforehand, and this then hands out
    // that one. The system built here has no background turret upgrades.
    if (!_start) {
      _start = std::make_unique<BattleStartSystem>(
          _world, Settings(), _configuration, nullptr, _random, &_sound,
          [this](int32_t wave) { _reportedWaves.push_back(wave); });
    }
    return *_start;
  }

  std::vector<const TowerBlueprint*> _towerBlueprints;
  std::vector<int32_t> _levels;
  // Members are destroyed from the bottom up, so the start system goes before the settings it was
  // built on.
  std::unique_ptr<TowerSettingsSystem> _settings;
  std::unique_ptr<BattleStartSystem> _start;
  std::vector<int32_t> _reportedWaves;
};

TEST_F(BattleStartTest, AHeroGetsItsLevelsDamageAndSpreadRangeAndCooldown) {
  const Entity hero =
      AddTower("assault_girl", TowerType::Hero, Balance("assaultgirl", 10, 0.8f, 50), 3);

  Start().Init();

  const BattleAttackStats& stats = _world.Get<BattleAttackStats>(hero);
  EXPECT_FLOAT_EQ(stats.Damage, 12.0f);  // 10 % of the base for each level above the first
  // Range and cooldown are each drawn within 10 % of the base: 50 gives 45 to 55, and 0.8 gives
  // 0.72 to 0.88.
  EXPECT_GE(stats.Range, 45.0f);
  EXPECT_LE(stats.Range, 55.0f);
  EXPECT_GE(stats.AttackCooldown, 0.72f);
  EXPECT_LE(stats.AttackCooldown, 0.88f);
  EXPECT_EQ(stats.ShotsPerPeriod, 2);
  // The source is the balance's name, not the tower's id, which is spelled with an underscore.
  EXPECT_EQ(stats.Source, "assaultgirl");
  const AttackCooldown& cooldown = _world.Get<AttackCooldown>(hero);
  // The timer must take the drawn cooldown, not the base 0.8, so the two are compared for
  // equality.
  EXPECT_FLOAT_EQ(cooldown.Cooldown, stats.AttackCooldown);
  EXPECT_FLOAT_EQ(cooldown.AttackSpeedMultiplier, 1.0f);
}

TEST_F(BattleStartTest, ABackgroundTurretsDamageGrowsWithTheUpgradeLevelNotTheHeroLevel) {
  _configuration.BalanceContainer.BackgroundTurretBalance.AdditionalDamage = {2.0f, 3.0f};
  // Without slots the upgrade level is the turret's progress level: 3, which adds 2 + 3 + 3
  // (the last entry repeats). Level 3 would also give a hero 20 % more base damage.
  const Entity turret =
      AddTower("ballista", TowerType::BackgroundTurret, Balance("ballista", 4, 1.5f, 70), 3);
  // This call builds _settings, which the next lines dereference; it has to come after AddTower so
  // that level 3 is written.
  Settings();
  BackgroundTurretUpgradeSystem backgroundTurrets(_world, *_settings, _towerBlueprints[0]);
  // Filling _start by hand makes Start() below return this system, with the turret upgrades and
  // without sound or wave report.
  _start = std::make_unique<BattleStartSystem>(_world, *_settings, _configuration,
                                               &backgroundTurrets, _random);

  Start().Init();

  // 4 + 2 + 3 + 3 = 12. By the hero rule, level 3 would give only 4 × 1.2 = 4.8.
  EXPECT_FLOAT_EQ(_world.Get<BattleAttackStats>(turret).Damage, 4.0f + 2.0f + 3.0f + 3.0f);
}

TEST_F(BattleStartTest, EachBattleDrawsNewFactorsWithinTenPercent) {
  const Entity hero = AddTower("cool_man", TowerType::Hero, Balance("coolman", 14, 1.4f, 45), 1);
  std::vector<float> ranges;
  std::vector<float> cooldowns;
  for (int battle = 0; battle < 40; ++battle) {
    // The same entity starts 40 battles in a row. Each draw must begin from the base values;
    // factors applied to the last battle's result would drift out of the bounds below.
    Start().Init();
    const BattleAttackStats& stats = _world.Get<BattleAttackStats>(hero);
    ranges.push_back(stats.Range);
    cooldowns.push_back(stats.AttackCooldown);
    EXPECT_GE(stats.Range, 45.0f * 0.9f);
    EXPECT_LE(stats.Range, 45.0f * 1.1f);
    EXPECT_GE(stats.AttackCooldown, 1.4f * 0.9f);
    EXPECT_LE(stats.AttackCooldown, 1.4f * 1.1f);
  }
  // The bounds alone would also pass with one fixed factor, so two battles in a row have to
  // differ.
  EXPECT_NE(ranges[0], ranges[1]);
  EXPECT_NE(cooldowns[0], cooldowns[1]);
  // The two factors are drawn apart.
  EXPECT_NE(ranges[0] / 45.0f, cooldowns[0] / 1.4f);
}

TEST_F(BattleStartTest, TraitsBecomeBattleComponentsAndMismatchedOnesAreSkipped) {
  auto balance = Balance("nailgungirl", 6, 0.6f, 40);
  auto critical = std::make_shared<BuffCriticalDamageChance>();
  critical->CriticalChance = 15.0f;
  auto slow = std::make_shared<BuffSlowEffect>();
  slow->PercentSlow = 30.0f;
  slow->Duration = 1.5f;
  auto aoe = std::make_shared<BuffAoeDamage>();
  aoe->Radius = 3.0f;
  aoe->PercentDamage = 50.0f;
  aoe->MainTargetHit = true;
  auto poison = std::make_shared<BuffPoisonHitBalance>();
  // The null at the end must be passed over. The poison trait has only to get through the start;
  // no component is expected for it here.
  balance->_heroPromotion_1.Buffs = {critical, slow, aoe, poison, nullptr};
  const Entity hero = AddTower("nailgun_girl", TowerType::Hero, balance, 1);

  Start().Init();

  // Percentages are carried over as they stand: 15 means 15 %, not 0.15.
  EXPECT_FLOAT_EQ(_world.Get<CriticalChance>(hero).Chance, 15.0f);
  EXPECT_FLOAT_EQ(_world.Get<SlowHitEffect>(hero).Duration, 1.5f);
  EXPECT_FLOAT_EQ(_world.Get<SlowHitEffect>(hero).SlowPercent, 30.0f);
  EXPECT_FLOAT_EQ(_world.Get<RadiusDamage>(hero).Radius, 3.0f);
  EXPECT_FLOAT_EQ(_world.Get<RadiusDamage>(hero).DamagePercent, 50.0f);
  EXPECT_TRUE(_world.Get<RadiusDamage>(hero).MainTargetHit);
}

// A record whose kind claims to be a critical chance but is not one.
struct Impostor : BuffBaseBalance {
  ::bulwark::BuffType BuffType() const override { return ::bulwark::BuffType::CriticalChance; }
};

TEST_F(BattleStartTest, ATraitWhoseRecordDoesNotMatchItsKindIsSkipped) {
  const Entity hero = AddTower("hero", TowerType::Hero, Balance("hero", 6, 1, 40), 1);
  Impostor impostor;
  // The kind alone must not decide the cast: this record says critical chance but has no such
  // field to read, so its real type has to be checked too.
  Start().CreateBuff(hero, &impostor);
  Start().CreateBuff(hero, nullptr);
  EXPECT_FALSE(_world.Has<CriticalChance>(hero));
}

TEST_F(BattleStartTest, EveryAbilityStartsReadyAndTheStartIsAnnounced) {
  const Entity hero = AddTower("hero", TowerType::Hero, Balance("hero", 6, 1, 40), 1);
  // A timer left with 30 seconds is removed, not set to zero; an ability is ready when the
  // component is absent.
  _world.Get<AbilityCooldownTimer>(hero) = MakeTimer<AbilityCooldownTimer>(30.0f);
  // The 7 is the wave that the start must report at the end of this test.
  AddSingleton(7);
  bool leftOver = false;
  // Because the list is static, an entry can be put in before any start system exists, as if left
  // by the last battle.
  BattleStartSystem::BattleDisposable.Add(Disposable([&] { leftOver = true; }));

  Start().Init();

  EXPECT_FALSE(_world.Has<AbilityCooldownTimer>(hero));
  EXPECT_TRUE(leftOver);  // what the last battle left scheduled is cancelled
  // Comparing the whole list also proves that the sound played once only.
  EXPECT_EQ(_sound.Played, std::vector<Sound>{Sound::BattleStart});
  EXPECT_EQ(_reportedWaves, std::vector<int32_t>{7});
}

TEST_F(BattleStartTest, DestroyCancelsTheBattlesSubscriptions) {
  Start().Init();
  bool cancelled = false;
  // Added after Init, since Init itself cancels whatever is already in the list and the check
  // would then prove nothing about Destroy.
  BattleStartSystem::BattleDisposable.Add(Disposable([&] { cancelled = true; }));
  Start().Destroy();
  EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace bulwark
