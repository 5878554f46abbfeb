// The window's advert: a countdown in real time that ends the video, or a close that skips it;
// and the post-battle offer's view.
#include "ui/advertising_panel.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/advertising_offer_message.h"
#include "ui/strings.h"

namespace bulwark {
namespace {

// The panel's callback stores its flag in result and counts its calls in closes. An empty result
// means the video is still running, true that it was watched and false that it was skipped; closes
// exposes a second call.
class AdvertisingPanelTest : public testing::GuiFixture {
 protected:
  void Show(float seconds) {
    gui.ShowAdvertPanel(seconds, [this](bool finished) {
      ++closes;
      result = finished;
    });
  }
  std::optional<bool> result;
  int closes = 0;
};

TEST_F(AdvertisingPanelTest, TheCountdownRunsOutInRealTimeAndEndsTheVideoAsWatched) {
  time.TimeScale = 0.02f;  // a slowed game does not stretch a video
  Show(5.0f);
  EXPECT_TRUE(IsActive("AdvertPanel"));
  EXPECT_EQ(gui.AdvertPanel->Countdown->Value, Strings::Get(Text{"advert_countdown", {"5"}}));
  Advance(4.0f);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(gui.AdvertPanel->Countdown->Value, Strings::Get(Text{"advert_countdown", {"1"}}));
  // 4.0 + 1.2 = 5.2 real seconds pass the 5 second limit, whereas time scaled by 0.02 would have
  // reached only about 0.1.
  Advance(1.2f);
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsActive("AdvertPanel"));
}

TEST_F(AdvertisingPanelTest, TheBarEmptiesWithTheCountdown) {
  Show(5.0f);
  const Image& bar = *gui.AdvertPanel->Progress;
  EXPECT_FLOAT_EQ(bar.FillAmount, 1.0f);
  Advance(2.0f);
  // 3 of 5 seconds remain, so 0.6; the tolerance allows for frame steps.
  EXPECT_NEAR(bar.FillAmount, 0.6f, 0.03f);
  Advance(2.0f);
  EXPECT_NEAR(bar.FillAmount, 0.2f, 0.03f);
}

TEST_F(AdvertisingPanelTest, ClosingEarlyEndsTheVideoAsSkippedOnce) {
  Show(5.0f);
  Advance(1.0f);
  ASSERT_TRUE(Tap("AdvertPanelCloseButton"));
  EXPECT_EQ(result, std::optional<bool>(false));
  // Runs to 7 seconds, past the original end, to show that the closed countdown does not report
  // again.
  Advance(6.0f);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsActive("AdvertPanel"));
}

TEST_F(AdvertisingPanelTest, ThePanelTakesTheTapsMeantForTheScreenBelow) {
  Show(5.0f);
  EXPECT_FALSE(Tap("BattleButton"));
}

TEST_F(AdvertisingPanelTest, WithoutAGameThereIsNoOfferToShow) {
  // With no game attached the request is ignored and the message stays inactive.
  gui.ShowAdvertisingOffer(400);
  EXPECT_FALSE(IsActive("AdvertisingMessage"));
  gui.HideAdvertisingPanel();  // harmless
}

}  // namespace
}  // namespace bulwark
