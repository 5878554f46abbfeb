// The best battle earnings kept across mode changes.
#include "economy/soft_earnings.h"

#include <gtest/gtest.h>

#include <optional>

#include "economy_fixture.h"
#include "frame/singleton_components.h"

namespace bulwark::testing {
namespace {

// Keeps the best battle earnings on the singleton entity as the game mode changes. Entering Battle
// resets the counter in ResourceSystem, Soft added during the battle raises it, and the change to
// PrepareBattle stores it if it beats the best value. ChangeMode performs both halves of a mode
// change, and Battle plays one whole round through it.
class SoftEarningsTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    _singleton = _world.NewEntity();
    _world.Get<IsSingleton>(_singleton);
    Resources().Init();
  }

  // What a mode change request does to the economy: the mode, then the bookkeeping.
  void ChangeMode(GameActiveMode mode) {
    // The mode is set only when it differs, but the bookkeeping runs on each request, so repeated
    // requests are covered too.
    if (_context.ActiveMode() != mode) _context.SetActiveMode(mode);
    UpdateSoftEarnings(_world, _singleton, Resources(), mode);
  }

  void Battle(int64_t soft) {
    ChangeMode(GameActiveMode::Battle);
    Resources().AddResource("Soft", soft, "Battle", "Mob");
    ChangeMode(GameActiveMode::PrepareBattle);
  }

  // Get adds the component when it is absent, so tests about its absence must use Has instead.
  int64_t Best() { return _world.Get<MaxWaveSoftEarned>(_singleton).Value; }

  Entity _singleton;
};

struct BestCase {
  const char* Name;
  // nullopt means that the singleton has no best value yet, which is not the same as a saved 0.
  std::optional<int64_t> SavedBest;
  int64_t Earned;
  int64_t Best;
};

class BestEarningsTest : public SoftEarningsTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestEarningsTest, KeepsTheLargerOfBestAndLatestBattle) {
  const BestCase& c = GetParam();
  if (c.SavedBest) _world.Get<MaxWaveSoftEarned>(_singleton).Value = *c.SavedBest;
  Battle(c.Earned);
  EXPECT_EQ(Best(), c.Best);
}

INSTANTIATE_TEST_SUITE_P(Table, BestEarningsTest,
                         ::testing::Values(BestCase{"WorseBattle", 800, 500, 800},
                                           BestCase{"BetterBattle", 800, 900, 900},
                                           BestCase{"EqualBattle", 800, 800, 800},
                                           BestCase{"FirstBattle", std::nullopt, 300, 300},
                                           BestCase{"FirstBattleEarnsNothing", std::nullopt, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoftEarningsTest, BattlesInARow) {
  _world.Get<MaxWaveSoftEarned>(_singleton).Value = 800;
  Battle(500);
  EXPECT_EQ(Best(), 800);
  Battle(900);
  EXPECT_EQ(Best(), 900);
}

TEST_F(SoftEarningsTest, EnteringABattleStartsItsCountFromZero) {
  Battle(900);
  ChangeMode(GameActiveMode::Battle);
  EXPECT_EQ(Resources().EarnedSoftDuringBattle, 0);
  Resources().AddResource("Soft", 200, "Battle", "Mob");
  ChangeMode(GameActiveMode::PrepareBattle);
  // 200 does not beat 900. Without the reset on entry the counter would reach 1100 and replace it.
  EXPECT_EQ(Best(), 900);
}

TEST_F(SoftEarningsTest, TownAndBackAfterABattleChangesNothing) {
  _world.Get<MaxWaveSoftEarned>(_singleton).Value = 100;
  Battle(900);
  ChangeMode(GameActiveMode::Town);
  Resources().AddResource("Soft", 5000, "Idle", "Pub");  // pub income is no battle earning
  ChangeMode(GameActiveMode::PrepareBattle);
  // Asking for the same mode again is harmless, because the counter is compared with the best
  // value, not added to it.
  ChangeMode(GameActiveMode::PrepareBattle);
  EXPECT_EQ(Best(), 900);
  EXPECT_EQ(Resources().EarnedSoftDuringBattle, 900);
}

TEST_F(SoftEarningsTest, FirstAccessAddsTheBestValue) {
  ASSERT_FALSE(_world.Has<MaxWaveSoftEarned>(_singleton));
  ChangeMode(GameActiveMode::PrepareBattle);
  ASSERT_TRUE(_world.Has<MaxWaveSoftEarned>(_singleton));
  EXPECT_EQ(Best(), 0);
}

// Unlike PrepareBattle, a change to Town does not even create the component.
TEST_F(SoftEarningsTest, TownLeavesTheBestValueAlone) {
  ChangeMode(GameActiveMode::Town);
  EXPECT_FALSE(_world.Has<MaxWaveSoftEarned>(_singleton));
}

TEST_F(SoftEarningsTest, MissingSingletonIsLoggedNotFatal) {
  _world.Destroy(_singleton);
  // Called directly with the handle of the destroyed entity; the outcome is a logged error.
  UpdateSoftEarnings(_world, _singleton, Resources(), GameActiveMode::PrepareBattle);
  EXPECT_TRUE(LoggedErrorMentioning("no singleton entity"));
}

}  // namespace
}  // namespace bulwark::testing
