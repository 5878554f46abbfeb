// The units' floating health bars: handed out with the first hit, following health with the
// side's colours, over the unit on the screen, and given back when the unit dies or goes away.
#include "ui/health_view_system.h"

#include <gtest/gtest.h>

#include "battle_hud_test_support.h"
#include "platform/ui/image.h"
#include "platform/ui/opacity_group.h"
#include "ui/canvas_target.h"
#include "ui/health_view.h"

namespace bulwark {
namespace {

// Adds the bar system to the shared battle fixture. A test changes units, calls Step for the
// battle side, then Advance for the frames in which bars fade and move.
class HealthViewSystemTest : public hud_test::BattleHudTest {
 protected:
  // One battle step of the bars, then the group's removal of the step's events.
  void Step() {
    system.Run();
    // The events have to go after each run, or the next one would meet the same hit again.
    world.DelAll<IsHealthChangeEvent>();
  }
  // Null means the unit has no bar component, or has one without a bar.
  HealthView* BarOf(Entity e) {
    const auto* component = world.TryGet<HealthViewComponent>(e);
    return component != nullptr ? component->Health : nullptr;
  }

  HealthViewSystem system{world, hud.get()};
};

TEST_F(HealthViewSystemTest, AnUnhurtUnitHasNoBar) {
  Entity mob = MakeUnit(100);
  Step();
  // Half a second is long enough for a bar that was wrongly handed out to fade in and be counted.
  Advance(0.5f);
  EXPECT_EQ(BarOf(mob), nullptr);
  EXPECT_EQ(ShownWidgets(), 0u);
}

TEST_F(HealthViewSystemTest, TheFirstHitFadesInABarFilledWithTheHealthLeft) {
  Entity mob = MakeUnit(200);
  // The number given to Hit is the health left and not the damage: 50 of 200 fills the bar to
  // 0.25.
  Hit(mob, 50.0f);
  Step();
  HealthView* bar = BarOf(mob);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_EQ(bar->Owner(), mob);
  Advance(0.3f);
  EXPECT_FLOAT_EQ(bar->CanvasGroup->Alpha, HealthView::ShownAlpha);
  EXPECT_FLOAT_EQ(bar->Progressbar->FillAmount, 0.25f);
  EXPECT_EQ(bar->Progressbar->Color, bar->Gradient.Evaluate(0.25f));
}

TEST_F(HealthViewSystemTest, TheBarHangsAboveItsUnitOnTheScreen) {
  Entity mob = MakeUnit(100, false, glm::vec3(3.0f, 0.0f, 0.0f));
  Hit(mob, 60.0f);
  Step();
  // The bar takes its place on the screen during a frame, so one has to run before positions are
  // compared.
  Advance(1.0f / 60.0f);
  HealthView* bar = BarOf(mob);
  ASSERT_NE(bar, nullptr);
  // Projects the unit with the same camera and screen size, which gives the point the bar should
  // hang over. Larger y is higher here.
  const glm::vec2 unit =
      glm::vec2(camera.WorldToScreenPoint(ViewOf(mob)->WorldPosition(), canvas.ScreenSize()));
  const glm::vec2 shown = canvas.ScreenCenterOf(*bar->Object());
  EXPECT_NEAR(shown.x, unit.x, 0.5f);
  EXPECT_GT(shown.y, unit.y + 20.0f) << "above the unit's head";

  // It follows the unit as it walks.
  ViewOf(mob)->Local.Position.x = -3.0f;
  Advance(1.0f / 60.0f);
  EXPECT_LT(canvas.ScreenCenterOf(*bar->Object()).x, unit.x - 20.0f);
}

struct SideCase {
  bool PlayerSide;
  const char* Template;
};

// Runs the same hit for both sides, telling the looks apart by the name of the object the bar was
// made from.
class HealthViewSideTest : public HealthViewSystemTest,
                           public ::testing::WithParamInterface<SideCase> {};

TEST_P(HealthViewSideTest, EachSideHasItsOwnLook) {
  Entity unit = MakeUnit(100, GetParam().PlayerSide);
  Hit(unit, 90.0f);
  Step();
  ASSERT_NE(BarOf(unit), nullptr);
  EXPECT_EQ(BarOf(unit)->Object()->Name(), GetParam().Template);
}

INSTANTIATE_TEST_SUITE_P(Sides, HealthViewSideTest,
                         ::testing::Values(SideCase{false, "UnitHealthView"},
                                           SideCase{true, "SummonedHealthView"}));

TEST_F(HealthViewSystemTest, ABossShowsNoBarOfItsOwn) {
  Entity boss = MakeUnit(1000);
  // Get is called for its effect of adding the component, which marks the unit as a boss.
  world.Get<IsBossComponent>(boss);
  Hit(boss, 500.0f);
  Step();
  EXPECT_EQ(BarOf(boss), nullptr);
  EXPECT_EQ(ShownWidgets(), 0u);
}

// Death splits the release in two. The unit loses its component in the same step, but the bar
// keeps its object active while it fades and drops its owner only at the end, when it can be
// handed out again.
TEST_F(HealthViewSystemTest, AKilledUnitsBarEmptiesFadesAndGoesBackToThePool) {
  Entity mob = MakeUnit(100);
  Hit(mob, 40.0f);
  Step();
  HealthView* bar = BarOf(mob);
  ASSERT_NE(bar, nullptr);
  Advance(0.3f);
  // Removing the current health is how the system learns that the unit died.
  world.Del<HealthCurrentComponent>(mob);
  Step();
  EXPECT_FALSE(world.Has<HealthViewComponent>(mob));
  EXPECT_FLOAT_EQ(bar->Progressbar->FillAmount, 0.0f);
  EXPECT_TRUE(bar->Object()->ActiveSelf()) << "it fades first";
  Advance(0.3f);
  EXPECT_FALSE(bar->Object()->ActiveSelf());
  EXPECT_EQ(bar->Owner(), Entity{});

  // The next hurt unit gets the same bar back, fresh.
  Entity next = MakeUnit(100);
  Hit(next, 80.0f);
  Step();
  EXPECT_EQ(BarOf(next), bar);
  EXPECT_EQ(bar->Owner(), next);
}

// The pool hands one bar to two units in turn, while the first may still remember it. Its later
// hit to 10 of 100 would set the fill to 0.1 if ownership were not checked; the bar must stay at
// the second unit's 0.7.
TEST_F(HealthViewSystemTest, ABarWhoseUnitViewWentAwayIsNotSharedWithTheNextUnit) {
  Entity first = MakeUnit(100);
  Hit(first, 50.0f);
  Step();
  HealthView* bar = BarOf(first);
  ASSERT_NE(bar, nullptr);
  // The view went back to its pool without the unit dying (the battle's end cleared it).
  ViewOf(first)->SetActive(false);
  // A single frame is enough here, so a bar whose unit's view vanished goes without a fade.
  Advance(1.0f / 60.0f);
  EXPECT_FALSE(bar->Object()->ActiveSelf());

  Entity second = MakeUnit(100);
  Hit(second, 70.0f);
  Step();
  ASSERT_EQ(BarOf(second), bar) << "the pool hands the bar out again";
  // The first unit, hit once more, does not write into the second unit's bar.
  ViewOf(first)->SetActive(true);
  Hit(first, 10.0f);
  Step();
  Advance(0.2f);
  EXPECT_NE(BarOf(first), bar);
  EXPECT_FLOAT_EQ(bar->Progressbar->FillAmount, 0.7f);
}

TEST_F(HealthViewSystemTest, TheBattlesEndTakesBackEveryBarAtOnce) {
  Entity a = MakeUnit(100);
  Entity b = MakeUnit(100, true);
  Hit(a, 50.0f);
  Hit(b, 50.0f);
  Step();
  ASSERT_EQ(ShownWidgets(), 2u);
  system.Destroy();
  // No frame runs between Destroy and this count, so the bars cannot be relying on a fade to
  // disappear.
  EXPECT_EQ(ShownWidgets(), 0u);
  EXPECT_FALSE(world.Has<HealthViewComponent>(a));
  EXPECT_FALSE(world.Has<HealthViewComponent>(b));
}

TEST_F(HealthViewSystemTest, WithoutAHudNothingHappens) {
  // A second system on the same world but with no HUD; it must leave the hurt unit without a
  // component.
  HealthViewSystem headless(world, nullptr);
  Entity mob = MakeUnit(100);
  Hit(mob, 50.0f);
  headless.Run();
  EXPECT_FALSE(world.Has<HealthViewComponent>(mob));
}

struct GradientCase {
  float Fraction;
  glm::vec4 Expected;
};

class HealthGradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(HealthGradientTest, BlendsBetweenItsThreeStops) {
  const HealthGradient gradient{glm::vec4(0, 0, 0, 1), glm::vec4(1, 0, 0, 1),
                                glm::vec4(1, 1, 0, 1)};
  const glm::vec4 color = gradient.Evaluate(GetParam().Fraction);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(color[i], GetParam().Expected[i]) << i;
}

// The stops lie at 0, 0.5 and 1, so 0.25 is halfway between the first two and gives half red.
// Fractions outside the range, such as -2 and 7, take the nearest end's colour.
INSTANTIATE_TEST_SUITE_P(
    Stops, HealthGradientTest,
    ::testing::Values(GradientCase{0.0f, {0, 0, 0, 1}}, GradientCase{0.25f, {0.5f, 0, 0, 1}},
                      GradientCase{0.5f, {1, 0, 0, 1}}, GradientCase{0.75f, {1, 0.5f, 0, 1}},
                      GradientCase{1.0f, {1, 1, 0, 1}}, GradientCase{-2.0f, {0, 0, 0, 1}},
                      GradientCase{7.0f, {1, 1, 0, 1}}));

}  // namespace
}  // namespace bulwark
