// The HUD's resource counters on a real economy: amounts, the icon pulse, the shop's "+" buttons,
// the mana bar and the level bar.
#include "ui/resource_counters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "economy/player_level_system.h"
#include "economy/resource_changed_system.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/experience_balance.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "frame/singleton_components.h"
#include "gui_fixture.h"
#include "platform/ecs/systems.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "services/ports/analytics_port.h"
#include "ui/game_button.h"
#include "ui/shop_panel.h"

namespace bulwark {
namespace {

// The counters in the GUI fixture are tied here to a real world, resource system and post-update
// group. A test changes a resource, calls Step to have the change announced to the listening
// counters, then advances frames so the pulses and fills can run. Step moves no animation and
// Advance announces no change, so most checks need both, in that order. Currency, mana and level
// counters share this path and differ in what they draw from the amount.
GameConfiguration CounterConfiguration() {
  GameConfiguration configuration;
  // Each row ends with the starting amount and the capacity: Mana's 4 of 10 is the 0.4 fill
  // checked below. A capacity of -1 means no limit, so there is no share to show.
  configuration.Resources = {
      {"Soft", "icons/soft", 100, -1},        {"Hard", "icons/hard", 5, -1},
      {"Bolts", "icons/bolts", 7, -1},        {"Experience", "icons/experience", 0, 999},
      {"TalentPoint", "icons/talent", 0, -1}, {"Mana", "icons/mana", 4, 10},
  };
  return configuration;
}

class ResourceCountersTest : public testing::GuiFixture {
 protected:
  ResourceCountersTest() {
    // 100 points lead from level 1 to level 2 and 120 more to level 3, so a total of 160 is level
    // 2 with 60 of 120, half a bar.
    _balance._experiencePerLevel = {100, 120, 150};
    _balance._experiencePerLevelAbove = 150;
    _singleton = world.NewEntity();
    world.Get<IsSingleton>(_singleton);
    // The level system is added before the announcing system, so a level-up made in a Step is
    // already in place when that Step's changes go out. The singleton is passed as a lambda that
    // reads the member when called.
    _postUpdate.Add<PlayerLevelSystem>(
        world, [this] { return _singleton; }, _balance, resources, &_recordingGui);
    _postUpdate.Add<ResourceChangedSystem>(world);
    resources.Init();
    _postUpdate.Init();
    for (ResourceCounter* counter : gui.Root().GetBehavioursInChildren<ResourceCounter>(true))
      counter->Start(world);
    // The start announcements, and the pulses they set off.
    Step();
    Advance(1.0f);
  }

  // One fixed step's post-update group: level-ups, then the announcements.
  void Step() { _postUpdate.Run(); }

  SceneObject& Object(const std::string& name) {
    SceneObject* object = gui.Root().FindInChildren(name, true);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  std::string Text(const std::string& name) { return Object(name).GetBehaviour<Label>()->Value; }
  float IconScale(const std::string& name) { return Object(name).Local.Scale.x; }
  float Fill(const std::string& name) { return Object(name).GetBehaviour<Image>()->FillAmount; }
  // Frames of 1/60 s, returning the largest scale the icon reached.
  float AdvanceWatching(const std::string& icon, float seconds) {
    float largest = IconScale(icon);
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
      loop.RunFrame(1.0f / 60.0f);
      largest = std::max(largest, IconScale(icon));
    }
    return largest;
  }
  void SetResource(const std::string& id, int64_t amount, int64_t capacity) {
    Entity entity = resources.GetResourceEntity(id);
    // Writing the component directly bypasses AddResource, so a test can set amounts and
    // capacities that ordinary gains and costs might not produce. The event has to be attached by
    // hand because of that; Get adds the component when the entity lacks it, and the next Step
    // announces it.
    world.Replace(entity, Resource{id, amount, capacity});
    world.Get<ResourceChangedEvent>(entity);
  }

  // These members are destroyed before the GuiFixture base, so the counters in gui outlive the
  // world they listen to. Within the class, the world and the configuration come before the
  // resource system that is built on them.
  World world;
  GameContext context;
  RecordingAnalytics analytics;
  GameConfiguration configuration = CounterConfiguration();
  ResourceSystem resources{world, configuration, context, analytics};

