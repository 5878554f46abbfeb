// Damage requests, health drains, the damage statistics and the kill rewards.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "battle/damage_over_time_system.h"
#include "battle/health_take_damage_system.h"
#include "battle_test_support.h"
#include "buffs/battle_buff_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/buff_components.h"
#include "platform/time/time.h"
#include "services/ports/analytics_port.h"

namespace bulwark {
namespace {

using battle_test::BattleTest;
using battle_test::MobFields;

// Puts damage requests and drains on entities, runs the damage system and checks the health left,
// the damage tally per source, the currencies paid, the analytics calls and the income labels. A
// request is made by Hit or by the drain system; the damage system then applies it, removes
// HealthCurrentComponent on a kill and pays the rewards through the resource system. Many tests
// run one system once so that its events can still be inspected. Step runs both in order and
// clears the events, as needed for damage over time.
class DamageTest : public BattleTest {
 protected:
  DamageTest() {
    // Filled in before the resource system is built and initialised, so that the currencies a kill
    // pays in exist when Amount looks them up.
    _configuration.Resources = {{"Soft", "", 0, -1},
                                {"Experience", "", 0, 1000},
                                {"Bolts", "", 0, -1},
                                {"Hard", "", 0, -1}};
    _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
    _resources->Init();
    _buffs = std::make_unique<BattleBuffSystem>(
        _world, _configuration.BalanceContainer.TalentsBalance, [] { return NullEntity; });
    _damage = std::make_unique<HealthTakeDamageSystem>(_world, *_resources, *_buffs, _context,
                                                       _damageBySource, &_gui);
    // Drains scale with this time: at 60 steps per second, 6 damage per second becomes 0.1 per
    // step.
    _time.DeltaTime = Time::FixedStep;
    _drains = std::make_unique<DamageOverTimeSystem>(_world, _time);
  }

  // A unit from a blueprint, with a view when `withView`.
  Entity Unit(UnitBlueprint::Fields fields, bool withView = false) {
    if (withView) fields.Prefab = {Template("look_" + std::to_string(_units))};
    // The counter goes up here and not in the line above, so the look and the blueprint of one
    // unit share a number and the next unit gets fresh names.
    const UnitBlueprint* blueprint = AddUnit("unit_" + std::to_string(_units++), fields);
    return withView ? blueprint->CreateEntity(_world, _sceneData, _random)
                    : blueprint->CreateEntity(_world);
  }

  // An entity with health only (a wall, a tower).
  Entity Target(float health) {
    Entity e = _world.NewEntity();
    // The base health is a whole number and loses any fraction, while the current health keeps it.
    // Values must fit into 32 bits; the largest in the tests, 2147483000, just does.
    _world.Get<HealthBaseComponent>(e).Value = static_cast<int32_t>(health);
    _world.Get<HealthCurrentComponent>(e).Value = health;
    return e;
  }

  // Get creates the request when there is none, so hits before a run add up: 1 and then 2 make 3.
  // The source is overwritten, and the last one stands for the whole sum.
  void Hit(Entity e, float damage, const std::string& source) {
    MakeDamageRequest& request = _world.Get<MakeDamageRequest>(e);
    request.Damage += damage;
    request.Source = source;
  }

  void GlobalBuff(BuffType type, float percent) {
    Entity buff = _world.NewEntity();
    _world.Get<BuffTargetComponent>(buff).Target = BuffTarget::Global;
    // Whatever is not GoldIncome becomes an experience buff, so a further buff type needs its own
    // branch here.
    if (type == BuffType::GoldIncome) {
      _world.Get<GoldIncomeBuff>(buff).Initialize(-1.0f, percent, 0.0f);
    } else {
      _world.Get<ExperienceIncomeBuff>(buff).Initialize(-1.0f, percent, 0.0f);
    }
  }

  // Runs the two systems as the battle step does, then clears the step's one-frame events.
  void Step() {
    // The drains write the requests that the damage system reads, so they go first. In the other
    // order, a drain's request would be deleted below before it was applied.
    _drains->Run();
    _damage->Run();
    _world.DelAll<MakeDamageRequest>();
    _world.DelAll<IsHealthChangeEvent>();
  }

  int64_t Amount(const std::string& id) { return _resources->GetResource(id).Amount; }

