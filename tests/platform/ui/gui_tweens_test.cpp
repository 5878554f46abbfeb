// Tweens of GUI values.
#include "platform/ui/gui_tweens.h"

#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/opacity_group.h"
#include "ui_test_support.h"

namespace bulwark {
namespace {

// Steps a TweenManager by hand, so each expected value follows from the elapsed time. The first
// test checks that values end exactly where asked and that tweens can be killed through their
// owner. The other tests destroy the element in the middle of a tween and then expect the next
// update to leave the manager with no active tweens.
TEST(GuiTweensTest, ValuesReachTheirEndsAndAreKeyedByTheirOwner) {
  Scene gui;
  TweenManager tweens;
  auto bar = gui.CreateObject("bar");
  Image& image = bar->AddBehaviour<Image>();
  image.FillAmount = 0.0f;
  OpacityGroup& group = bar->AddBehaviour<OpacityGroup>();
  TweenFill(tweens, image, 0.75f, 1.0f);
  TweenAlpha(tweens, group, 0.0f, 0.5f);
  TweenAnchoredPosition(tweens, *bar, {0, 30}, 1.0f);

  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_NEAR(image.FillAmount, 0.375f, 1e-4f);
  EXPECT_NEAR(group.Alpha, 0.0f, 1e-4f);
  EXPECT_TRUE(tweens.IsTweening(&image));
  // The position tween on the same object is still running, yet the count is 1: the fill is keyed
  // by the image, not by its object. Killing leaves the value at 0.375 instead of jumping to 0.75.
  EXPECT_EQ(tweens.KillAll(&image), 1);
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_NEAR(image.FillAmount, 0.375f, 1e-4f);
  EXPECT_TRUE(testing::Near(bar->Layout->AnchoredPosition, {0, 30}));
}

TEST(GuiTweensTest, DestroyedElementStopsMovingSafely) {
  Scene gui;
  TweenManager tweens;
  auto bar = gui.CreateObject("bar");
  TweenFill(tweens, bar->AddBehaviour<Image>(), 1.0f, 1.0f);
  TweenAnchoredPosition(tweens, *bar, {0, 30}, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.25f);
  bar->Destroy();
  // Gives up the test's own reference as well, so nothing here keeps the element alive during the
  // next update.
  bar.reset();
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A pulse grows an element from whatever size it has, evenly on both axes, and a pulse on an
// element that went away in the middle harms nothing.
TEST(GuiTweensTest, ScaleGrowsEvenlyFromTheCurrentSizeAndOutlivesItsElement) {
  Scene gui;
  TweenManager tweens;
  auto coin = gui.CreateObject("coin");
  coin->Local.Scale = glm::vec3(2.0f);
  TweenScale(tweens, coin, 3.0f, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.5f);
  // Half of the way from 2 to 3, on both axes.
  EXPECT_TRUE(testing::Near(glm::vec2(coin->Local.Scale), {2.5f, 2.5f}));
  tweens.Update(TimeBase::Scaled, 0.5f);
  EXPECT_TRUE(testing::Near(glm::vec2(coin->Local.Scale), {3.0f, 3.0f}));

  TweenScale(tweens, coin, 1.0f, 1.0f);
  tweens.Update(TimeBase::Scaled, 0.25f);
  coin->Destroy();
  coin.reset();
  tweens.Update(TimeBase::Scaled, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace bulwark
