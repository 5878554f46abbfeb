// The small shared controls: the resource badge, tab buttons, the image rotator and the
// coming-soon placeholders.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "economy/resource.h"
#include "platform/ecs/world.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/coming_soon.h"
#include "ui/game_button.h"
#include "ui/game_tab_button.h"
#include "ui/gui_kit.h"
#include "ui/image_rotator.h"
#include "ui/resource_notifier.h"

namespace bulwark {
namespace {

// Holds just a loop, tweens and a scene, since these controls work without a full GUI.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() { tweens.HookInto(loop); }
  ~WidgetTest() override { tweens.Unhook(); }
  void Advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  // Reads the turn around the z axis in degrees, the one a flat control makes on the screen.
  static float Tilt(const SceneObject& object) {
    return glm::degrees(glm::roll(object.Local.Rotation));
  }

  Time time;
  FrameLoop loop{time};
  TweenManager tweens;
  Scene scene;
};

// --- The resource badge

class ResourceNotifierTest : public WidgetTest {
 protected:
  // Puts two resources in the world, and only TalentPoint belongs to the badge. Soft holds 500, so
  // a badge that picked the wrong resource would show a number no test expects.
  ResourceNotifierTest() {
    points = world.NewEntity();
    world.Get<Resource>(points) = Resource{"TalentPoint", 0, -1};
    other = world.NewEntity();
    world.Get<Resource>(other) = Resource{"Soft", 500, -1};
    button = scene.CreateObject("TalentsButton");
    buttonImage = &Fill(*button, GuiPalette::Secondary, true);
    badge = &MakeResourceBadge(*button, "TalentPointBadge", "TalentPoint", &tweens);
    badge->Start(world, loop);
  }
  // The world is a member of this class and is destroyed before the base fixture's loop and scene.
  // Unhooking here detaches the badge while everything it was started with still exists.
  ~ResourceNotifierTest() override { badge->Unhook(); }
  void SetPoints(int64_t amount) { world.Get<Resource>(points).Amount = amount; }
  float Alpha() const {
    return button->FindChild("TalentPointBadge")->GetBehaviour<OpacityGroup>()->Alpha;
  }