  // Returns the first matching gain, or null when nothing was paid. The result points into the
  // recorded calls, so read it before running the systems again.
  const RecordingAnalytics::CurrencyCall* Gain(const std::string& id) {
    auto it = std::find_if(_analytics.Currency.begin(), _analytics.Currency.end(),
                           [&](const auto& call) { return call.Gain && call.ResourceId == id; });
    return it == _analytics.Currency.end() ? nullptr : &*it;
  }

  RecordingAnalytics _analytics;
  // The systems are held by pointer because they are built in the constructor body, after the
  // resource table has been filled.
  std::unique_ptr<ResourceSystem> _resources;
  std::unique_ptr<BattleBuffSystem> _buffs;
  std::map<std::string, float> _damageBySource;
  Time _time;
  std::unique_ptr<HealthTakeDamageSystem> _damage;
  std::unique_ptr<DamageOverTimeSystem> _drains;
  int _units = 0;
};

TEST_F(DamageTest, AKillCountsOnlyTheHealthThatWasLeft) {
  const Entity mob = Unit(MobFields(10));
  Hit(mob, 25.0f, "Hero_assaultgirl");

  _damage->Run();

  EXPECT_FALSE(_world.Has<HealthCurrentComponent>(mob));
  EXPECT_FALSE(_world.Has<IsHealthChangeEvent>(mob));
  // Of the 25 damage only the 10 health that was left is counted, so overkill does not inflate a
  // source's total.
  EXPECT_FLOAT_EQ(_damageBySource["Hero_assaultgirl"], 10.0f);
}

struct HealthCase {
  float Health;
  float Damage;
  bool Dies;
  // Read only when the target survives; the lethal row carries 0 as a filler.
  float Left;
};

class HealthCaseTest : public DamageTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthCaseTest, HealthDropsWithinItsBoundsAndZeroKills) {
  const Entity e = Target(GetParam().Health);
  Hit(e, GetParam().Damage, "Turret");

  _damage->Run();

  if (GetParam().Dies) {
    EXPECT_FALSE(_world.Has<HealthCurrentComponent>(e));
    EXPECT_FALSE(_world.Has<IsHealthChangeEvent>(e));
  } else {
    // Asserted before the value is read, because Get adds a missing component and the comparison
    // would then look at a fresh one.
    ASSERT_TRUE(_world.Has<HealthCurrentComponent>(e));
    EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(e).Value, GetParam().Left);
    EXPECT_TRUE(_world.Has<IsHealthChangeEvent>(e));
  }
}

// 10 - 9.5 leaves 0.5, and that is still alive: only zero kills. Zero damage leaves the health
// alone but still raises the change event. The healing row would reach about 3.1 billion and is
// held at 2147483648, which is 2 to the power of 31.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthCaseTest,
    ::testing::Values(HealthCase{10.0f, 10.0f, true, 0.0f}, HealthCase{10.0f, 9.5f, false, 0.5f},
                      HealthCase{10.0f, 0.0f, false, 10.0f},
                      // A negative request heals, but never past the ceiling.
                      HealthCase{2147483000.0f, -1.0e9f, false, 2147483648.0f},
                      // Not a number: no damage rather than a unit that can never die.
                      HealthCase{10.0f, std::numeric_limits<float>::quiet_NaN(), false, 10.0f}));

TEST_F(DamageTest, InstantDeathKillsWhateverTheDamage) {
  const Entity mob = Unit(MobFields(500));
  _world.Get<InstantDeath>(mob);
  Hit(mob, 0.1f, "Hero_coolman");

  _damage->Run();

  EXPECT_FALSE(_world.Has<HealthCurrentComponent>(mob));
  // The tally takes the 0.1 that was asked for, not the 500 health that the kill removed.
  EXPECT_FLOAT_EQ(_damageBySource["Hero_coolman"], 0.1f);
}

TEST_F(DamageTest, ARequestWithoutASourceStillHurtsButIsNotCounted) {
  const Entity e = Target(30.0f);
  Hit(e, 12.0f, "");

  _damage->Run();

  // 30 - 12 = 18: the damage is applied in full, and only the entry in the tally is left out, with
  // a log line in its place.
  EXPECT_FLOAT_EQ(_world.Get<HealthCurrentComponent>(e).Value, 18.0f);
  EXPECT_TRUE(_damageBySource.empty());
  const auto lines = Log::Captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Source of damage has not assigned!"),
            lines.end());
}

