// The analytics controller: the event catalogue, the batching of frequent gains and what is
// never reported.
#include "services/analytics_controller.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/services/recording_service_clients.h"

namespace bulwark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Resource = RecordingAnalyticsServiceClient::Resource;
using Design = RecordingAnalyticsServiceClient::Design;
using Progression = RecordingAnalyticsServiceClient::Progression;
using Attribution = RecordingAttributionClient::Event;
using EngineEvent = RecordingEngineAnalytics::Event;

// Checks which client each controller call reaches and with which fields, using three clients that
// only record. Gains of the Battle and Idle item types gather in a cache and leave as sums at
// FlushResources, while other gains and spending go out at once and cheats are dropped. The
// fixture calls Start in its constructor, because resource events before Start are lost. The
// controller also registers itself as the one instance, so another made during a test is turned
// away.
class AnalyticsControllerTest : public ::testing::Test {
 protected:
  AnalyticsControllerTest() : _controller(_analytics, _attribution, _engine) {
    _controller.Start();
  }

  // The recorders are declared before _controller because its constructor takes them, and they
  // must outlive it.
  RecordingAnalyticsServiceClient _analytics;
  RecordingAttributionClient _attribution;
  RecordingEngineAnalytics _engine;
  AnalyticsController _controller;
};

TEST_F(AnalyticsControllerTest, StartInitialisesTheClientOnce) {
  EXPECT_EQ(_analytics.Initializations, 1);
  EXPECT_TRUE(_controller.IsInitialized());
  EXPECT_EQ(AnalyticsController::Instance(), &_controller);
}

TEST_F(AnalyticsControllerTest, TwoBattleGainsFlushAsOneSummedEvent) {
  // Both gains share item type, item id and currency, so they meet in one cache entry: 5 + 7 = 12.
  _controller.AddCurrency(5, "Soft", "Battle", "wave_3");
  _controller.AddCurrency(7, "Soft", "Battle", "wave_3");
  // Nothing may go out before the flush, or the sum would be counted twice.
  EXPECT_THAT(_analytics.Resources, IsEmpty());

  _controller.FlushResources();

  EXPECT_THAT(_analytics.Resources,
              ElementsAre(Resource{ResourceFlowType::Source, "Soft", 12, "Battle", "wave_3"}));
}

TEST_F(AnalyticsControllerTest, FlushSendsOneEventPerItemTypeItemIdAndResource) {
  // Eight gains fall into six entries. Only two of them are sums: Soft in wave_3 gives 5 + 3 = 8,
  // and Mana gives 1 + 1 = 2. A different item id alone is enough to keep entries apart, as Soft
  // in wave_4 shows.
  _controller.AddCurrency(2, "Experience", "Battle", "Wave_3");
  _controller.AddCurrency(5, "Soft", "Battle", "wave_3");
  _controller.AddCurrency(1, "Bolts", "Battle", "wave_3");
  _controller.AddCurrency(4, "Soft", "Battle", "wave_4");
  _controller.AddCurrency(9, "Soft", "Idle", "Pub");
  _controller.AddCurrency(1, "Mana", "Battle", "Recovery");
  _controller.AddCurrency(3, "Soft", "Battle", "wave_3");
  _controller.AddCurrency(1, "Mana", "Battle", "Recovery");

  _controller.FlushResources();

  // The comparison ignores order, so this test does not tie the flush to one order of events.
  EXPECT_THAT(
      _analytics.Resources,
      UnorderedElementsAre(Resource{ResourceFlowType::Source, "Experience", 2, "Battle", "Wave_3"},
                           Resource{ResourceFlowType::Source, "Soft", 8, "Battle", "wave_3"},
                           Resource{ResourceFlowType::Source, "Bolts", 1, "Battle", "wave_3"},
                           Resource{ResourceFlowType::Source, "Soft", 4, "Battle", "wave_4"},
                           Resource{ResourceFlowType::Source, "Soft", 9, "Idle", "Pub"},
                           Resource{ResourceFlowType::Source, "Mana", 2, "Battle", "Recovery"}));
}

