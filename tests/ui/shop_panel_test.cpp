// The shop window without a game: its landing points, the main screen it hides, and where
// flights go while it is open.
#include "ui/shop_panel.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "ui/gui_layout.h"
#include "ui/drop_profit.h"

namespace bulwark {
namespace {

// Opens the shop window in a GUI without a game and checks three things: where resource flights
// land, which screens are visible, and how the dotted backdrop moves and hides its dots. The GUI
// root answers with the main screen's counters while the shop is closed and passes on the shop's
// own targets while it is open, so the same question is asked before, during and after an opening.
// The backdrop tests read the background's offset and its dots frame by frame and work out for
// themselves which dots ought to be visible.
class ShopPanelTest : public testing::GuiFixture {
 protected:
  ShopPanel& Shop() { return *dynamic_cast<ShopPanel*>(gui.Window(WindowKind::ShopPanel)); }
  glm::vec3 CentreOf(const std::string& name) {
    return GuiPosition(gui.GetCanvas(), gui.Root().FindInChildren(name, true));
  }
  void OpenShop() {
    gui.OpenShop();
    Advance(0.6f);
  }
};

struct DestinationCase {
  const char* Resource;
  const char* Target;  // empty: nowhere in particular
};

class ShopDestinationTest : public ShopPanelTest,
                            public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(ShopDestinationTest, EachResourceLandsOnItsOwnCounter) {
  OpenShop();
  const glm::vec3 destination = Shop().GetResourceDestination(GetParam().Resource);
  if (std::string(GetParam().Target).empty()) {
    EXPECT_EQ(destination, glm::vec3(0.0f));
    return;
  }
  EXPECT_EQ(destination, CentreOf(GetParam().Target));
  // Zero is the answer for a resource without a counter, so a real landing point must differ from
  // it to mean anything.
  EXPECT_NE(destination, glm::vec3(0.0f));
  // The flights of the GUI root follow the shop while it is open.
  EXPECT_EQ(gui.ResourceDestination(GetParam().Resource), destination);
}

INSTANTIATE_TEST_SUITE_P(Resources, ShopDestinationTest,
                         ::testing::Values(DestinationCase{"Soft", "SoftTarget"},
                                           DestinationCase{"Hard", "HardTarget"},
                                           DestinationCase{"Bolts", "BoltsTarget"},
                                           DestinationCase{"TalentPoint", "TalentsTarget"},
                                           DestinationCase{"Experience", ""},
                                           DestinationCase{"", ""}),
                         [](const auto& info) {
                           // A generated test name may not be empty, so the case with the empty
                           // resource gets a word of its own.
                           const std::string id = info.param.Resource;
                           return id.empty() ? std::string("Empty") : id;
                         });

TEST_F(ShopPanelTest, ClosedTheFlightsGoToTheMainScreensCounters) {
  EXPECT_EQ(gui.ResourceDestination("Soft"), CentreOf("SoftCounter"));
  EXPECT_EQ(gui.ResourceDestination("Bolts"), CentreOf("BoltsCounter"));
  EXPECT_EQ(gui.ResourceDestination("TalentPoint"), CentreOf("TalentsButton"));
  OpenShop();
  // SoftCounter belongs to the main screen and the shop lands soft currency on SoftTarget, so the
  // answer must move away on opening and come back after the close.
  EXPECT_NE(gui.ResourceDestination("Soft"), CentreOf("SoftCounter"));
  Shop().Close(true);
  Advance(0.1f);
  EXPECT_EQ(gui.ResourceDestination("Soft"), CentreOf("SoftCounter"));
}

TEST_F(ShopPanelTest, OpenItHidesTheMainScreen) {
  OpenShop();
  EXPECT_FALSE(IsActive("MainScreen"));
  EXPECT_TRUE(IsActive("CupsAdsButton"));
  EXPECT_TRUE(IsActive("BoltsAdsButton"));
  EXPECT_TRUE(IsActive("TalentsAdsButton"));
  Shop().Close(true);
  Advance(0.1f);
  EXPECT_TRUE(IsActive("MainScreen"));
}

TEST_F(ShopPanelTest, WithoutAGameTheOffersPayNothingAndShowNothing) {
  OpenShop();
  EXPECT_EQ(Shop().AdsCupsRewardAmount->Value, "+0");
  EXPECT_TRUE(Tap("CupsAdsButton"));
  Advance(1.0f);
  // The tap itself is accepted, but a reward of +0 must not send any icon on its way, even a
  // second later.
  EXPECT_EQ(gui.DropProfit->FlyingIcons(), 0u);
}

TEST_F(ShopPanelTest, TheBackdropDriftsAndKeepsItsDotsInsideTheFrame) {
  OpenShop();
  SceneObject* background = Shop().Background;
  ASSERT_NE(background, nullptr);
  const glm::vec2 before = background->Layout->AnchoredPosition;
  Advance(1.5f);
  const glm::vec2 halfway = background->Layout->AnchoredPosition;
  // Half of the full drift is expected after 1.5 s: -76.8 across and -44.35 down. The tolerance of
  // 3 units allows for the frames not landing on the exact moment.
  EXPECT_NEAR(halfway.x - before.x, -153.6f * 0.5f, 3.0f);
  EXPECT_NEAR(halfway.y - before.y, -88.7f * 0.5f, 3.0f);
  const GuiRect frame = gui.GetCanvas().CanvasRectOf(*gui.Root().FindInChildren("ShopPanelFrame"));
  int shown = 0;
  for (const auto& dot : background->Children()) {
    // Hidden dots may lie outside the frame, so only the shown ones are measured.
    if (!dot->ActiveSelf()) continue;
    ++shown;
    const GuiRect rect = gui.GetCanvas().CanvasRectOf(*dot);
    EXPECT_GE(rect.Min.x, frame.Min.x);
    EXPECT_LE(rect.Max.x, frame.Max.x);
    EXPECT_GE(rect.Min.y, frame.Min.y);
    EXPECT_LE(rect.Max.y, frame.Max.y);
  }
  // Without this the loop would also pass if every dot were hidden.
  EXPECT_GT(shown, 4);
}

// Every frame of a loop and a half, hidden and then shown, each dot is shown exactly when its
// centre keeps the margin inside the frame's edges: the cull looks only at the dots that may have
// crossed one, and must miss none.
TEST_F(ShopPanelTest, EveryFrameADotIsShownExactlyWhileInsideTheMargin) {
  SceneObject* background = Shop().Background;
  ASSERT_NE(background, nullptr);
  const SceneObject* frame = gui.Root().FindInChildren("ShopPanelFrame", true);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->Layout);
  // The limit applies to a dot's centre, measured from the middle of the frame. Half a dot is
  // taken off besides the margin, so a dot exactly at the limit still has its edge a full margin
  // away from the frame's edge.
  const glm::vec2 limit = frame->Layout->Size * 0.5f -
                          glm::vec2(GuiLayout::Shop::DotMargin + GuiLayout::Shop::DotSize * 0.5f);
  int shownSeen = 0;
  int hiddenSeen = 0;
  auto check = [&](int frameNumber) {
    const glm::vec2 offset = background->Layout->AnchoredPosition;
    for (const auto& dot : background->Children()) {
      // A dot's own position is relative to the background, which is what drifts, so the two are
      // added to place the dot in the frame.
      const glm::vec2 p = dot->Layout->AnchoredPosition + offset;
      const bool inside = std::fabs(p.x) <= limit.x && std::fabs(p.y) <= limit.y;
      // A failed assertion here leaves only the lambda, so the remaining frames are still run and
      // checked.
      ASSERT_EQ(dot->ActiveSelf(), inside) << "frame " << frameNumber << " at " << p.x << ", " << p.y;
      (inside ? shownSeen : hiddenSeen)++;
    }
  };
  // The shop has not been opened during these 150 frames (2.5 s), so the rule must hold for a
  // closed window as well.
  for (int i = 0; i < 150; ++i) {
    loop.RunFrame(1.0f / 60.0f);
    check(i);
  }
  OpenShop();
  for (int i = 150; i < 300; ++i) {
    loop.RunFrame(1.0f / 60.0f);
    check(i);
  }
  // Both outcomes must have occurred, or the comparison above would have proved only half of the
  // rule.
  EXPECT_GT(shownSeen, 0);
  EXPECT_GT(hiddenSeen, 0);
}

}  // namespace
}  // namespace bulwark
