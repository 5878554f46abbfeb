// Buying talent levels with talent points.
#include "buffs/talent_upgrade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "buffs_fixture.h"
#include "ui/ports/gui_port.h"

namespace bulwark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TalentUpgradeTest : public BuffsTest {
 protected:
  PurchaseResult Upgrade(TalentType type) {
    return UpgradeTalent(type, _world, _singleton, Resources(), &_gui, &_sound);
  }
  // Reading through Get attaches an empty table to the singleton if there is none, and the level
  // then reads as 0.
  int32_t LevelOf(TalentType type) { return _world.Get<Talents>(_singleton).GetLevel(type); }

  RecordingGui _gui;
  RecordingSound _sound;
};

struct UpgradeCase {
  TalentType Talent;
  int32_t LevelBefore;
  const char* ItemId;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) {
  *os << c.ItemId << "@" << c.LevelBefore;
}

class TalentUpgradeWithOnePointTest : public TalentUpgradeTest,
                                      public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(TalentUpgradeWithOnePointTest, SpendsThePointRaisesTheLevelAndAsksForTheFollowUps) {
  const UpgradeCase& c = GetParam();
  // At level 0 no level is written beforehand, so the upgrade has to cope with a singleton whose
  // table the test never touched.
  if (c.LevelBefore > 0) SetTalentLevel(c.Talent, c.LevelBefore);
  SetTalentPoints(1);
  // Must follow SetTalentPoints, whose first call builds and initializes the resource service;
  // whatever that recorded would otherwise fail the exact match below.
  _analytics.Currency.clear();

  EXPECT_TRUE(Upgrade(c.Talent));
  EXPECT_EQ(TalentPoints(), 0);
  EXPECT_EQ(LevelOf(c.Talent), c.LevelBefore + 1);
  // Guards against an upgrade that raises a neighbouring talent along with the chosen one.
  for (TalentType other : AllTalentTypes) {
    if (other == c.Talent) continue;
    EXPECT_EQ(LevelOf(other), 0) << ToString(other);
  }
  // ElementsAre demands this one call and no other: a single point, with the talent's name as the
  // item.
  EXPECT_THAT(_analytics.Currency, ElementsAre(RecordingAnalytics::CurrencyCall{
                                       false, 1, "TalentPoint", "Talent", c.ItemId}));
  // The upgrade only leaves requests behind. Rebuilding the buffs and saving are done later by
  // whoever consumes them, so exactly one of each must stand here.
  EXPECT_EQ(CountOf<RecalculateBuffs>(), 1u);
  EXPECT_EQ(CountOf<NeedSave>(), 1u);
  // Each request stands on an entity of its own.
  EXPECT_FALSE(_world.Has<RecalculateBuffs>(_singleton));
  EXPECT_FALSE(_world.Has<NeedSave>(_singleton));
  EXPECT_THAT(_sound.Played, ElementsAre(Sound::TalentUp));
  EXPECT_THAT(_gui.Messages, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Talents, TalentUpgradeWithOnePointTest,
                         ::testing::Values(UpgradeCase{TalentType::HeroesDamage, 0, "HeroesDamage"},
                                           UpgradeCase{TalentType::HeroesDamage, 4, "HeroesDamage"},
                                           UpgradeCase{TalentType::BonusGold, 0, "BonusGold"},
                                           UpgradeCase{TalentType::SummonedUnitsDefense, 9,
                                                       "SummonedUnitsDefense"}),
                         [](const auto& info) {
                           // GoogleTest needs unique names of letters, digits and underscores; the
                           // level tells the two HeroesDamage cases apart, as in HeroesDamage_0
                           // and HeroesDamage_4.
                           return std::string(info.param.ItemId) + "_" +
                                  std::to_string(info.param.LevelBefore);
                         });

TEST_F(TalentUpgradeTest, WithoutAPointShowsTheMessageAndChangesNothing) {
  SetTalentLevel(TalentType::HeroesDamage, 2);
  SetTalentPoints(0);
  _analytics.Currency.clear();
  // Counted after the setup, which may itself create entities. An equal count later shows that the
  // refusal left no request entity behind.
  const size_t entities = _world.EntityCount();

  EXPECT_FALSE(Upgrade(TalentType::HeroesDamage));
  ASSERT_EQ(_gui.Messages.size(), 1u);
  EXPECT_EQ(_gui.Messages[0].Kind, "CommonMessage");
  // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
  // inside the braces.
  EXPECT_EQ(_gui.Messages[0].Content, (Text{"talents/not_enough_points", {}}));
  EXPECT_EQ(_gui.Messages[0].Seconds, 1.0f);
  EXPECT_EQ(LevelOf(TalentType::HeroesDamage), 2);
  EXPECT_EQ(TalentPoints(), 0);
  EXPECT_EQ(_world.EntityCount(), entities);
  EXPECT_THAT(_analytics.Currency, IsEmpty());
  EXPECT_THAT(_sound.Played, IsEmpty());
}

// Two points take the level from 1000 to 1002; the third call finds none left, and it alone
// accounts for the single message.
TEST_F(TalentUpgradeTest, EachPointBuysOneLevelAndThereIsNoUpperBound) {
  SetTalentLevel(TalentType::CastleDefense, 1000);
  SetTalentPoints(2);
  EXPECT_TRUE(Upgrade(TalentType::CastleDefense));
  EXPECT_TRUE(Upgrade(TalentType::CastleDefense));
  EXPECT_FALSE(Upgrade(TalentType::CastleDefense));
  EXPECT_EQ(LevelOf(TalentType::CastleDefense), 1002);
  EXPECT_EQ(TalentPoints(), 0);
  EXPECT_EQ(_gui.Messages.size(), 1u);
}

// The first call covers the path that would play a sound and the second the path that would show a
// message, each with null ports.
TEST_F(TalentUpgradeTest, WorksWithoutGuiOrSound) {
  SetTalentPoints(1);
  EXPECT_TRUE(
      UpgradeTalent(TalentType::BonusGold, _world, _singleton, Resources(), nullptr, nullptr));
  EXPECT_FALSE(
      UpgradeTalent(TalentType::BonusGold, _world, _singleton, Resources(), nullptr, nullptr));
  EXPECT_EQ(LevelOf(TalentType::BonusGold), 1);
}

// A level at the int32 limit (only a tampered save holds one) cannot grow: the point is kept
// rather than spent on an overflow.
TEST_F(TalentUpgradeTest, LevelAtTheLimitKeepsThePoint) {
  SetTalentLevel(TalentType::HeroCooldowns, std::numeric_limits<int32_t>::max());
  SetTalentPoints(1);
  EXPECT_FALSE(Upgrade(TalentType::HeroCooldowns));
  EXPECT_EQ(LevelOf(TalentType::HeroCooldowns), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TalentPoints(), 1);
  // A refused upgrade must leave no request either, or the next run would rebuild the buffs for
  // nothing.
  EXPECT_EQ(CountOf<RecalculateBuffs>(), 0u);
  EXPECT_THAT(_sound.Played, IsEmpty());
}

// With no entity to hold the level, the upgrade has to fail before it spends, as a point taken
// here would buy nothing.
TEST_F(TalentUpgradeTest, WithoutASingletonKeepsThePoint) {
  SetTalentPoints(1);
  EXPECT_FALSE(
      UpgradeTalent(TalentType::BonusGold, _world, NullEntity, Resources(), &_gui, &_sound));
  EXPECT_EQ(TalentPoints(), 1);
  EXPECT_EQ(CountOf<NeedSave>(), 0u);
}

// The whole road: the upgrade's request makes the next run of the buff service rebuild with the
// new level, and the castle hears of it.
TEST_F(TalentUpgradeTest, NextBuffRunAppliesTheNewLevel) {
  // Set before Init, so the first build already counts it: 3 levels of 2.5 percent make a factor
  // of 1 + 7.5 / 100 = 1.075.
  SetTalentLevel(TalentType::HeroesDamage, 3);
  Buffs().Init();
  SetTalentPoints(1);
  ASSERT_TRUE(Upgrade(TalentType::HeroesDamage));
  // The level is already 4, but the service still answers from its last build until Run sees the
  // request.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.075f);
  Buffs().Run();
  // Four levels of 2.5 percent now give 1 + 10 / 100 = 1.1.
  EXPECT_FLOAT_EQ(Buffs().GetBuffPercent(BuffType::AttackDamage, BuffTarget::Heroes), 1.1f);
  // Run consumes the request, so a further run does not rebuild again for the same upgrade.
  EXPECT_EQ(CountOf<RecalculateBuffs>(), 0u);
  EXPECT_EQ(CountOf<CastleStatsUpdateEvent>(), 1u);
}

}  // namespace
}  // namespace bulwark::testing
