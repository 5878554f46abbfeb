// The local rewarded-video service: initialisation, the console's next-step completion, the
// panel's watched and closed videos, and the game id setting.
#include "platform/services/advertising_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bulwark {
namespace {

// Drives LocalAdvertisingClient through its two ways of finishing a video and checks the exact
// callbacks that come back. A recording listener turns show callbacks into strings, so one
// comparison covers kind, placement, outcome and order. In the console path the client's
// completion goes into a queue that the test runs by hand; in the panel path the test keeps the
// close callback and calls it with the outcome. Initialize has to succeed before Show can start a
// video. The remaining tests cover the game id rule and its fallback.
class Listener : public IAdvertisingInitializationListener, public IAdvertisingShowListener {
 public:
  void OnInitializationComplete() override { ++Completed; }
  void OnInitializationFailed(AdInitializationError error, const std::string&) override {
    InitErrors.push_back(error);
  }
  void OnShowFailure(const std::string& placement, AdShowError error, const std::string&) override {
    Events.push_back("failure:" + placement + ":" + std::string(ToString(error)));
  }
  void OnShowStart(const std::string& placement) override {
    Events.push_back("start:" + placement);
  }
  void OnShowClick(const std::string& placement) override {
    Events.push_back("click:" + placement);
  }
  void OnShowComplete(const std::string& placement, AdShowCompletionState state) override {
    Events.push_back("complete:" + placement + ":" + std::string(ToString(state)));
  }
  int Completed = 0;
  std::vector<AdInitializationError> InitErrors;
  std::vector<std::string> Events;
};

// Holds deferred callbacks until the test runs "the next step".
struct Steps {
  std::vector<std::function<void()>> Pending;
  LocalAdvertisingClient::Defer Defer() {
    // The returned function keeps a pointer to this object, so a Steps must outlive the client it
    // is given to. The tests ensure that by declaring it first.
    return [this](std::function<void()> fn) { Pending.push_back(std::move(fn)); };
  }
  void Run() {
    // The batch is moved out before it runs, so a callback that defers another adds to Pending
    // without disturbing this loop, and the new one waits for the next Run.
    auto now = std::move(Pending);
    // A moved-from vector has an unspecified content, so it is cleared before callbacks can push
    // into it.
    Pending.clear();
    for (auto& fn : now)
      fn();
  }
};

TEST(LocalAdvertisingClient, InitialisesWithAValidGameId) {
  Steps steps;
  LocalAdvertisingClient client(steps.Defer());
  Listener listener;
  client.Initialize("1234567", false, &listener);
  EXPECT_TRUE(client.IsInitialized());
  EXPECT_EQ(listener.Completed, 1);
  EXPECT_EQ(client.GameId(), "1234567");
  EXPECT_FALSE(client.TestMode());
}

TEST(LocalAdvertisingClient, RefusesAnInvalidGameIdAndStaysUninitialised) {
  Steps steps;
  LocalAdvertisingClient client(steps.Defer());
  Listener listener;
  // Breaks the rule twice: four characters instead of seven, and two of them letters.
  client.Initialize("12ab", false, &listener);
  EXPECT_FALSE(client.IsInitialized());
  EXPECT_EQ(listener.Completed, 0);
  EXPECT_EQ(listener.InitErrors, std::vector{AdInitializationError::InvalidArgument});
}

TEST(LocalAdvertisingClient, ShowBeforeInitialisationFails) {
  Steps steps;
  LocalAdvertisingClient client(steps.Defer());
  Listener listener;
  client.Show(RewardedPlacementId, &listener);
  // Running the queue first makes the check hold whether the failure is reported inside Show or
  // deferred.
  steps.Run();
  EXPECT_EQ(listener.Events, std::vector<std::string>{"failure:Rewarded_Android:NOT_INITIALIZED"});
}

TEST(LocalAdvertisingClient, ConsoleVideoCompletesOnTheNextStepNotAtOnce) {
  Steps steps;
  LocalAdvertisingClient client(steps.Defer());
  Listener listener;
  client.Initialize("1234567", false, &listener);
  client.Show(RewardedPlacementId, &listener);
  // The start is reported inside Show itself, while the completion is still queued.
  EXPECT_EQ(listener.Events, std::vector<std::string>{"start:Rewarded_Android"});
  EXPECT_TRUE(client.IsShowing());
  steps.Run();
  EXPECT_EQ(listener.Events, (std::vector<std::string>{"start:Rewarded_Android",
                                                       "complete:Rewarded_Android:COMPLETED"}));
  EXPECT_FALSE(client.IsShowing());
}

TEST(LocalAdvertisingClient, ASecondShowWhileOneRunsIsRefused) {
  Steps steps;
  LocalAdvertisingClient client(steps.Defer());
  Listener listener;
  client.Initialize("1234567", false, &listener);
  client.Show(RewardedPlacementId, &listener);
  client.Show(RewardedPlacementId, &listener);
  steps.Run();
  // The refusal arrives before the first video's completion, and that video still completes once,
  // so the second call neither replaces nor cancels it.
  EXPECT_EQ(listener.Events, (std::vector<std::string>{"start:Rewarded_Android",
                                                       "failure:Rewarded_Android:ALREADY_SHOWING",
                                                       "complete:Rewarded_Android:COMPLETED"}));
}

struct PanelCase {
  // Passed to the panel's close callback: true is a video watched to the end, false one closed
  // early.
  bool Finished;
  const char* Expected;
};

class LocalAdvertisingPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(LocalAdvertisingPanel, PanelCloseReportsHowTheVideoEnded) {
  std::vector<float> shownSeconds;
  std::function<void(bool)> close;
  // The deferring function is left empty, so the ending has to come through the panel's callback.
  // Both locals are captured by reference and are declared before the client, so they outlive it.
  LocalAdvertisingClient client({}, [&](float seconds, std::function<void(bool)> onClosed) {
    shownSeconds.push_back(seconds);
    close = std::move(onClosed);
  });
  Listener listener;
  client.Initialize("1234567", false, &listener);
  client.Show(RewardedPlacementId, &listener);
  // Stops the test on a mismatch, because calling an empty close below would throw. The single
  // element also shows that the panel was opened once.
  ASSERT_EQ(shownSeconds, std::vector<float>{LocalAdvertisingClient::VideoSeconds});
  EXPECT_EQ(listener.Events.size(), 1u);
  close(GetParam().Finished);
  // A panel that reports twice pays once.
  close(GetParam().Finished);
  EXPECT_EQ(listener.Events,
            (std::vector<std::string>{"start:Rewarded_Android", GetParam().Expected}));
}

INSTANTIATE_TEST_SUITE_P(Closes, LocalAdvertisingPanel,
                         ::testing::Values(PanelCase{true, "complete:Rewarded_Android:COMPLETED"},
                                           PanelCase{false, "complete:Rewarded_Android:SKIPPED"}));

struct GameIdCase {
  // Stands for the environment value; nullopt becomes a null pointer, meaning the variable is not
  // set.
  std::optional<std::string> Value;
  std::string Expected;
};

class AdvertisingGameId : public ::testing::TestWithParam<GameIdCase> {};

TEST_P(AdvertisingGameId, EnvironmentOverridesOnlyWithSevenDigits) {
  const auto& value = GetParam().Value;
  EXPECT_EQ(ResolveAdvertisingGameId(value ? value->c_str() : nullptr), GetParam().Expected);
}

// Six and eight digits sit on either side of the accepted length. "12345a7" has the right length
// but holds a letter, and " 1234567" shows that a leading space is not trimmed away.
INSTANTIATE_TEST_SUITE_P(Values, AdvertisingGameId,
                         ::testing::Values(GameIdCase{std::nullopt, DefaultAdvertisingGameId},
                                           GameIdCase{"7654321", "7654321"},
                                           GameIdCase{"", DefaultAdvertisingGameId},
                                           GameIdCase{"123456", DefaultAdvertisingGameId},
                                           GameIdCase{"12345678", DefaultAdvertisingGameId},
                                           GameIdCase{"12345a7", DefaultAdvertisingGameId},
                                           GameIdCase{" 1234567", DefaultAdvertisingGameId}));

// The fallback is what a rejected override resolves to, so it must pass the same check.
TEST(AdvertisingGameId, DefaultIsItselfValid) {
  EXPECT_TRUE(IsValidAdvertisingGameId(DefaultAdvertisingGameId));
}

}  // namespace
}  // namespace bulwark
