// The post-battle advert offer: shown with its reward, paid when watched, forced away by the
// tutorial together with any pop-up still waiting.
#include "services/advertising_message.h"

#include <gtest/gtest.h>

#include "advertising_test_support.h"
#include "platform/reactive/reactive.h"

namespace bulwark::testing {
namespace {

// Drives one AdvertisingMessage over a manager and a resource system, with its view and its coin
// flights replaced by callbacks that only record. A test shows an offer, then watches, hides or
// force-hides it, and compares the recorded calls with the Soft balance. Watch only starts the
// advert; the payout, the hiding and the coins follow when the test ends the show through _client.
class AdvertisingMessageTest : public AdvertisingTest {
 protected:
  AdvertisingMessageTest() : _message(Manager(), *_resources) {
    _message.ShowView = [this](float seconds) { _shows.push_back(seconds); };
    _message.HideView = [this] { ++_hides; };
    // The tests compare this pointer with the origin of the coins and nothing more, so no scene
    // object stands behind it.
    _message.WatchButton = reinterpret_cast<SceneObject*>(uintptr_t{64});
    _message.SpawnFlyingCoins = [this](const std::string& id, int64_t amount, SceneObject* origin) {
      _coins.push_back(id + ":" + std::to_string(amount));
      _coinsOrigin = origin;
    };
  }

  AdvertisingMessage _message;
  std::vector<float> _shows;
  int _hides = 0;
  std::vector<std::string> _coins;
  SceneObject* _coinsOrigin = nullptr;
};

TEST_F(AdvertisingMessageTest, ShowsTheRewardForFifteenSeconds) {
  _message.Show(360);
  EXPECT_EQ(_message.TextReward(), "360");
  EXPECT_EQ(_shows, std::vector<float>{15.0f});
  EXPECT_TRUE(_message.IsShown());
}

TEST_F(AdvertisingMessageTest, WatchingPaysTheOfferedSoftHidesAndFliesCoins) {
  _message.Show(360);
  const int64_t before = Amount("Soft");
  _message.Watch();
  // The advert is still running here, so the message must not have hidden itself yet.
  EXPECT_EQ(_hides, 0);
  // A skipped show pays the full 360, the same as a completed one would.
  _client.Complete(AdShowCompletionState::Skipped);
  EXPECT_EQ(Amount("Soft"), before + 360);
  EXPECT_EQ(AdGains(), (std::vector<RecordingAnalytics::CurrencyCall>{
                           {true, 360, "Soft", "Ads", "MainScreenOffer"}}));
  EXPECT_EQ(_hides, 1);
  EXPECT_FALSE(_message.IsShown());
  EXPECT_EQ(_coins, std::vector<std::string>{"Soft:360"});
  EXPECT_EQ(_coinsOrigin, _message.WatchButton);
  EXPECT_EQ(_analytics.Ads, (std::vector<RecordingAnalytics::AdCall>{{"MainScreenOffer", 42}}));
}

TEST_F(AdvertisingMessageTest, ClosingPaysNothing) {
  _message.Show(360);
  const int64_t before = Amount("Soft");
  _message.Hide();
  EXPECT_EQ(_hides, 1);
  EXPECT_TRUE(_client.Shows.empty());
  EXPECT_EQ(Amount("Soft"), before);
}

TEST_F(AdvertisingMessageTest, ANegativeRewardIsOfferedAsNothing) {
  const int64_t before = Amount("Soft");
  _message.Show(-50);
  EXPECT_EQ(_message.TextReward(), "0");
  _message.Watch();
  _client.Complete();
  EXPECT_EQ(Amount("Soft"), before);
}

TEST_F(AdvertisingMessageTest, ForceHideCancelsPendingPopUpsAndHidesAShownOne) {
  Time time;
  FrameLoop loop(time);
  Scheduler scheduler(loop);
  DisposableGroup pending;
  _message.Disposable = &pending;
  // The delayed Show plays the part of a waiting pop-up; ForceHide can cancel it only because its
  // handle lies in the group.
  pending.Add(scheduler.After(1.0f, [this] { _message.Show(100); }));

  _message.Show(360);
  _message.ForceHide();
  EXPECT_EQ(_hides, 1);
  EXPECT_FALSE(_message.IsShown());
  // 180 steps outlast the one-second delay: the same loop further down is long enough for the new
  // timer to fire.
  for (int i = 0; i < 180; ++i)
    loop.RunStep();
  EXPECT_EQ(_shows, std::vector<float>{15.0f});

  // The group takes the pop-ups of later battles again.
  pending.Add(scheduler.After(1.0f, [this] { _message.Show(100); }));
  for (int i = 0; i < 180; ++i)
    loop.RunStep();
  // One more show came from the second timer alone, and the reward of 100 instead of 360 confirms
  // which one it was.
  EXPECT_EQ(_shows, (std::vector<float>{15.0f, 15.0f}));
  EXPECT_EQ(_message.Reward(), 100);
}

}  // namespace
}  // namespace bulwark::testing
