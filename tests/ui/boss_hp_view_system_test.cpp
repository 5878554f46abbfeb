// The boss bar: shown with one decimal while a boss lives, in place of the wave panel, and hidden
// when no boss is left or the battle ends.
#include "ui/boss_hp_view_system.h"

#include <limits>

#include <gtest/gtest.h>

#include "battle_hud_test_support.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/boss_hp_view.h"

namespace bulwark {
namespace {

class BossHpViewSystemTest : public hud_test::BattleHudTest {
 protected:
  BossHpViewSystemTest() { system.Init(); }
  Entity MakeBoss(int32_t maxHealth) {
    Entity boss = MakeUnit(maxHealth);
    world.Get<IsBossComponent>(boss);
    return boss;
  }
  // `seconds` of battle steps, each followed by its frame.
  void Play(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
      system.Run();
      Advance(1.0f / 60.0f);
    }
  }
  SceneObject& Bar() { return *hud->BossBar().Object(); }

  BossHpViewSystem system{world, hud.get()};
};

TEST_F(BossHpViewSystemTest, TheBarIsHiddenWhileNoBossIsOnTheField) {
  EXPECT_FALSE(Bar().ActiveSelf());
  MakeUnit(100);
  Play(0.5f);
  EXPECT_FALSE(Bar().ActiveSelf());
}

TEST_F(BossHpViewSystemTest, ALivingBossShowsItsHealthWithOneDecimal) {
  Entity boss = MakeBoss(400);
  world.Get<HealthCurrentComponent>(boss).Value = 123.46f;
  Play(0.3f);
  BossHpView& view = hud->BossBar();
  ASSERT_TRUE(Bar().ActiveSelf());
  EXPECT_TRUE(view.IsShown());
  EXPECT_EQ(view.HpValue->Value, "123.5");
  EXPECT_NEAR(view.Progressbar->FillAmount, 123.46f / 400.0f, 1e-4f);
  EXPECT_EQ(view.Progressbar->Color, view.Gradient.Evaluate(123.46f / 400.0f));
}

TEST_F(BossHpViewSystemTest, TheWavePanelGivesWayToTheBossBarAndStaysAway) {
  wave->Show(30.0f, 7, true);
  Play(0.6f);
  ASSERT_TRUE(wave->Object()->ActiveSelf());
  MakeBoss(400);
  // Asked to hide on every step, the panel still finishes its fade.
  Play(0.5f);
  EXPECT_FALSE(wave->Object()->ActiveSelf());
  EXPECT_TRUE(Bar().ActiveSelf());
}

TEST_F(BossHpViewSystemTest, TheBarGoesWhenTheBossIsGone) {
  Entity boss = MakeBoss(400);
  Play(0.3f);
  ASSERT_TRUE(Bar().ActiveSelf());
  // A dead boss keeps its last figures until its body is cleared away.
  world.Del<HealthCurrentComponent>(boss);
  Play(0.1f);
  EXPECT_TRUE(Bar().ActiveSelf());
  world.Destroy(boss);
  Play(1.0f / 60.0f);
  EXPECT_FALSE(Bar().ActiveSelf());
  EXPECT_FALSE(hud->BossBar().IsShown());
}

TEST_F(BossHpViewSystemTest, TheBattlesEndHidesTheBar) {
  MakeBoss(400);
  Play(0.3f);
  system.Destroy();
  EXPECT_FALSE(Bar().ActiveSelf());
}

struct FormatCase {
  float Health;
  const char* Text;
};

class BossHealthFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BossHealthFormatTest, OneDecimal) {
  EXPECT_EQ(FormatBossHealth(GetParam().Health), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Values, BossHealthFormatTest,
                         ::testing::Values(FormatCase{250.0f, "250.0"}, FormatCase{12.34f, "12.3"},
                                           FormatCase{0.05f, "0.1"}, FormatCase{-3.0f, "-3.0"},
                                           FormatCase{std::numeric_limits<float>::infinity(),
                                                      "0.0"}));

}  // namespace
}  // namespace bulwark
