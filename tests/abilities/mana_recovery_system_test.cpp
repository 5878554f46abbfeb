// Mana in battle: refilled at the start, then one point at a time at the pace the
// energy-regeneration buffs set for the battle.
#include "abilities/mana_recovery_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "abilities/buff_ability_system.h"
#include "abilities_fixture.h"

namespace bulwark {
namespace {

using abilities_test::AbilitiesTest;
using abilities_test::BuffBalance;

class ManaRecoveryTest : public AbilitiesTest {
 protected:
  // The system is created on the first call, which lets a test set up buffs and mana beforehand;
  // later calls return the same one instead of adding a second.
  ManaRecoverySystem& Recovery() {
    if (_recovery == nullptr)
      _recovery = &AddBattleSystem<ManaRecoverySystem>(_world, _resources, _buffs);
    return *_recovery;
  }

  // Steps until the mana amount changes; -1 when it does not within `limit` steps.
  int StepsUntilManaChanges(int limit = 600) {
    // The count starts at the call, so back-to-back calls measure the gaps between successive
    // changes.
    const int64_t before = ManaAmount();
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (ManaAmount() != before) return i;
    }
    return -1;
  }

  ManaRecoverySystem* _recovery = nullptr;
};

struct PaceCase {
  float BuffPercent;
  float Seconds;
};

class ManaPaceTest : public ManaRecoveryTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(ManaPaceTest, ThePaceIsOneOverTheGlobalEnergyRegenerationFactor) {
  AddBuff<EnergyRegenerationBuff>(BuffTarget::Global, GetParam().BuffPercent);
  // Groups other than the global one do not count.
  AddBuff<EnergyRegenerationBuff>(BuffTarget::Heroes, 300.0f);
  // The buffs have to be in place before the battle starts, because that is when the pace is
  // fixed.
  Recovery();
  StartBattle();
  EXPECT_FLOAT_EQ(_world.Get<RecoveryComponent>(Mana()).RecoveryDuration, GetParam().Seconds);
}

// The pace is 1 / (1 + percent / 100) seconds for a point: 1 / 1 = 1, 1 / 1.25 = 0.8 and 1 / 2 =
// 0.5.
INSTANTIATE_TEST_SUITE_P(Buffs, ManaPaceTest,
                         ::testing::Values(PaceCase{0.0f, 1.0f}, PaceCase{25.0f, 0.8f},
                                           PaceCase{100.0f, 0.5f}));

TEST_F(ManaRecoveryTest, TheBattleStartsWithFullManaAnnounced) {
  // Mana is lowered and old change events are deleted, so a full amount and a fresh event can be
  // put down to the battle start.
  _world.Get<Resource>(Mana()).Amount = 2;
  _world.DelAll<ResourceChangedEvent>();
  Recovery();
  StartBattle();
  EXPECT_EQ(ManaAmount(), 10);
  EXPECT_TRUE(_world.Has<ResourceChangedEvent>(Mana()));
}

TEST_F(ManaRecoveryTest, SpentManaComesBackAtOnceThenAtThePace) {
  AddBuff<EnergyRegenerationBuff>(BuffTarget::Global, 25.0f);
  Recovery();
  StartBattle();
  Step();
  _resources.RemoveResource("Mana", 3, "Ability", "rally");
  // Clears the record of the spending, so the entries counted at the end are the recovered points
  // alone.
  _analytics.Currency.clear();

  // No countdown runs while mana is full, so the first point returns on the very next step, and
  // the 0.8 s wait applies from the second on.
  EXPECT_EQ(StepsUntilManaChanges(), 1);
  const int second = StepsUntilManaChanges();
  const int third = StepsUntilManaChanges();
  EXPECT_EQ(ManaAmount(), 10);
  // 0.8 s each, counted by the timer tick (a countdown ends on the step after it ran out).
  for (int gap : {second, third}) {
    EXPECT_GE(gap, StepsOf(0.8f));
    EXPECT_LE(gap, StepsOf(0.8f) + 2);
  }
  // Three points were spent and three have returned; the amount must now stay at its maximum of
  // 10.
  EXPECT_EQ(StepsUntilManaChanges(), -1);
  ASSERT_EQ(_analytics.Currency.size(), 3u);
  for (const auto& call : _analytics.Currency) {
    EXPECT_TRUE(call.Gain);
    EXPECT_EQ(call.Amount, 1);
    EXPECT_EQ(call.ResourceId, "Mana");
    EXPECT_EQ(call.Category, "Battle");
    EXPECT_EQ(call.ItemId, "Recovery");
  }
}

TEST_F(ManaRecoveryTest, FullManaWaitsForNothing) {
  Recovery();
  StartBattle();
  Step(120);
  EXPECT_EQ(ManaAmount(), 10);
  // At full mana no countdown may be left running, or the first point after a spell would have to
  // wait for it.
  EXPECT_FALSE(_world.Has<RecoveryTimer>(Mana()));
}

TEST_F(ManaRecoveryTest, AFactorOfNothingStopsTheRecoveryInsteadOfDividingByIt) {
  // Minus 100 percent makes the factor 0, for which 1 / factor has no usable value. Mana then
  // stays at 7 for all 300 steps.
  AddBuff<EnergyRegenerationBuff>(BuffTarget::Global, -100.0f);
  Recovery();
  StartBattle();
  _resources.RemoveResource("Mana", 3, "Ability", "rally");
  EXPECT_EQ(StepsUntilManaChanges(300), -1);
}

TEST_F(ManaRecoveryTest, AnEnergySpellCastInBattleKeepsThisBattlesPace) {
  Recovery();
  BuffAbilitySystem& buffs = AddBattleSystem<BuffAbilitySystem>(_world);
  StartBattle();
  const auto balance = BuffBalance(BuffType::EnergyRegeneration, BuffTarget::Global, 100, 0, -1, 0);
  // The buff is made directly, without a cast, so no hero is named. It doubles the factor, which
  // would halve the pace to 0.5 s if it were read again in battle; the 1 s taken at the start must
  // stand.
  buffs.CreateBuff(BuffAbility{balance.get(), 1, NullEntity});
  EXPECT_FLOAT_EQ(_buffs.GetBuffPercent(BuffType::EnergyRegeneration, BuffTarget::Global), 2.0f);

  Step(10);
  EXPECT_FLOAT_EQ(_world.Get<RecoveryComponent>(Mana()).RecoveryDuration, 1.0f);
}

}  // namespace
}  // namespace bulwark
