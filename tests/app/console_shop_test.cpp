// The shop, the not-enough messages and the adverts in the running game, in the console (videos
// end on the next step) and as the window plays them (in the advert panel).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_session.h"
#include "battle/battle_end_system.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/singleton_components.h"
#include "platform/storage/preferences.h"
#include "platform/ui/label.h"
#include "ui/drop_profit.h"
#include "ui/shop_panel.h"

#include "../platform/storage/temp_folder.h"
#include "console_test_support.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Plays the shop, the advert offers and the settings switches through a whole game session, with
// console commands as the player's hand. A test sets its figures in the world, taps or buys by
// command, lets time pass with step or wait, and compares the resource amounts and the analytics
// log with what it expects. SetUp starts a session without the advert panel; a test that needs the
// panel, or no adverts, calls Start again, which replaces folder, session and console together.
class ShopSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(false); }
  void TearDown() override {
    _console.reset();
    _session.reset();
  }

  // May be called again within a test after SetUp has run. The console is built over the session
  // and the session's data lives in the folder, so they are let go in that order.
  void Start(bool advertPanel, bool adverts = true) {
    _console.reset();
    _session.reset();
    // A fresh folder: each start is a first launch with its privacy panel.
    _temp.emplace();
    _folder = _temp->Path();
    ASSERT_FALSE(_folder.empty());
    SessionError error;
    _session = console_test::StartSession(_folder, 5, &error, [&](SessionOptions& options) {
      options.AdvertPanel = advertPanel;
      options.Adverts = adverts;
    });
    ASSERT_NE(_session, nullptr) << error.Message;
    _console = std::make_unique<Console>(*_session);
    ASSERT_EQ(Run("tap GdprAcceptButton")["ok"], true);
    ASSERT_EQ(Run("tutorial skip")["ok"], true);
  }

  Json Run(const std::string& line) { return _console->Execute(line); }
  Json Tap(const std::string& name) { return Run("tap " + name); }
  // A resource id missing from the state reads as null, and turning that into a number throws, so
  // a mistyped id fails the test instead of counting as 0.
  int64_t Amount(const std::string& id) { return Run("state")["resources"][id]["amount"]; }
  Json Windows() { return Run("state")["windows"]; }
  void SetBestBattle(int64_t value) {
    Game& game = _session->GetGame();
    game.GetWorld().Get<MaxWaveSoftEarned>(game.SingletonEntity).Value = value;
  }
  ShopPanel& Shop() {
    return *dynamic_cast<ShopPanel*>(_session->GetGui().Window(WindowKind::ShopPanel));
  }
  // The analytics lines naming a watched advert.
  int AdsWatched() {
    // Reads the log afresh on each call. The quotes in the pattern keep a longer name from
    // matching, and a log that cannot be opened counts as 0.
    std::ifstream file(_session->DataFolder() / "analytics.jsonl");
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
      if (line.find("\"ad_finish:MainScreenOffer\"") != std::string::npos) ++count;
    }
    return count;
  }
  void OpenShop() {
    ASSERT_EQ(Tap("ShopButton")["ok"], true);
    Run("wait 0.6");
    ASSERT_EQ(Windows(), Json::array({"ShopPanel"}));
  }

  // Optional so that Start can put a new folder in its place; declared ahead of the session, it is
  // destroyed after it.
  std::optional<test_support::TempFolder> _temp;
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<Console> _console;
};

// 801 * 1.5 is 1201.5; the label and the payment both drop the half and agree on 1201.
TEST_F(ShopSessionTest, TheShopsCoinsOfferPaysOneAndAHalfBestBattlesOnTheNextStep) {
  SetBestBattle(801);
  OpenShop();
  EXPECT_EQ(Shop().AdsCupsRewardAmount->Value, "+1201");
  const int64_t before = Amount("Soft");
  ASSERT_EQ(Tap("CupsAdsButton")["ok"], true);
  EXPECT_EQ(Amount("Soft"), before);
  Run("step");
  EXPECT_EQ(Amount("Soft"), before + 1201);
  EXPECT_EQ(AdsWatched(), 1);
  // The coins fly to the shop's own counter while it is open.
  EXPECT_GT(_session->GetGui().DropProfit->FlyingIcons(), 0u);
}

TEST_F(ShopSessionTest, TheBoltAndTalentOffersPayOneEach) {
  OpenShop();
  const int64_t bolts = Amount("Bolts");
  const int64_t points = Amount("TalentPoint");
  ASSERT_EQ(Tap("BoltsAdsButton")["ok"], true);
  // The first video needs this step to end; a tap made while it still ran would pay nothing.
  Run("step");
  ASSERT_EQ(Tap("TalentsAdsButton")["ok"], true);
  Run("step");
  EXPECT_EQ(Amount("Bolts"), bolts + 1);
  EXPECT_EQ(Amount("TalentPoint"), points + 1);
  EXPECT_EQ(AdsWatched(), 2);
}