TEST_F(DamageTest, RequestsOnEntitiesWithoutHealthAreIgnored) {
  Entity tower = _world.NewEntity();
  // Base health alone is not enough: without HealthCurrentComponent the request has nothing to
  // reduce, and it is neither counted nor reported as a change.
  _world.Get<HealthBaseComponent>(tower).Value = 5;
  Hit(tower, 3.0f, "Zombie");

  _damage->Run();

  EXPECT_TRUE(_damageBySource.empty());
  EXPECT_FALSE(_world.Has<IsHealthChangeEvent>(tower));
}

// The expected wave factors follow 1 + 0.05 × (wave - 1): 1 at wave 1, 1.1 at wave 3, 1.2 at wave
// 5 and 2 at wave 21.
struct GoldCase {
  int32_t Reward;
  int32_t Wave;
  float GoldPercent;
  int64_t Paid;
};

class GoldRewardTest : public DamageTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(GoldRewardTest, AKillPaysTheRewardTimesTheWaveAndTheGoldBuffTruncated) {
  // The wave number is placed in the world as a plain integer singleton, where the reward code
  // picks it up.
  AddSingleton(GetParam().Wave);
  // With 0 percent no buff entity is made at all, so those rows cover a kill without any gold
  // buff.
  if (GetParam().GoldPercent != 0.0f) GlobalBuff(BuffType::GoldIncome, GetParam().GoldPercent);
  UnitBlueprint::Fields fields = MobFields(10);
  fields.Reward = GetParam().Reward;
  // The view is needed for the label check at the end, which compares the label's target with the
  // unit's scene object.
  const Entity mob = Unit(fields, /*withView=*/true);
  Hit(mob, 10.0f, "Hero_assaultgirl");

  _damage->Run();

  // The product is cut once, at the end, and not rounded: 11.55 pays 11, where rounding would pay
  // 12.
  EXPECT_EQ(Amount("Soft"), GetParam().Paid);
  const auto* gain = Gain("Soft");
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->Category, "Battle");
  EXPECT_EQ(gain->ItemId, "wave_" + std::to_string(GetParam().Wave));
  ASSERT_EQ(_gui.IncomeLabels.size(), 1u);
  EXPECT_EQ(_gui.IncomeLabels[0].ResourceId, "Soft");
  EXPECT_EQ(_gui.IncomeLabels[0].Amount, GetParam().Paid);
  EXPECT_EQ(_gui.IncomeLabels[0].Target, _world.Get<PrefabViewComponent>(mob).ViewObject->Object());
}

INSTANTIATE_TEST_SUITE_P(Table, GoldRewardTest,
                         ::testing::Values(
                             // 20 × 1.2 × 1.1 = 26.4
                             GoldCase{20, 5, 10.0f, 26}, GoldCase{20, 1, 0.0f, 20},
                             // 10 × 2 at wave 21
                             GoldCase{10, 21, 0.0f, 20},
                             // 7 × 1.1 × 1.5 = 11.55
                             GoldCase{7, 3, 50.0f, 11}));

TEST_F(DamageTest, AKillPaysExperienceWithTheExperienceBuffTruncated) {
  AddSingleton(5);
  GlobalBuff(BuffType::ExperienceIncome, 50.0f);
  UnitBlueprint::Fields fields = MobFields(10);
  fields.Experience = 3;
  fields.Reward = 0;
  const Entity mob = Unit(fields);
  Hit(mob, 10.0f, "Turret");

  _damage->Run();

  // 3 × 1.5 = 4.5, cut to 4. The wave does not count here: with the 1.2 of wave 5 it would be 5.4
  // and pay 5.
  EXPECT_EQ(Amount("Experience"), 4);
  const auto* gain = Gain("Experience");
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->Category, "Battle");
  // Experience is reported with a capital W, while gold and bolts use "wave_"; the comparison is
  // case sensitive.
  EXPECT_EQ(gain->ItemId, "Wave_5");
  // No reward, no label.
  EXPECT_EQ(Gain("Soft"), nullptr);
  EXPECT_TRUE(_gui.IncomeLabels.empty());
}

