// Rewarded shows: paid on any completion, not at all without a service or after a failure, and
// reported to analytics under the one placement every offer uses.
#include "services/advertising_manager.h"

#include <gtest/gtest.h>

#include "advertising_test_support.h"

namespace bulwark::testing {
namespace {

using AdvPlacement = AdvertisingManager::AdvPlacement;

// The bare Manager() call matters: the fixture builds the manager on first use, and building it is
// what reaches the client's Initialize. The client's TestMode starts out true, so reading false
// here proves that the manager passed it.
TEST_F(AdvertisingTest, InitialisesTheServiceWithTheGameIdAndTestModeOff) {
  Manager();
  EXPECT_EQ(_client.GameIds, std::vector<std::string>{"1234567"});
  EXPECT_FALSE(_client.TestMode);
}

// The parameter is the state that the client reports at the end of the show, so the same test body
// runs for a watched and for a skipped advert.
class AdvertisingCompletion : public AdvertisingTest,
                              public ::testing::WithParamInterface<AdShowCompletionState> {};

TEST_P(AdvertisingCompletion, ASkippedAdvertStillPays) {
  int rewards = 0;
  // Free only says that the show was accepted. The reward callback is held until the client
  // reports completion, which is why the counter is still 0 after this call and becomes 1 after
  // Complete.
  EXPECT_EQ(Manager().ShowRewarded([&] { ++rewards; }, AdvPlacement::MainScreenOffer),
            PurchaseResult::Free())
      << "asked for, with no price";
  EXPECT_EQ(_client.Shows, std::vector<std::string>{"Rewarded_Android"});
  EXPECT_EQ(rewards, 0);
  _client.Complete(GetParam());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(_analytics.Ads,
            (std::vector<RecordingAnalytics::AdCall>{{"MainScreenOffer", PlayMinutes}}));
  // The reward is spent: a second report pays nothing.
  _client.Complete(GetParam());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(_analytics.Ads.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(States, AdvertisingCompletion,
                         ::testing::Values(AdShowCompletionState::Completed,
                                           AdShowCompletionState::Skipped));

TEST_F(AdvertisingTest, WithoutAnInitialisedServiceNothingHappens) {
  // This has to come before the first Manager() call, because the client reads the flag inside
  // Initialize, while the manager is being built.
  _client.InitializeAtOnce = false;
  int rewards = 0;
  EXPECT_EQ(Manager().ShowRewarded([&] { ++rewards; }, AdvPlacement::MainScreenOffer),
            PurchaseResult::Refused(PurchaseRefusal::Unavailable));
  // The refusal comes from the manager itself: the client is never asked to show anything, and no
  // reward is left waiting for a later show.
  EXPECT_TRUE(_client.Shows.empty());
  EXPECT_FALSE(Manager().HasPendingReward());
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(_analytics.Ads.empty());
}

TEST_F(AdvertisingTest, AFailedShowPaysNothingAndTheNextShowReplacesItsReward) {
  int first = 0;
  int second = 0;
  Manager().ShowRewarded([&] { ++first; }, AdvPlacement::MainScreenOffer);
  _client.Fail();
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(_analytics.Ads.empty());
  // One single log line has to carry the placement id, the error's name and the client's message.
  // Capturing starts in the fixture's SetUp.
  bool logged = false;
  for (const std::string& line : Log::Captured()) {
    logged = logged || (line.find("Rewarded_Android") != std::string::npos &&
                        line.find("NOT_READY") != std::string::npos &&
                        line.find("no fill") != std::string::npos);
  }
  EXPECT_TRUE(logged);

  // The failed show must have dropped its callback. If it were still held, the completion below
  // could raise the first counter as well.
  Manager().ShowRewarded([&] { ++second; }, AdvPlacement::MainScreenOffer);
  _client.Complete();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

struct RefusedShowCase {
  AdShowError Error;
  PurchaseRefusal Answer;
};

class AdvertisingRefusedAtOnce : public AdvertisingTest,
                                 public ::testing::WithParamInterface<RefusedShowCase> {};

// The client reports this failure from inside Show, so it arrives while ShowRewarded is still
// running. The answer returned must already reflect it, and the manager must not be left in the
// showing state.
TEST_P(AdvertisingRefusedAtOnce, IsAnsweredAsRefusedAndTheNextShowGoesAhead) {
  int rewards = 0;
  _client.RefuseAtOnce = GetParam().Error;
  EXPECT_EQ(Manager().ShowRewarded([&] { ++rewards; }, AdvPlacement::ShopCups),
            PurchaseResult::Refused(GetParam().Answer));
  EXPECT_FALSE(Manager().IsShowing());
  EXPECT_EQ(rewards, 0);
  // Without the reset the client would turn down the second show too, and the test could not tell
  // a recovered manager from a stuck one.
  _client.RefuseAtOnce.reset();
  EXPECT_EQ(Manager().ShowRewarded([&] { ++rewards; }, AdvPlacement::ShopCups),
            PurchaseResult::Free());
  _client.Complete();
  EXPECT_EQ(rewards, 1);
}

// An advert that cannot be had is answered as Unavailable, while one that is already running is
// answered as Pending.
INSTANTIATE_TEST_SUITE_P(
    Errors, AdvertisingRefusedAtOnce,
    ::testing::Values(RefusedShowCase{AdShowError::NotReady, PurchaseRefusal::Unavailable},
                      RefusedShowCase{AdShowError::NotInitialized, PurchaseRefusal::Unavailable},
                      RefusedShowCase{AdShowError::AlreadyShowing, PurchaseRefusal::Pending}));

TEST_F(AdvertisingTest, AnOfferTappedWhileAVideoPlaysLeavesThatVideosRewardAlone) {
  int first = 0;
  int second = 0;
  ASSERT_TRUE(Manager().ShowRewarded([&] { ++first; }, AdvPlacement::MainScreenOffer));
  EXPECT_EQ(Manager().ShowRewarded([&] { ++second; }, AdvPlacement::ShopBolts),
            PurchaseResult::Refused(PurchaseRefusal::Pending));
  // The second offer is turned down before it reaches the client. The completion that follows
  // therefore belongs to the first show, whose callback and placement are still the ones held.
  EXPECT_EQ(_client.Shows.size(), 1u);
  _client.Complete();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(_analytics.Ads,
            (std::vector<RecordingAnalytics::AdCall>{{"MainScreenOffer", PlayMinutes}}));
  // Once it is over the next offer shows as usual.
  EXPECT_TRUE(Manager().ShowRewarded([&] { ++second; }, AdvPlacement::MainScreenOffer));
  _client.Complete();
  EXPECT_EQ(second, 1);
}

TEST_F(AdvertisingTest, AnalyticsNamesThePlacementOfTheShow) {
  Manager().ShowRewarded([] {}, AdvPlacement::ShopBolts);
  _client.Complete();
  EXPECT_EQ(_analytics.Ads, (std::vector<RecordingAnalytics::AdCall>{{"ShopBolts", PlayMinutes}}));
}

TEST_F(AdvertisingTest, ASecondManagerStaysOutOfPlay) {
  // The first manager has to exist before the duplicate is built, since the one built first is the
  // one that Instance() keeps returning.
  Manager();
  AdvertisingManager duplicate(
      _client, _analytics, [] { return 0; }, "7654321");
  EXPECT_TRUE(duplicate.IsEliminated());
  EXPECT_EQ(AdvertisingManager::Instance(), &Manager());
  // Still one entry: the duplicate never initialised the service with its own game id.
  EXPECT_EQ(_client.GameIds.size(), 1u);
  int rewards = 0;
  duplicate.ShowRewarded([&] { ++rewards; }, AdvPlacement::MainScreenOffer);
  EXPECT_EQ(_client.Shows.size(), 0u);
}

}  // namespace
}  // namespace bulwark::testing