// A best battle of 100 makes the first offer pay 150. Both taps answer ok, because ok tells that
// the button took the tap, not that an offer began. Three steps, where one ends a video, would
// bring out a second reward that had only been queued.
TEST_F(ShopSessionTest, OneShowAtATimeATapWhileAVideoRunsPaysNothingMore) {
  SetBestBattle(100);
  OpenShop();
  const int64_t before = Amount("Soft");
  ASSERT_EQ(Tap("CupsAdsButton")["ok"], true);
  ASSERT_EQ(Tap("BoltsAdsButton")["ok"], true);
  const int64_t bolts = Amount("Bolts");
  Run("step 3");
  EXPECT_EQ(Amount("Soft"), before + 150);
  EXPECT_EQ(Amount("Bolts"), bolts);
  EXPECT_EQ(AdsWatched(), 1);
}

TEST_F(ShopSessionTest, AShortPurchaseLeadsToTheShopThroughItsMessage) {
  Game& game = _session->GetGame();
  const Entity soft = game.ResourceSystem->GetResourceEntity("Soft");
  // With nothing in hand the upgrade cannot be paid. The tap still answers ok; the refusal shows
  // in the message list.
  game.GetWorld().Get<Resource>(soft).Amount = 0;
  ASSERT_EQ(Tap("UpgradeCastleButton")["ok"], true);
  Run("wait 0.5");
  ASSERT_EQ(Run("state")["messages"].back(), "NotEnoughSoftMessage");
  ASSERT_EQ(Tap("NotEnoughSoftMessageShopButton")["ok"], true);
  Run("wait 0.6");
  EXPECT_EQ(Windows(), Json::array({"ShopPanel"}));
  EXPECT_EQ(Tap("NotEnoughSoftMessageShopButton")["ok"], false);  // hidden
}

TEST_F(ShopSessionTest, ThePostBattleOfferPaysItsCoinsWhenWatched) {
  _session->GetGui().ShowAdvertisingOffer(360);
  Run("wait 0.3");
  EXPECT_EQ(Run("state")["messages"].back(), "AdvertisingMessage");
  const int64_t before = Amount("Soft");
  ASSERT_EQ(Tap("AdvertisingMessageWatchButton")["ok"], true);
  Run("step");
  Run("wait 0.3");
  EXPECT_EQ(Amount("Soft"), before + 360);
  EXPECT_EQ(Tap("AdvertisingMessageWatchButton")["ok"], false);  // hidden once paid
  EXPECT_EQ(AdsWatched(), 1);
}

TEST_F(ShopSessionTest, ATutorialStepTakingTheScreenCancelsAPendingOfferAndHidesAShownOne) {
  Gui& gui = _session->GetGui();
  gui.ShowAdvertisingOffer(100);
  Run("wait 0.3");
  // A later battle's offer, still waiting for its delay as the battle end schedules it.
  BattleEndSystem::AfterBattleDisposable.Add(_session->GetGame().Platform().Reactive.After(
      1.0f, [&gui] { gui.ShowAdvertisingOffer(200); }));
  // Has to hide the offer of 100 and also drop the one of 200, due in a second; the wait of 2
  // outlasts that delay.
  gui.HideAdvertisingPanel();
  Run("wait 2");
  EXPECT_EQ(Tap("AdvertisingMessageWatchButton")["ok"], false);
  // The list still names the offer that is now hidden, so it tells what was shown, not what is on
  // the screen. A second entry would mean the later offer came through.
  EXPECT_EQ(Run("state")["messages"], Json::array({"AdvertisingMessage"}));
}

TEST_F(ShopSessionTest, AWindowVideoClosedEarlyIsSkippedAndStillPays) {
  Start(true);
  SetBestBattle(40);
  OpenShop();
  const int64_t before = Amount("Soft");
  ASSERT_EQ(Tap("CupsAdsButton")["ok"], true);
  Run("wait 1");
  EXPECT_EQ(Run("state")["messages"].back(), "AdvertPanel");
  EXPECT_EQ(Amount("Soft"), before);
  ASSERT_EQ(Tap("AdvertPanelCloseButton")["ok"], true);
  // Closing the panel pays at once, with no step in between: 40 * 1.5 = 60.
  EXPECT_EQ(Amount("Soft"), before + 60);
  EXPECT_EQ(AdsWatched(), 1);
}