TEST_F(DamageTest, AUnitOfThePlayersSidePaysItsRewardsToo) {
  AddSingleton(1);
  UnitBlueprint::Fields fields = MobFields(5);
  fields.Team = TeamId::Player;
  const Entity summon = Unit(fields);
  // Makes sure the unit really is on the player's side; otherwise the test would only repeat the
  // ordinary kill.
  ASSERT_TRUE(_world.Has<PlayerTag>(summon));
  Hit(summon, 5.0f, "Zombie");

  _damage->Run();

  // The reward fields are left as MobFields sets them. At wave 1 the factor is 1, so they are paid
  // unchanged: 10 gold and 2 experience.
  EXPECT_EQ(Amount("Soft"), 10);
  EXPECT_EQ(Amount("Experience"), 2);
}

TEST_F(DamageTest, AnEntityWithoutABlueprintPaysNothing) {
  AddSingleton(3);
  const Entity e = Target(5.0f);
  // Marked as a boss on purpose: the tag alone does not earn a bolt when the entity has no
  // blueprint.
  _world.Get<IsBossComponent>(e);
  Hit(e, 5.0f, "Turret");

  _damage->Run();

  EXPECT_TRUE(_analytics.Currency.empty());
}

class BossBoltsTest : public DamageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BossBoltsTest, ABossPaysOneBoltOutsideAReplay) {
  const bool replay = GetParam();
  _context.IsReplay = replay;
  AddSingleton(10);
  UnitBlueprint::Fields fields = MobFields(100);
  fields.IsBoss = true;
  const Entity boss = Unit(fields);
  Hit(boss, 100.0f, "Hero_nailgungirl");

  _damage->Run();

  // A boss pays exactly one bolt; the wave factor of 1.45 that raises the gold is not applied to
  // it.
  EXPECT_EQ(Amount("Bolts"), replay ? 0 : 1);
  if (!replay) {
    ASSERT_NE(Gain("Bolts"), nullptr);
    EXPECT_EQ(Gain("Bolts")->ItemId, "wave_10");
  }
  // The other rewards do not depend on the replay.
  EXPECT_EQ(Amount("Soft"), 14);  // 10 × 1.45
}

INSTANTIATE_TEST_SUITE_P(ReplayOrNot, BossBoltsTest, ::testing::Bool());

TEST_F(DamageTest, ADrainOfFivePerSecondKillsFiftyHealthInAboutTenSeconds) {
  const Entity summon = Target(50.0f);
  _world.Get<DamageOverTime>(summon) = DamageOverTime{5.0f, 20.0f, "Life"};

  int steps = 0;
  // A kill removes the health component and ends the loop. The limit of 1000 steps ends it as well
  // if the drain stops working.
  while (_world.Has<HealthCurrentComponent>(summon) && steps < 1000) {
    Step();
    ++steps;
  }

  // 5 per second is 5/60 per step, so 50 health lasts 600 steps. Five steps either way allow for
  // rounding that builds up over hundreds of subtractions.
  EXPECT_GE(steps, 595);
  EXPECT_LE(steps, 605);
  EXPECT_NEAR(_damageBySource["Life"], 50.0f, 0.01f);
}

TEST_F(DamageTest, ADrainAddsToTheStepsOtherDamageAndNamesItsSource) {
  const Entity summon = Target(50.0f);
  _world.Get<DamageOverTime>(summon) = DamageOverTime{6.0f, 0.0f, "Life"};
  Hit(summon, 1.0f, "Zombie");

  _drains->Run();

  // 1 from the hit plus 6/60 = 0.1 from the drain. The damage system is not run, so the request is
  // still there to be read.
  EXPECT_FLOAT_EQ(_world.Get<MakeDamageRequest>(summon).Damage, 1.1f);
  // The drain replaces "Zombie" as the source, so the hit's share will be counted under "Life"
  // too.
  EXPECT_EQ(_world.Get<MakeDamageRequest>(summon).Source, "Life");
}

TEST_F(DamageTest, ADeadEntitysDrainStops) {
  const Entity body = Target(50.0f);
  _world.Get<DamageOverTime>(body) = DamageOverTime{6.0f, 0.0f, "Life"};
  // Leaves the entity as a kill does, without current health but with its drain still attached, so
  // the drain system itself has to skip it.
  _world.Del<HealthCurrentComponent>(body);

  _drains->Run();

  EXPECT_FALSE(_world.Has<MakeDamageRequest>(body));
}

}  // namespace
}  // namespace bulwark
