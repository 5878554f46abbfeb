// The battle's speed: kept, cycled, refused out of range; and the time scale it gives with the
// pause and the tutorial.
#include "frame/battle_pace.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/storage/preferences.h"

namespace bulwark {
namespace {

// Starting from empty preferences the speed is 1, then runs 2, 3 and back to 1.
TEST(BattlePaceTest, TheSpeedButtonCyclesAndKeepsItsChoice) {
  Preferences prefs;
  BattlePace pace(&prefs);
  EXPECT_EQ(pace.Speed(), 1);
  EXPECT_EQ(pace.CycleSpeed(), 2);
  EXPECT_EQ(pace.CycleSpeed(), 3);
  EXPECT_EQ(prefs.GetInt(BattlePace::SpeedPreference), 3);
  EXPECT_EQ(pace.CycleSpeed(), 1);
  // A second object on the same preferences shows that the wrap to 1 was stored as well, over the
  // earlier 3.
  EXPECT_EQ(BattlePace(&prefs).Speed(), 1);
}

TEST(BattlePaceTest, ASpeedOutOfRangeIsRefusedAndAStoredOneReadsAsNormal) {
  Preferences prefs;
  BattlePace pace(&prefs);
  EXPECT_FALSE(pace.SetSpeed(0));
  EXPECT_FALSE(pace.SetSpeed(4));
  // A refused speed must not reach the preferences, where the next start would read it.
  EXPECT_FALSE(prefs.HasKey(BattlePace::SpeedPreference));
  prefs.SetInt(BattlePace::SpeedPreference, 9);  // a hand-edited file
  EXPECT_EQ(BattlePace(&prefs).Speed(), 1);
  // A value in range is taken as stored, so the 1 above comes from the range check and not from
  // ignoring the preference.
  prefs.SetInt(BattlePace::SpeedPreference, 2);
  EXPECT_EQ(BattlePace(&prefs).Speed(), 2);
}

// An empty Tutorial means that the tutorial sets no time scale of its own.
struct ScaleCase {
  int Speed;
  bool Paused;
  bool InBattle;
  std::optional<float> Tutorial;
  float Expected;
};

class BattlePaceScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(BattlePaceScaleTest, PauseWinsOverTheTutorialWhichWinsOverTheSpeed) {
  const ScaleCase& c = GetParam();
  // Without preferences the speed is held in memory only, and setting it still succeeds.
  BattlePace pace(nullptr);
  ASSERT_TRUE(pace.SetSpeed(c.Speed));
  pace.SetPaused(c.Paused);
  EXPECT_FLOAT_EQ(pace.TimeScale(c.InBattle, c.Tutorial), c.Expected);
}

// Outside a battle speed 2 gives 1. The tutorial's 0.02 replaces speed 3 rather than being
// multiplied by it, which would give 0.06, and a pause gives 0 even over the tutorial.
INSTANTIATE_TEST_SUITE_P(Cases, BattlePaceScaleTest,
                         ::testing::Values(ScaleCase{1, false, true, std::nullopt, 1.0f},
                                           ScaleCase{3, false, true, std::nullopt, 3.0f},
                                           ScaleCase{2, false, false, std::nullopt, 1.0f},
                                           ScaleCase{3, false, true, 0.02f, 0.02f},
                                           ScaleCase{3, true, true, std::nullopt, 0.0f},
                                           ScaleCase{1, true, true, 0.02f, 0.0f}));

}  // namespace
}  // namespace bulwark