 private:
  ExperienceBalance _balance;
  Entity _singleton;
  // Whatever the level system asks of its GUI goes to this recorder, so a level-up does not
  // disturb the gui under test.
  RecordingGui _recordingGui;
  // Declared last and so destroyed first, while the balance and the recorder its level system was
  // given still exist.
  SystemGroup _postUpdate{world, "post-update"};
};

// --- amounts -------------------------------------------------------------------------------------

struct CurrencyCase {
  // The resource id is also the prefix of the object names, so "Soft" leads to "SoftAmount".
  // Initial is the text expected at start and must match the amount in CounterConfiguration.
  const char* Resource;
  const char* Initial;
};

class CurrencyCounterTest : public ResourceCountersTest,
                            public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyCounterTest, ShowsTheAmountAtStartAndFollowsEveryChange) {
  const std::string id = GetParam().Resource;
  EXPECT_EQ(Text(id + "Amount"), GetParam().Initial);
  resources.AddResource(id, 1234, "Test", "Test");
  Step();
  // For Soft this is 100 + 1234 = "1334", then "1300" once 34 is taken away: plain digits without
  // separators.
  EXPECT_EQ(Text(id + "Amount"), std::to_string(std::stoll(GetParam().Initial) + 1234));
  resources.RemoveResource(id, 34, "Test", "Test");
  Step();
  EXPECT_EQ(Text(id + "Amount"), std::to_string(std::stoll(GetParam().Initial) + 1200));
}

INSTANTIATE_TEST_SUITE_P(TopPanel, CurrencyCounterTest,
                         ::testing::Values(CurrencyCase{"Soft", "100"}, CurrencyCase{"Hard", "5"},
                                           CurrencyCase{"Bolts", "7"}),
                         [](const auto& info) { return std::string(info.param.Resource); });

TEST_F(ResourceCountersTest, StoppedCounterNoLongerListens) {
  auto* view = Object("SoftCounter").GetBehaviour<ResourceGuiView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsListening());
  view->Stop();
  EXPECT_FALSE(view->IsListening());
  resources.AddResource("Soft", 50, "Test", "Test");
  Step();
  // The economy holds 150 by now, but the label keeps the last amount it was told.
  EXPECT_EQ(Text("SoftAmount"), "100");
  // Starting again picks up the amount it missed.
  view->Start(world);
  // No Step runs after the restart, so Start itself has to read the current amount and write it.
  EXPECT_EQ(Text("SoftAmount"), "150");
}

TEST_F(ResourceCountersTest, StartingTwiceOnOneWorldAnnouncesOnce) {
  auto* view = Object("HardCounter").GetBehaviour<ResourceGuiView>();
  // The fixture's constructor has already started every counter, so this is the second start on
  // the same world.
  view->Start(world);
  size_t listeners = 0;
  for (Entity e : world.GetFilter(Include<ResourceListener>{})) {
    // Listeners are components on entities. A repeated registration would appear as a second
    // entity pointing at the same view.
    if (world.Get<ResourceListener>(e).Listener == view) ++listeners;
  }
  EXPECT_EQ(listeners, 1u);
}

TEST(ResourceCounterLifetimeTest, OutlivingItsWorldIsSafe) {
  Scene scene;
  std::shared_ptr<SceneObject> object = scene.CreateObject("Counter");
  ResourceGuiView& view = object->AddBehaviour<ResourceGuiView>();
  view.ResourceId = "Soft";
  {
    // The inner scope destroys the world while the view is still listening. The view must notice
    // that by itself, and the later Stop must do nothing instead of reaching into the dead world.
    World world;
    view.Start(world);
    EXPECT_TRUE(view.IsListening());
  }
  EXPECT_FALSE(view.IsListening());
  view.Stop();
}

// --- the icon pulse ------------------------------------------------------------------------------