TEST_F(ShopSessionTest, AWindowVideoWatchedToItsEndPaysOnce) {
  Start(true);
  OpenShop();
  const int64_t bolts = Amount("Bolts");
  ASSERT_EQ(Tap("BoltsAdsButton")["ok"], true);
  // The video has not paid after 4 seconds and has by 5.5, when its panel is gone without a tap.
  Run("wait 4");
  EXPECT_EQ(Amount("Bolts"), bolts);
  Run("wait 1.5");
  EXPECT_EQ(Amount("Bolts"), bolts + 1);
  EXPECT_EQ(Tap("AdvertPanelCloseButton")["ok"], false);  // gone
  EXPECT_EQ(AdsWatched(), 1);
}

TEST_F(ShopSessionTest, WithoutAdvertsNoOfferIsEverShown) {
  Start(false, false);
  _session->GetGui().ShowAdvertisingOffer(360);
  EXPECT_EQ(Tap("AdvertisingMessageWatchButton")["ok"], false);
  OpenShop();
  const int64_t soft = Amount("Soft");
  ASSERT_EQ(Tap("CupsAdsButton")["ok"], true);
  Run("step 2");
  EXPECT_EQ(Amount("Soft"), soft);
  EXPECT_EQ(AdsWatched(), 0);
}

TEST_F(ShopSessionTest, TheConsoleBuysAnOfferAsItsButtonDoesAndSaysWhyWhenItCannot) {
  // No shop window is opened: the command reaches the offer by itself. In its answer ok says the
  // command could be used, result whether a video started, and reason why it did not.
  SetBestBattle(100);
  const int64_t soft = Amount("Soft");
  const int64_t bolts = Amount("Bolts");
  // Done once the video is under way; nothing is asked for it.
  EXPECT_EQ(Run("buy offer cups"), (Json{{"ok", true}, {"result", true}}));
  // A second offer while that video plays is refused, not swapped in for the first one's reward.
  EXPECT_EQ(Run("buy offer bolts"),
            (Json{{"ok", true}, {"result", false}, {"reason", "pending"}}));
  Run("step 2");
  EXPECT_EQ(Amount("Soft"), soft + 150);
  EXPECT_EQ(Amount("Bolts"), bolts);
  EXPECT_EQ(Run("buy offer talents")["result"], true) << "free again once it is over";
  Run("step 2");
  EXPECT_EQ(AdsWatched(), 2);

  // A wrong or absent offer name is an error with ok false, unlike a refused offer, which keeps ok
  // true.
  EXPECT_EQ(Run("buy offer dragons"),
            (Json{{"ok", false}, {"error", "unknown offer: dragons (one of cups, bolts, talents)"}}));
  EXPECT_EQ(Run("buy offer"), (Json{{"ok", false}, {"error", "usage: buy offer cups|bolts|talents"}}));
  ASSERT_EQ(Run("mode Battle")["ok"], true);
  Run("step");
  EXPECT_EQ(Run("buy offer bolts")["error"], "the town cannot be used during a battle");
}

TEST_F(ShopSessionTest, WithoutAdvertsTheConsolesOfferIsUnavailable) {
  Start(false, false);
  const int64_t bolts = Amount("Bolts");
  EXPECT_EQ(Run("buy offer bolts"),
            (Json{{"ok", true}, {"result", false}, {"reason", "unavailable"}}));
  Run("step 2");
  EXPECT_EQ(Amount("Bolts"), bolts);
}

TEST_F(ShopSessionTest, TheSettingsSwitchesGoThroughTheSoundControllerAndStay) {
  ASSERT_EQ(Tap("SettingsButton")["ok"], true);
  Run("wait 0.6");
  ASSERT_EQ(Windows(), Json::array({"SettingsPanel"}));
  ASSERT_EQ(Tap("MusicButton")["ok"], true);
  ASSERT_EQ(Tap("ShadowsButton")["ok"], true);
  Preferences& prefs = _session->GetGame().Platform().Prefs;
  // The fallback of 1 stands for a switch never touched, so a 0 must have been stored. Sound is
  // read too, to show that the music switch left it alone.
  EXPECT_EQ(prefs.GetInt("Music", 1), 0);
  EXPECT_EQ(prefs.GetInt("Sound", 1), 1);
  EXPECT_EQ(prefs.GetInt("Shadows", 1), 0);
  EXPECT_FALSE(_session->GetGame().Engine.HardShadows);
  ASSERT_EQ(Tap("SettingsPanelCloseButton")["ok"], true);
  Run("wait 0.6");
  ASSERT_EQ(Tap("SettingsButton")["ok"], true);
  Run("wait 0.6");
  // The panel was closed and opened again, so finding the off mark shows that the state was kept;
  // the tap turns the music back on.
  EXPECT_EQ(Tap("MusicOff")["ok"], true);  // shown, and a tap on it reaches the switch
  EXPECT_EQ(prefs.GetInt("Music", 1), 1);
}

}  // namespace
}  // namespace bulwark
