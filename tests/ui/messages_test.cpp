// The game's pop-up messages: how long they stay, what showing again does, and the not-enough
// messages' way to the shop.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/ui/label.h"
#include "ui/strings.h"

namespace bulwark {
namespace {

using Names = std::vector<std::string>;

// These tests show messages through Gui's Show calls, move time with Advance and check by object
// name whether each message is still active. A message is on screen somewhat longer than the
// duration it was given, so the checks sit on both sides of the expected end. The not-enough tests
// run once for each of two messages and also follow the shop button into the window list.
class MessagesTest : public testing::GuiFixture {};

// Message is the object's name as well as the prefix of its buttons' names. Show is the Gui method
// that brings that message up.
struct NotEnoughCase {
  const char* Message;
  void (Gui::*Show)();
};

class NotEnoughMessageTest : public MessagesTest,
                             public ::testing::WithParamInterface<NotEnoughCase> {
 protected:
  void ShowIt() { (gui.*GetParam().Show)(); }
  // "NotEnoughSoftMessage" with "ShopButton" gives "NotEnoughSoftMessageShopButton", the name Tap
  // looks for.
  std::string Name(const std::string& suffix) const { return GetParam().Message + suffix; }
};

TEST_P(NotEnoughMessageTest, GoToShopHidesTheMessageAndOpensTheShopOverALowWindow) {
  gui.OpenWindow(WindowKind::TalentsWindow, WindowPriority::Low, Entity{});
  Advance(0.6f);
  ShowIt();
  Advance(0.3f);
  ASSERT_TRUE(Tap(Name("ShopButton")));
  Advance(0.6f);
  EXPECT_FALSE(IsActive(GetParam().Message));
  // The low window has to stay open beneath the shop, so both names are expected, in opening
  // order.
  EXPECT_EQ(gui.OpenWindowNames(), (Names{"TalentsWindow", "ShopPanel"}));
  EXPECT_EQ(gui.Window(WindowKind::ShopPanel)->Priority(), WindowPriority::OnTop);
}

TEST_P(NotEnoughMessageTest, CloseOnlyHides) {
  ShowIt();
  Advance(0.3f);
  ASSERT_TRUE(Tap(Name("CloseButton")));
  Advance(0.3f);
  EXPECT_FALSE(IsActive(GetParam().Message));
  EXPECT_TRUE(gui.OpenWindowNames().empty());
}

TEST_P(NotEnoughMessageTest, StaysFifteenSecondsThenShrinksAway) {
  ShowIt();
  Advance(15.1f);
  EXPECT_TRUE(IsActive(GetParam().Message));
  // The checks at 15.1 s and 15.6 s bracket the end: the full stay must have passed and the shrink
  // must be over within the next half second.
  Advance(0.5f);
  EXPECT_FALSE(IsActive(GetParam().Message));
}

TEST_P(NotEnoughMessageTest, ShownTwiceTheShopButtonStillOpensTheShopOnce) {
  ShowIt();
  Advance(0.3f);
  ShowIt();
  Advance(0.3f);
  ASSERT_TRUE(Tap(Name("ShopButton")));
  Advance(0.6f);
  EXPECT_EQ(gui.OpenWindowNames(), (Names{"ShopPanel"}));
  // If the second show had hooked up the button again, one tap would ask for the shop twice. The
  // extra request could sit in the queue, so the open windows alone would not prove the point.
  EXPECT_TRUE(gui.Windows().QueuedWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BothInstances, NotEnoughMessageTest,
    ::testing::Values(NotEnoughCase{"NotEnoughSoftMessage", &Gui::ShowNotEnoughSoft},
                      NotEnoughCase{"NotEnoughCoinsMessage", &Gui::ShowNotEnoughCoins}),
    [](const auto& info) { return std::string(info.param.Message); });

TEST_F(MessagesTest, TheTwoNotEnoughMessagesNameWhatIsMissing) {
  EXPECT_EQ(gui.NotEnoughSoftMessage->Text->Value, Strings::GetDefault("not_enough_soft"));
  EXPECT_EQ(gui.NotEnoughCoinsMessage->Text->Value, Strings::GetDefault("not_enough_coins"));
}

TEST_F(MessagesTest, ACommonMessageShownAgainTakesTheNewTextAndDuration) {
  gui.ShowCommonMessage(Text{"coming_soon", {}}, 1.0f);
  Advance(0.8f);
  gui.ShowCommonMessage(Text{"wave_required", {"4"}}, 3.0f);
  EXPECT_EQ(gui.CommonMessage->Text->Value, Strings::Get(Text{"wave_required", {"4"}}));
  // The first show would have gone after 1.4 s; the second runs its full 3 s from its start.
  Advance(3.1f);
  EXPECT_TRUE(IsActive("CommonMessage"));
  // With about 0.4 s on top of its duration, the 3 s message ends near 3.4 s: still there at 3.1
  // s, gone at 3.5 s.
  Advance(0.4f);
  EXPECT_FALSE(IsActive("CommonMessage"));
}

TEST_F(MessagesTest, TheShortBattleNoticeIsItsOwnInstance) {
  gui.ShowTextOnlyMessage(Text{"on_cooldown", {}}, 0.7f);
  EXPECT_TRUE(IsActive("TextOnlyMessage"));
  EXPECT_FALSE(IsActive("CommonMessage"));
  Advance(1.2f);
  EXPECT_FALSE(IsActive("TextOnlyMessage"));
}

TEST_F(MessagesTest, TheWaveMessageNamesTheWaveForOnePointFourSeconds) {
  gui.ShowWaveMessage(12);
  EXPECT_EQ(gui.WaveMessage->Text->Value, Strings::GetDefault("wave") + " 12");
  // 1.4 s plus the same 0.4 s puts the end near 1.8 s, between the checks at 1.7 s and 2.0 s.
  Advance(1.7f);
  EXPECT_TRUE(IsActive("WaveMessage"));
  Advance(0.3f);
  EXPECT_FALSE(IsActive("WaveMessage"));
}

TEST_F(MessagesTest, TheBattleStatisticsStayUntilClosed) {
  gui.ShowDebugBattleStat("dps 12.5");
  EXPECT_EQ(gui.DebugBattleStatMessage->Text->Value, "dps 12.5");
  // Two minutes is far past the fifteen seconds of the not-enough messages, so a timed close would
  // show up here.
  Advance(120.0f);
  ASSERT_TRUE(IsActive("DebugBattleStatMessage"));
  ASSERT_TRUE(Tap("DebugBattleStatMessageCloseButton"));
  Advance(0.3f);
  EXPECT_FALSE(IsActive("DebugBattleStatMessage"));
}

}  // namespace
}  // namespace bulwark