TEST_F(ResourceCountersTest, PulseSwellsTheIconAndEndsAtOne) {
  resources.AddResource("Soft", 10, "Test", "Test");
  Step();
  auto* view = Object("SoftCounter").GetBehaviour<ResourceGuiView>();
  EXPECT_TRUE(view->IsPulsing());
  // Half a second covers the whole pulse, so the largest value is its peak and the scale left
  // behind is its end.
  const float largest = AdvanceWatching("SoftIcon", 0.5f);
  EXPECT_NEAR(largest, IconPulse::DefaultScale, 0.01f);
  EXPECT_FLOAT_EQ(IconScale("SoftIcon"), 1.0f);
  EXPECT_FALSE(view->IsPulsing());
}

TEST_F(ResourceCountersTest, ChangeDuringAPulseRestartsItAndStillEndsAtOne) {
  resources.AddResource("Bolts", 10, "Test", "Test");
  Step();
  AdvanceWatching("BoltsIcon", 0.3f);  // on the way back down
  EXPECT_GT(IconScale("BoltsIcon"), 1.0f);
  resources.AddResource("Bolts", 10, "Test", "Test");
  Step();
  // The first pulse would have ended by now; the second one is still going.
  float largest = AdvanceWatching("BoltsIcon", 0.15f);
  EXPECT_TRUE(Object("BoltsCounter").GetBehaviour<ResourceGuiView>()->IsPulsing());
  largest = std::max(largest, AdvanceWatching("BoltsIcon", 0.5f));
  // The second pulse starts from an icon that is still enlarged. If it took that size as its base,
  // the peak would climb above DefaultScale and the icon would not settle at 1.
  EXPECT_LE(largest, IconPulse::DefaultScale + 1e-4f);
  EXPECT_FLOAT_EQ(IconScale("BoltsIcon"), 1.0f);
}

TEST_F(ResourceCountersTest, ManyChangesInARowNeverLeaveTheIconScaled) {
  for (int i = 0; i < 12; ++i) {
    resources.AddResource("Hard", 1, "Test", "Test");
    Step();
    // Three frames are too few for a pulse to finish, as the icon is still enlarged after 0.3 s in
    // the test above. Each of the twelve changes therefore interrupts the one before it.
    AdvanceWatching("HardIcon", 0.05f);
  }
  EXPECT_LE(AdvanceWatching("HardIcon", 0.6f), IconPulse::DefaultScale + 1e-4f);
  EXPECT_FLOAT_EQ(IconScale("HardIcon"), 1.0f);
}

// --- the shop's "+" ------------------------------------------------------------------------------

class AddButtonTest : public ResourceCountersTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(AddButtonTest, OpensTheShopOnTop) {
  ASSERT_TRUE(Tap(GetParam()));
  Advance(0.6f);
  auto* shop = dynamic_cast<ShopPanel*>(gui.Window(WindowKind::ShopPanel));
  // The cast gives null for a missing window as well as for one of another type, so this one check
  // covers both.
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_EQ(shop->Priority(), WindowPriority::OnTop);
}

TEST_P(AddButtonTest, OpensTheShopOverAnOpenWindow) {
  gui.OpenWindow(WindowKind::SettingsPanel, WindowPriority::Low, Entity{});
  Advance(0.6f);
  // The settings backdrop covers the bar, so press the button as its click would.
  Object(GetParam()).GetBehaviour<GameButton>()->OnClick.Invoke();
  Advance(0.6f);
  EXPECT_TRUE(gui.Window(WindowKind::ShopPanel)->IsOpen());
  // Names are listed in opening order, so the shop has to be the last one.
  EXPECT_EQ(gui.OpenWindowNames().back(), "ShopPanel");
}

INSTANTIATE_TEST_SUITE_P(TopPanel, AddButtonTest,
                         ::testing::Values("SoftAddButton", "HardAddButton", "BoltsAddButton"));

// --- fills -----------------------------------------------------------------------------------

struct FillCase {
  // Fill is the expected share of the bar, held between 0 and 1 whatever Amount and Capacity say.
  const char* Name;
  int64_t Amount;
  int64_t Capacity;
  float Fill;
};

