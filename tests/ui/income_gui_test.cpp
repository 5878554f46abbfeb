// The floating income label over a killed unit: "+N" in the resource's colour over the unit,
// rising and fading, then back in the pool for the next kill.
#include "ui/income_gui.h"

#include <gtest/gtest.h>

#include "battle_hud_test_support.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui.h"
#include "ui/gui_kit.h"

namespace bulwark {
namespace {

// Each fixture test asks the HUD for a label over a unit's view, steps the clock with Advance and
// reads the label's alpha, position and active flag back. The label comes from a pool, so the
// pointer from one kill is the same object the next kill gets. The last test goes in one level
// higher, through Gui::ShowIncomeLabel, with a plain scene object as the unit.
class IncomeGuiTest : public hud_test::BattleHudTest {};

TEST_F(IncomeGuiTest, ShowsTheAmountInTheResourcesColourOverTheUnit) {
  Entity mob = MakeUnit(100, false, glm::vec3(-2.0f, 0.0f, 0.0f));
  IncomeGui* label = hud->ShowIncome(ViewOf(mob), "Soft", 12);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Value->Value, "+12");
  EXPECT_EQ(label->Value->Color, GuiPalette::Soft);
  EXPECT_EQ(label->ResourceImage->Color, GuiPalette::Soft);
  EXPECT_FLOAT_EQ(label->CanvasGroup->Alpha, 0.0f) << "it fades in";
  // Both points are in screen space: the unit's world position goes through the camera and the
  // label's centre through the canvas, so they can be compared directly.
  const glm::vec2 unit =
      glm::vec2(camera.WorldToScreenPoint(ViewOf(mob)->WorldPosition(), canvas.ScreenSize()));
  const glm::vec2 shown = canvas.ScreenCenterOf(*label->Object());
  EXPECT_NEAR(shown.x, unit.x, 0.5f);
  EXPECT_GT(shown.y, unit.y + 40.0f);
}

TEST_F(IncomeGuiTest, RisesFadesAndGoesBack) {
  Entity mob = MakeUnit(100);
  IncomeGui* label = hud->ShowIncome(ViewOf(mob), "Hard", 1);
  ASSERT_NE(label, nullptr);
  // The rise moves the text inside the label, not the label's root. The reference stays usable
  // after the label is hidden because the object is pooled, not destroyed.
  SceneObject& text = *label->Value->Object();
  Advance(label->FadeDuration + 0.05f);
  EXPECT_FLOAT_EQ(label->CanvasGroup->Alpha, label->TargetAlpha);
  // The rise started with the fade.
  Advance(label->FlyDuration - label->FadeDuration - 0.03f);
  // The two steps add up to FlyDuration + 0.02 s, so the rise is just over while the fade-out has
  // barely begun, and the label is still active.
  EXPECT_FLOAT_EQ(text.Layout->AnchoredPosition.y, label->TargetFlyPosition);
  EXPECT_TRUE(label->Object()->ActiveSelf());
  Advance(label->FadeDuration + 0.05f);
  EXPECT_FALSE(label->Object()->ActiveSelf());
  EXPECT_EQ(ShownWidgets(), 0u);

  // The next kill reuses it, starting from the bottom again.
  IncomeGui* next = hud->ShowIncome(ViewOf(mob), "Soft", 30);
  EXPECT_EQ(next, label);
  EXPECT_FLOAT_EQ(text.Layout->AnchoredPosition.y, 0.0f);
  EXPECT_EQ(next->Value->Value, "+30");
}

TEST_F(IncomeGuiTest, StaysWhereItWasWhenTheBodyIsClearedAway) {
  Entity mob = MakeUnit(100);
  IncomeGui* label = hud->ShowIncome(ViewOf(mob), "Soft", 5);
  ASSERT_NE(label, nullptr);
  Advance(0.1f);
  const glm::vec2 before = canvas.ScreenCenterOf(*label->Object());
  ViewOf(mob)->SetActive(false);
  Advance(0.1f);
  EXPECT_TRUE(label->Object()->ActiveSelf()) << "it finishes its flight";
  // Only the view was switched off. The exact comparison on x demands that the label keeps its
  // last place instead of jumping once the body is inactive.
  EXPECT_EQ(canvas.ScreenCenterOf(*label->Object()).x, before.x);
}

TEST_F(IncomeGuiTest, NoTargetNoLabel) {
  EXPECT_EQ(hud->ShowIncome(nullptr, "Soft", 5), nullptr);
  EXPECT_EQ(ShownWidgets(), 0u);
}

TEST(GuiIncomeLabelTest, TheGuiShowsKillRewardsOverTheWorld) {
  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  Scene guiScene;
  Scene worldScene;
  // The Gui keeps pointers to the tweens and the scheduler, so it is declared after them and
  // destroyed first.
  Gui gui{guiScene, GuiServices{&tweens, &scheduler, nullptr, nullptr}};
  std::shared_ptr<SceneObject> unit = worldScene.CreateObject("Unit");
  gui.ShowIncomeLabel(unit.get(), "Soft", 7);
  // Nothing opened a battle HUD before the call, so it has to exist by the time ShowIncomeLabel
  // returns.
  ASSERT_NE(gui.GetBattleHud(), nullptr);
  SceneObject& container = gui.GetBattleHud()->WorldObjectsContainer();
  ASSERT_EQ(container.ChildCount(), 1u);
  auto* label = container.Child(0)->GetBehaviour<IncomeGui>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Value->Value, "+7");
}

}  // namespace
}  // namespace bulwark