TEST_F(AnalyticsControllerTest, FlushEmptiesTheCache) {
  _controller.AddCurrency(5, "Soft", "Idle", "Pub");
  _controller.FlushResources();
  // The second flush must find nothing; a cache that was not emptied would send the 5 Soft again
  // and make the size 2.
  _controller.FlushResources();
  EXPECT_EQ(_analytics.Resources.size(), 1u);
  EXPECT_TRUE(_controller.CachedResources().empty());
}

TEST_F(AnalyticsControllerTest, FlushWithAnEmptyCacheSendsNothing) {
  _controller.FlushResources();
  EXPECT_THAT(_analytics.Resources, IsEmpty());
  EXPECT_THAT(_analytics.Designs, IsEmpty());
  EXPECT_THAT(_attribution.Events, IsEmpty());
}

TEST_F(AnalyticsControllerTest, CachedSumStopsAtTheLargestAmountInsteadOfWrapping) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The first gain fills the int32_t range completely, so a plain addition of the second would
  // overflow. The sum stays at 2147483647.
  _controller.AddCurrency(kMax, "Soft", "Idle", "Pub");
  _controller.AddCurrency(kMax, "Soft", "Idle", "Pub");
  _controller.FlushResources();
  EXPECT_THAT(_analytics.Resources,
              ElementsAre(Resource{ResourceFlowType::Source, "Soft", kMax, "Idle", "Pub"}));
}

// One rule for a currency event and its expected route. Both flags false means that the event is
// dropped; no case sets both to true.
struct CurrencyCase {
  const char* Name;
  bool Gain;
  const char* ItemType;
  const char* ItemId;
  // The event sent at once, or none.
  bool SentAtOnce;
  // Whether the gain waits in the cache for the flush.
  bool Cached;
};

// Each case runs on a fresh fixture, so its controller is started and its cache is empty.
class CurrencyRuleTest : public AnalyticsControllerTest,
                         public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyRuleTest, ReportsAtOnceCachesOrDrops) {
  const CurrencyCase& c = GetParam();
  if (c.Gain) {
    _controller.AddCurrency(3, "Soft", c.ItemType, c.ItemId);
  } else {
    _controller.RemoveCurrency(3, "Soft", c.ItemType, c.ItemId);
  }
  const ResourceFlowType flow = c.Gain ? ResourceFlowType::Source : ResourceFlowType::Sink;
  // The same event is expected whichever way it travels: a single cached gain of 3 must leave the
  // flush just as it would have been sent directly.
  const Resource expected{flow, "Soft", 3, c.ItemType, c.ItemId};
  if (c.SentAtOnce) {
    EXPECT_THAT(_analytics.Resources, ElementsAre(expected));
  } else {
    EXPECT_THAT(_analytics.Resources, IsEmpty());
  }
  // Looking into the cache tells a waiting gain from a dropped one, which the empty list of sent
  // events cannot do.
  EXPECT_EQ(!_controller.CachedResources().empty(), c.Cached);

  // Clearing what was sent at once leaves only the output of the flush, so an event that was both
  // sent and cached would be caught.
  _analytics.Resources.clear();
  _controller.FlushResources();
  if (c.Cached) {
    EXPECT_THAT(_analytics.Resources, ElementsAre(expected));
  } else {
    EXPECT_THAT(_analytics.Resources, IsEmpty());
  }
}