class ManaFillTest : public ResourceCountersTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ManaFillTest, BarReachesAmountOverCapacity) {
  SetResource("Mana", GetParam().Amount, GetParam().Capacity);
  Step();
  Advance(0.5f);
  const float fill = Fill("ManaBarFill");
  // An amount divided by a zero capacity is not a usable fill. The separate check makes a NaN easy
  // to recognise in the failure output.
  EXPECT_FALSE(std::isnan(fill));
  EXPECT_FLOAT_EQ(fill, GetParam().Fill);
  // The text is not clamped like the bar: Overfull shows "15" beside a full bar and Negative shows
  // "-4" beside an empty one.
  EXPECT_EQ(Text("ManaAmount"), std::to_string(GetParam().Amount));
  EXPECT_FLOAT_EQ(IconScale("ManaIcon"), 1.0f);
}

// ZeroCapacity and Unlimited must give an empty bar, where a plain division would yield infinity
// or -3. Huge has operands near the top of int64_t, so scaling the amount up before dividing would
// overflow; the expected share is still 0.5.
INSTANTIATE_TEST_SUITE_P(
    Mana, ManaFillTest,
    ::testing::Values(FillCase{"Half", 5, 10, 0.5f}, FillCase{"Full", 10, 10, 1.0f},
                      FillCase{"Empty", 0, 10, 0.0f}, FillCase{"ZeroCapacity", 3, 0, 0.0f},
                      FillCase{"Unlimited", 3, -1, 0.0f}, FillCase{"Overfull", 15, 10, 1.0f},
                      FillCase{"Negative", -4, 10, 0.0f},
                      FillCase{"Huge", INT64_MAX / 2, INT64_MAX, 0.5f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ResourceCountersTest, ManaStartsFilledToItsShareAndPulses) {
  // The 4 of 10 was filled in during the constructor's Step and Advance, before any change made by
  // this test.
  EXPECT_FLOAT_EQ(Fill("ManaBarFill"), 0.4f);
  resources.AddResource("Mana", 1, "Test", "Test");
  Step();
  EXPECT_TRUE(Object("ManaCounter").GetBehaviour<ResourceGuiProgressView>()->IsPulsing());
}

TEST_F(ResourceCountersTest, NewFillReplacesARunningOne) {
  SetResource("Mana", 10, 10);
  Step();
  // After three frames the fill towards 1.0 is still under way when the next change asks for 0.2.
  // If the old one kept running, the two would write to the same bar and it could end at the wrong
  // share.
  AdvanceWatching("ManaIcon", 0.05f);
  SetResource("Mana", 2, 10);
  Step();
  Advance(0.3f);
  EXPECT_FLOAT_EQ(Fill("ManaBarFill"), 0.2f);
}

// --- the level bar -------------------------------------------------------------------------------

TEST_F(ResourceCountersTest, LevelBarShowsTheLevelAfterALevelUp) {
  EXPECT_EQ(Text("LevelBarLevel"), "1");
  EXPECT_FLOAT_EQ(Fill("LevelBarFill"), 0.0f);
  resources.AddResource("Experience", 50, "Test", "Test");
  Step();
  Advance(0.3f);
  EXPECT_EQ(Text("LevelBarLevel"), "1");
  // 50 of the 100 points that level 1 needs.
  EXPECT_FLOAT_EQ(Fill("LevelBarFill"), 0.5f);
  // 50 + 110: level 2 at 100, then 60 of the 120 needed for level 3.
  resources.AddResource("Experience", 110, "Test", "Test");
  Step();
  Advance(0.3f);
  EXPECT_EQ(Text("LevelBarLevel"), "2");
  EXPECT_FLOAT_EQ(Fill("LevelBarFill"), 0.5f);
  // Several levels in one step land on the last.
  resources.AddResource("Experience", 60 + 150 + 150, "Test", "Test");
  Step();
  Advance(0.3f);
  EXPECT_EQ(Text("LevelBarLevel"), "4");
  EXPECT_FLOAT_EQ(Fill("LevelBarFill"), 0.5f);
}

}  // namespace
}  // namespace bulwark
