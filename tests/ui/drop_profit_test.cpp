// The reward flight: how many icons fly, where they end, and that its randomness is cosmetic.
#include "ui/drop_profit.h"

#include <string>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Checks the reward flight in two ways: the icon count by a table, and the flight itself frame by
// frame in the GUI fixture. The fixture gives the flight its own random streams and a destination
// callback that counts its calls, so a test can tell how often a target was asked for and which
// stream was drawn on. FlyResource puts the first icon out at once; the others appear as Advance
// runs frames.
struct CountCase {
  const char* Resource;
  int32_t Number;
  int32_t Icons;
};

class IconCountTable : public ::testing::TestWithParam<CountCase> {};

TEST_P(IconCountTable, SoftAlwaysShowsTenOthersTheirAmountUpToTen) {
  EXPECT_EQ(DropProfit::IconCount(GetParam().Resource, GetParam().Number), GetParam().Icons);
}

// The amount does not matter for "Soft", not even at 0. For the others it is held between 0 and
// 10, so 50 gives 10 and -4 gives 0.
INSTANTIATE_TEST_SUITE_P(Rewards, IconCountTable,
                         ::testing::Values(CountCase{"Soft", 3, 10}, CountCase{"Soft", 0, 10},
                                           CountCase{"Soft", 5000, 10}, CountCase{"Bolts", 1, 1},
                                           CountCase{"Hard", 50, 10}, CountCase{"Bolts", 0, 0},
                                           CountCase{"TalentPoint", -4, 0},
                                           CountCase{"TalentPoint", 10, 10}));

class DropProfitTest : public testing::GuiFixture {
 protected:
  // The flight keeps a pointer into streams and a callback that captures this, so it must not run
  // once these members are gone.
  DropProfitTest() {
    drop = gui.DropProfit;
    drop->Looks = &streams.Looks;
    drop->Destination = [this](const std::string& id) {
      ++asked;
      return id == "Bolts" ? target : glm::vec3(100.0f, 900.0f, 0.0f);
    };
  }
  // The flying icons now, as the object tree holds them.
  size_t Icons() const { return drop->FlyingIcons(); }

  RandomStreams streams{11, 12};
  DropProfit* drop = nullptr;
  glm::vec3 target{470.0f, 910.0f, 0.0f};
  int asked = 0;
};

TEST_F(DropProfitTest, IconsComeOneAfterAnotherAndAllGoOnArrival) {
  drop->FlyResource({"Hard", 50, glm::vec3(270.0f, 300.0f, 0.0f)});
  EXPECT_EQ(Icons(), 1u);
  size_t most = 0;
  for (int frame = 0; frame < 60 * 3; ++frame) {
    Advance(1.0f / 60.0f);
    most = std::max(most, Icons());
  }
  // The peak is taken after each frame; ten at once means the last icon set out before the first
  // one arrived.
  EXPECT_EQ(most, 10u);
  EXPECT_EQ(asked, 10);  // asked anew for every icon
  EXPECT_EQ(Icons(), 0u);
}

TEST_F(DropProfitTest, ARewardOfNothingShowsNoIcon) {
  drop->FlyResource({"Bolts", 0, glm::vec3(270.0f, 300.0f, 0.0f)});
  Advance(1.0f);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Icons(), 0u);
}

TEST_F(DropProfitTest, AnIconBurstsOutStaysOnScreenAndEndsOnItsCounter) {
  const glm::vec3 start(270.0f, 300.0f, 0.0f);
  drop->FlyResource({"Bolts", 1, start});
  ASSERT_EQ(Icons(), 1u);
  // Holding a shared pointer keeps the icon readable after the flight has destroyed it, which the
  // loop's condition relies on.
  std::shared_ptr<SceneObject> icon = gui.DropProfit->Object()->Children().front();
  glm::vec2 last(start);
  float farthest = 0.0f;
  for (int frame = 0; frame < 60 * 2 && !icon->IsDestroyed(); ++frame) {
    // Read before the frame runs, so at the end it holds the place one frame short of arrival;
    // hence the tolerance of 12 around the target.
    last = icon->Layout->AnchoredPosition;
    farthest = std::max(farthest, glm::length(last - glm::vec2(start)));
    EXPECT_GE(last.x, 0.0f);
    EXPECT_LE(last.x, 540.0f);
    EXPECT_GE(last.y, 0.0f);
    EXPECT_LE(last.y, 960.0f);
    Advance(1.0f / 60.0f);
  }
  EXPECT_TRUE(icon->IsDestroyed());
  EXPECT_NEAR(last.x, target.x, 12.0f);
  EXPECT_NEAR(last.y, target.y, 12.0f);
  EXPECT_GT(farthest, 50.0f);
}

TEST_F(DropProfitTest, TheFlightDrawsOnTheLooksStreamAndLeavesTheGameStreamAlone) {
  drop->FlyResource({"Soft", 3, glm::vec3(270.0f, 300.0f, 0.0f)});
  Advance(3.0f);
  // Fresh streams with the same seeds give the numbers an unused stream would give next: equal
  // means nothing was drawn from it, different means something was.
  RandomStreams untouched{11, 12};
  EXPECT_EQ(streams.Game.NextUInt(), untouched.Game.NextUInt());
  EXPECT_NE(streams.Looks.NextUInt(), untouched.Looks.NextUInt());
}

}  // namespace
}  // namespace bulwark