// The cases come in contrasting pairs. A Battle gain is cached but Battle spending goes at once,
// so the cache holds gains only. The id Recovery is cached as a gain and dropped as spending.
// Cheat drops the event whether it stands as the item type or as the item id, in both directions.
INSTANTIATE_TEST_SUITE_P(
    Rules, CurrencyRuleTest,
    ::testing::Values(
        CurrencyCase{"BattleGainCached", true, "Battle", "wave_2", false, true},
        CurrencyCase{"IdleGainCached", true, "Idle", "Pub", false, true},
        CurrencyCase{"RecoveryGainCached", true, "Battle", "Recovery", false, true},
        CurrencyCase{"LevelUpGainSentAtOnce", true, "LevelUp", "LevelUp", true, false},
        CurrencyCase{"AdsGainSentAtOnce", true, "Ads", "MainScreenOffer", true, false},
        CurrencyCase{"CheatTypeGainDropped", true, "Cheat", "wave_2", false, false},
        CurrencyCase{"CheatIdGainDropped", true, "Battle", "Cheat", false, false},
        CurrencyCase{"CheatIdDirectGainDropped", true, "Tutorial", "Cheat", false, false},
        CurrencyCase{"SpendingSentAtOnce", false, "Castle", "Level_2", true, false},
        CurrencyCase{"BattleSpendingNotCached", false, "Battle", "wave_2", true, false},
        CurrencyCase{"RecoverySpendingDropped", false, "Ability", "Recovery", false, false},
        CurrencyCase{"CheatTypeSpendingDropped", false, "Cheat", "Level_2", false, false},
        CurrencyCase{"CheatIdSpendingDropped", false, "Castle", "Cheat", false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Uses no fixture, since that would have started the controller already. The three calls cover a
// gain that is normally cached, a gain normally sent at once and a spending; none may turn up
// after Start, even with a flush.
TEST(AnalyticsControllerStartTest, ResourceEventsBeforeStartAreDroppedNotQueued) {
  RecordingAnalyticsServiceClient analytics;
  RecordingAttributionClient attribution;
  RecordingEngineAnalytics engine;
  AnalyticsController controller(analytics, attribution, engine);
  controller.AddCurrency(5, "Soft", "Battle", "wave_1");
  controller.AddCurrency(5, "TalentPoint", "LevelUp", "LevelUp");
  controller.RemoveCurrency(5, "Soft", "Castle", "Level_2");
  controller.Start();
  controller.FlushResources();
  EXPECT_THAT(analytics.Resources, IsEmpty());
  EXPECT_EQ(analytics.Initializations, 1);
}

// The fixture's controller was registered first, so the second one is the one eliminated, and even
// an explicit Start must not reach its clients.
TEST_F(AnalyticsControllerTest, SecondControllerIsEliminatedAndSendsNothing) {
  RecordingAnalyticsServiceClient analytics;
  RecordingAttributionClient attribution;
  RecordingEngineAnalytics engine;
  Log::StartCapture();
  {
    // The inner block destroys the second controller before the last check, so its destruction
    // must not clear the registration of the first one either.
    AnalyticsController second(analytics, attribution, engine, "SecondAnalytics");
    second.Start();
    second.OnMinutePassed(3);
    second.OnWaveStart(2);
    // A LevelUp gain normally goes out at once, so the empty list below cannot be explained by a
    // gain waiting in the cache.
    second.AddCurrency(1, "Soft", "LevelUp", "LevelUp");
    EXPECT_TRUE(second.IsEliminated());
  }
  Log::StopCapture();
  EXPECT_EQ(analytics.Initializations, 0);
  EXPECT_THAT(analytics.Designs, IsEmpty());
  EXPECT_THAT(analytics.Progressions, IsEmpty());
  EXPECT_THAT(analytics.Resources, IsEmpty());
  EXPECT_THAT(attribution.Events, IsEmpty());
  // The first one stays registered.
  EXPECT_EQ(AnalyticsController::Instance(), &_controller);
}

// The same number goes out as the text "17" for attribution and as the numeric value 17.0 for
// analytics.
TEST_F(AnalyticsControllerTest, MinutePassedSendsTimerEvents) {
  _controller.OnMinutePassed(17);
  EXPECT_THAT(_attribution.Events, ElementsAre(Attribution{"timer", {{"time", "17"}}}));
  EXPECT_THAT(_analytics.Designs, ElementsAre(Design{"timer", true, 17.0, {}}));
  EXPECT_THAT(_engine.Events, IsEmpty());
}

// Attribution gets the placement as a field of its own, while for analytics it becomes the part of
// the event name after the colon.
TEST_F(AnalyticsControllerTest, AdWatchedNamesThePlacement) {
  _controller.OnAdWatched("MainScreenOffer", 1234567);
  EXPECT_THAT(_attribution.Events,
              ElementsAre(Attribution{"rv_finish",
                                      {{"placement", "MainScreenOffer"}, {"time", "1234567"}}}));
  EXPECT_THAT(_analytics.Designs,
              ElementsAre(Design{"ad_finish:MainScreenOffer", true, 1234567.0, {}}));
}

// The step name goes to attribution only; analytics identifies the step by its number, in
// tutorial:3, and carries the time as the value.
TEST_F(AnalyticsControllerTest, TutorialFinishedNamesTheStep) {
  _controller.OnTutorialFinished(3, "BackgroundTurretUpgrade", 2);
  EXPECT_THAT(
      _attribution.Events,
      ElementsAre(Attribution{
          "tutorial", {{"step", "3"}, {"step_name", "BackgroundTurretUpgrade"}, {"time", "2"}}}));
  EXPECT_THAT(_analytics.Designs, ElementsAre(Design{"tutorial:3", true, 2.0, {}}));
}

TEST_F(AnalyticsControllerTest, WaveStartIsAProgressionStart) {
  _controller.OnWaveStart(21);
  EXPECT_THAT(_analytics.Progressions,
              ElementsAre(Progression{ProgressionStatus::Start, "21", {}}));
  EXPECT_THAT(_attribution.Events, IsEmpty());
  EXPECT_THAT(_analytics.Designs, IsEmpty());
}

// Pairs a way for a battle to end with the name attribution gets and the status analytics gets.
struct ProgressCase {
  BattleEndType End;
  const char* Name;
  ProgressionStatus Status;
};

class ProgressTest : public AnalyticsControllerTest,
                     public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, SendsEveryProgressEventWithTheSameFields) {
  const ProgressCase& c = GetParam();
  _controller.OnProgress(12, c.End, 7, 81.5f, 12.25f);

  // The order differs from the arguments: OnProgress takes the duration 81.5 before the dps 12.25,
  // while the fields list dps first. Swapping the two floats in the controller would show up here.
  const AnalyticsFields fields{{"wave", int64_t{12}},
                               {"status", int64_t{static_cast<int32_t>(c.End)}},
                               {"time", int64_t{7}},
                               {"dps", 12.25f},
                               {"duration", 81.5f}};
  // Attribution has its own shorter set of text fields: the wave is called level, the status is a
  // name instead of a number, and dps and duration are left out.
  EXPECT_THAT(
      _attribution.Events,
      ElementsAre(Attribution{"progress", {{"level", "12"}, {"status", c.Name}, {"time", "7"}}}));
  // This design event carries no value of its own, hence false and 0.0; its numbers travel in the
  // fields.
  EXPECT_THAT(_analytics.Designs, ElementsAre(Design{"progress", false, 0.0, fields}));
  EXPECT_THAT(_analytics.Progressions, ElementsAre(Progression{c.Status, "12", fields}));
  EXPECT_THAT(_engine.Events, ElementsAre(EngineEvent{"progress", fields}));
}

// A cancelled battle counts neither as completed nor as failed, so its progression status is
// Undefined.
INSTANTIATE_TEST_SUITE_P(
    EndTypes, ProgressTest,
    ::testing::Values(ProgressCase{BattleEndType::Win, "Win", ProgressionStatus::Complete},
                      ProgressCase{BattleEndType::Lose, "Lose", ProgressionStatus::Fail},
                      ProgressCase{BattleEndType::Cancel, "Cancel", ProgressionStatus::Undefined}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TripleDictionaryTest, AddValueMakesInnerMapsAndCombinesWithTheSummator) {
  AnalyticsController::TripleDictionary<std::string, std::string, std::string, int> cache;
  // Taking the larger value shows that the given function is really used: 4 and then 2 leave 4,
  // where a built-in sum would leave 6.
  auto keepLarger = [](int a, int b) { return a > b ? a : b; };
  cache.AddValue("Battle", "wave_1", "Soft", 4, keepLarger);
  cache.AddValue("Battle", "wave_1", "Soft", 2, keepLarger);
  cache.AddValue("Battle", "wave_1", "Bolts", 1, keepLarger);
  cache.AddValue("Idle", "Pub", "Soft", 7, keepLarger);

  EXPECT_EQ(cache.at("Battle").at("wave_1").at("Soft"), 4);
  EXPECT_EQ(cache.at("Battle").at("wave_1").at("Bolts"), 1);
  EXPECT_EQ(cache.at("Idle").at("Pub").at("Soft"), 7);
  // The size counts outer keys only, here Battle and Idle, and not the three stored values.
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace bulwark