  World world;
  Entity points;
  Entity other;
  std::shared_ptr<SceneObject> button;
  Image* buttonImage = nullptr;
  ResourceNotifier* badge = nullptr;
};

TEST_F(ResourceNotifierTest, HiddenWithoutPointsAndTheButtonKeepsItsColour) {
  Advance(1.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(badge->ResourceAmount->Value, "0");
  EXPECT_FALSE(badge->IsHighlighted());
  EXPECT_EQ(buttonImage->Color, GuiPalette::Secondary);
}

TEST_F(ResourceNotifierTest, PointsShowTheirCountAndMakeTheButtonGlowUntilSpent) {
  SetPoints(3);
  Advance(0.3f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(badge->ResourceAmount->Value, "3") << "the badge reads its own resource, not Soft";
  EXPECT_TRUE(badge->IsHighlighted());
  EXPECT_NE(buttonImage->Color, GuiPalette::Secondary) << "half way to the glow colour";

  SetPoints(0);
  // One frame is enough for the badge to vanish and the highlight to end, though the button's
  // colour is given longer to settle.
  Advance(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(badge->IsHighlighted());
  Advance(1.0f);
  EXPECT_EQ(buttonImage->Color, GuiPalette::Secondary) << "the glow stops with the points";
}

// Samples one cycle: still at normal size just before the interval ends, near full swell one scale
// duration later, and back to normal and upright after a further 1.6 s.
TEST_F(ResourceNotifierTest, TheBadgeSwellsAfterItsIntervalAndTiltsWhileBig) {
  SceneObject& object = *badge->Object();
  EXPECT_TRUE(badge->IsAnimating());
  Advance(ResourceNotifier::DefaultInterval - 0.1f);
  EXPECT_FLOAT_EQ(object.Local.Scale.x, 1.0f);
  Advance(0.1f + ResourceNotifier::DefaultScaleDuration + 0.02f);
  EXPECT_NEAR(object.Local.Scale.x, ResourceNotifier::DefaultScaleValue, 0.05f);
  Advance(1.6f);
  EXPECT_NEAR(object.Local.Scale.x, 1.0f, 0.05f);
  EXPECT_NEAR(Tilt(object), 0.0f, 0.5f) << "each wobble ends upright";
}

TEST_F(ResourceNotifierTest, HidingTheBadgeStopsItsWobbleAndTheGlow) {
  SetPoints(2);
  Advance(0.1f);
  // Hides the parent button and not the badge itself, so the badge has to react to being hidden
  // from above.
  button->SetActive(false);
  EXPECT_FALSE(badge->IsAnimating());
  EXPECT_FALSE(badge->IsHighlighted());
  // The colour is back without a frame having run, so stopping the glow restores it directly
  // instead of leaving it partly blended.
  EXPECT_EQ(buttonImage->Color, GuiPalette::Secondary);
  button->SetActive(true);
  EXPECT_TRUE(badge->IsAnimating());
}

// --- Tab buttons

TEST_F(WidgetTest, SelectingATabRunsItsCallbackAndLightsItsIcons) {
  auto tab = scene.CreateObject("SkillTab");
  GameTabButton& button = tab->AddBehaviour<GameTabButton>();
  // The selection image sits on the tab object itself, while the icons are its children, so the
  // two can be restyled separately.
  Image& selection = tab->AddBehaviour<Image>();
  Image& icon = scene.CreateObject("SkillTabIcon", tab.get())->AddBehaviour<Image>();
  Image& badge = scene.CreateObject("SkillTabBadge", tab.get())->AddBehaviour<Image>();
  button.Icons = {&icon, &badge};
  button.SelectedImage = &selection;
  button.Selected = TabLook{"tab_on", glm::vec4(1.0f, 0.8f, 0.2f, 1.0f)};
  button.Unselected = TabLook{"tab_off", glm::vec4(0.3f, 0.3f, 0.3f, 1.0f)};
  int selections = 0;
  // Stores the callback without running it; the count stays at zero until the tab is selected.
  button.Initialize([&] { ++selections; }, "skill_fireball");
  EXPECT_EQ(icon.SpriteId, "skill_fireball");
  EXPECT_EQ(badge.SpriteId, "") << "only the first icon takes the sprite";

  // Deselecting changes the look but does not call back. The icons stay white and only their alpha
  // drops.
  button.SetSelected(false);
  EXPECT_EQ(selections, 0);
  EXPECT_FALSE(button.IsSelected());
  EXPECT_EQ(selection.SpriteId, "tab_off");
  EXPECT_EQ(icon.Color, glm::vec4(1.0f, 1.0f, 1.0f, GameTabButton::UnselectedIconAlpha));
  EXPECT_EQ(badge.Color, glm::vec4(1.0f, 1.0f, 1.0f, GameTabButton::UnselectedIconAlpha));

  button.SetSelected(true);
  EXPECT_EQ(selections, 1);
  EXPECT_TRUE(button.IsSelected());
  EXPECT_EQ(selection.SpriteId, "tab_on");
  EXPECT_EQ(selection.Color, glm::vec4(1.0f, 0.8f, 0.2f, 1.0f));
  EXPECT_EQ(icon.Color, glm::vec4(1.0f));
}

// Both the callback and the image pointers are optional, so selecting has to check each before
// using it.
TEST_F(WidgetTest, ATabWithoutCallbackOrImagesCanStillBeSelected) {
  GameTabButton& button = scene.CreateObject("BareTab")->AddBehaviour<GameTabButton>();
  button.Initialize(nullptr, "ignored");
  button.SetSelected(true);
  EXPECT_TRUE(button.IsSelected());
}

// --- The image rotator

struct RotatorCase {
  std::string Name;
  bool Clockwise;
  float Seconds;
  float Degrees;  // counter-clockwise as seen
  // Lets the test framework print a failing case by its name.
  friend std::ostream& operator<<(std::ostream& os, const RotatorCase& c) { return os << c.Name; }
};

class ImageRotatorTest : public WidgetTest, public ::testing::WithParamInterface<RotatorCase> {};

// A period of 4 s means 90 degrees per second, so 1.5 s gives 135 and 5 s gives 450. AngleDegrees
// keeps counting past a full turn instead of wrapping.
TEST_P(ImageRotatorTest, TurnsAtOneTurnPerPeriodQuarterAfterQuarter) {
  const RotatorCase& c = GetParam();
  auto rays = scene.CreateObject("Rays");
  rays->AddBehaviour<Image>();
  ImageRotator& rotator = rays->AddBehaviour<ImageRotator>();
  rotator.Period = 4.0f;
  rotator.Clockwise = c.Clockwise;
  rotator.Start(tweens);
  Advance(c.Seconds);
  EXPECT_NEAR(rotator.AngleDegrees(), c.Degrees, 1.0f);
  const glm::quat expected = glm::angleAxis(glm::radians(c.Degrees), glm::vec3(0, 0, 1));
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped. The 450 degree case needs this: its quaternion is the negative of the one for 90
  // degrees.
  EXPECT_NEAR(std::abs(glm::dot(rays->Local.Rotation, expected)), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageRotatorTest,
    ::testing::Values(RotatorCase{"HalfAQuarter", false, 0.5f, 45.0f},
                      // Loops add up instead of jumping back to the start.
                      RotatorCase{"PastTheFirstQuarter", false, 1.5f, 135.0f},
                      RotatorCase{"ClockwiseGoesTheOtherWay", true, 1.5f, -135.0f},
                      RotatorCase{"MoreThanATurn", false, 5.0f, 450.0f}),
    [](const ::testing::TestParamInfo<RotatorCase>& info) { return info.param.Name; });

// Covers the two reasons not to start: no image to turn, and a period of zero, which gives no
// usable speed.
TEST_F(WidgetTest, ARotatorWithoutAnImageOrAPeriodStaysStill) {
  ImageRotator& bare = scene.CreateObject("Bare")->AddBehaviour<ImageRotator>();
  bare.Start(tweens);
  EXPECT_FALSE(bare.IsTurning());
  auto still = scene.CreateObject("Still");
  still->AddBehaviour<Image>();
  ImageRotator& zero = still->AddBehaviour<ImageRotator>();
  zero.Period = 0.0f;
  zero.Start(tweens);
  EXPECT_FALSE(zero.IsTurning());
}

// --- Coming soon

struct ComingSoonCase {
  std::string Name;
  int32_t Level;
  int32_t Required;
  Text Expected;
  friend std::ostream& operator<<(std::ostream& os, const ComingSoonCase& c) {
    return os << c.Name;
  }
};

class ComingSoonTest : public WidgetTest, public ::testing::WithParamInterface<ComingSoonCase> {
 protected:
  // The level is captured by value, because the returned function is called after this method has
  // ended.
  ComingSoonServices Services(int32_t level) {
    return ComingSoonServices{&gui, [level] { return level; }};
  }
  RecordingGui gui;
};

TEST_P(ComingSoonTest, AButtonTapSaysWhatUnlocksItForOneSecond) {
  const ComingSoonCase& c = GetParam();
  auto object = scene.CreateObject("ArenaButton");
  GameButton& button = object->AddBehaviour<GameButton>();
  bool opened = false;
  // Added before Initialize, which has to remove it; added later, it would run alongside the
  // message.
  button.OnClick.AddListener([&] { opened = true; });
  ComingSoonButton& soon = object->AddBehaviour<ComingSoonButton>();
  soon.RequiredLevel = c.Required;
  soon.Services = Services(c.Level);
  soon.Initialize();
  ASSERT_TRUE(button.Click());
  EXPECT_FALSE(opened) << "the button's own action was replaced";
  ASSERT_EQ(gui.Messages.size(), 1u);
  EXPECT_EQ(gui.Messages[0].Kind, "CommonMessage");
  EXPECT_EQ(gui.Messages[0].Content, c.Expected);
  EXPECT_FLOAT_EQ(gui.Messages[0].Seconds, 1.0f);
}

TEST_P(ComingSoonTest, ATappedTownObjectSaysTheSameAndBouncesBack) {
  const ComingSoonCase& c = GetParam();
  auto object = scene.CreateObject("Arena");
  // Starting at 2 and not 1 shows that the bounce works from the object's own scale: it grows by
  // BounceGrowth above 2 and returns to 2.
  object->Local.Scale = glm::vec3(2.0f);
  ComingSoonCollider& soon = object->AddBehaviour<ComingSoonCollider>();
  soon.RequiredLevel = c.Required;
  soon.Services = Services(c.Level);
  soon.Tweens = &tweens;
  soon.Initialize();
  PointerEventData drag;
  // Marks the release as the end of a drag, which must give neither a message nor a bounce.
  drag.Dragged = true;
  soon.OnPointerUp(drag);
  EXPECT_TRUE(gui.Messages.empty()) << "the end of a drag is no tap";
  soon.OnPointerUp(PointerEventData{});
  ASSERT_EQ(gui.Messages.size(), 1u);
  EXPECT_EQ(gui.Messages[0].Content, c.Expected);
  // Stops at the top of the bounce to measure its peak; the next wait covers the way down, with a
  // few frames to spare.
  Advance(ComingSoonCollider::BounceUpSeconds);
  EXPECT_NEAR(object->Local.Scale.y, 2.0f + ComingSoonCollider::BounceGrowth, 0.02f);
  Advance(ComingSoonCollider::BounceDownSeconds + 0.05f);
  EXPECT_FLOAT_EQ(object->Local.Scale.y, 2.0f);
}

// The requirement is inclusive: level 4 of 5 names the missing level, while level 5 of 5 already
// gets the plain coming-soon text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComingSoonTest,
    ::testing::Values(ComingSoonCase{"BelowTheLevel", 4, 5, Text{"level_requires", {"5"}}},
                      ComingSoonCase{"AtTheLevel", 5, 5, Text{"coming_soon", {}}},
                      ComingSoonCase{"AboveTheLevel", 9, 5, Text{"coming_soon", {}}},
                      ComingSoonCase{"DefaultRequirement", 30, 100,
                                     Text{"level_requires", {"100"}}}),
    [](const ::testing::TestParamInfo<ComingSoonCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace bulwark
