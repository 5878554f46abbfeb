// Building the events of the catalogue and batching the frequent resource gains.
#include "services/analytics_controller.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace bulwark {

namespace {

// Turns game reports into events for the analytics, attribution and engine services. Start
// initialises the analytics client and opens the gate for resource events. Gains of the idle and
// battle types are summed in the cache until FlushResources sends them, while other accepted gains
// and spending go out at once. An eliminated duplicate sends nothing; its flush needs no check
// because its cache never fills.
ProgressionStatus StatusOf(BattleEndType type) {
  switch (type) {
    case BattleEndType::Win:
      return ProgressionStatus::Complete;
    case BattleEndType::Lose:
      return ProgressionStatus::Fail;
    case BattleEndType::Cancel:
      return ProgressionStatus::Undefined;
  }
  return ProgressionStatus::Undefined;
}

// A long idle stretch can sum past what the service's 32-bit amount holds: it stops at the limit
// instead of wrapping round to a loss.
int32_t SaturatingSum(int32_t a, int32_t b) {
  // Widened before adding, since 32-bit signed overflow is undefined: 2147483000 + 1000 gives
  // 2147484000 here and is then clamped to 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

AnalyticsController::AnalyticsController(IAnalyticsServiceClient& analytics,
                                         IAttributionClient& attribution, IEngineAnalytics& engine,
                                         std::string objectName)
    : SingletonBehaviour(std::move(objectName), "AnalyticsController"),
      _analytics(analytics),
      _attribution(attribution),
      _engine(engine) {}

void AnalyticsController::Start() {
  if (IsEliminated()) return;
  _analytics.Initialize();
  // Read by the two currency methods only; the other reports go to their clients whether or not
  // Start has run.
  _initialized = true;
}

void AnalyticsController::OnMinutePassed(int32_t timeMinutes) {
  if (IsEliminated()) return;
  _attribution.SendEvent("timer", {{"time", std::to_string(timeMinutes)}});
  _analytics.DesignEvent("timer", static_cast<double>(timeMinutes));
}

void AnalyticsController::OnAdWatched(const std::string& placement, int32_t timeMinutes) {
  if (IsEliminated()) return;
  _attribution.SendEvent("rv_finish",
                         {{"placement", placement}, {"time", std::to_string(timeMinutes)}});
  // The placement becomes part of the event name, as in "ad_finish:MainScreenOffer", and the
  // minutes are its value.
  _analytics.DesignEvent("ad_finish:" + placement, static_cast<double>(timeMinutes));
}

void AnalyticsController::OnTutorialFinished(int32_t step, const std::string& stepName,
                                             int32_t timeMinutes) {
  if (IsEliminated()) return;
  _attribution.SendEvent("tutorial", {{"step", std::to_string(step)},
                                      {"step_name", stepName},
                                      {"time", std::to_string(timeMinutes)}});
  // Step 3 is sent as "tutorial:3"; the step's name reaches the attribution service only.
  _analytics.DesignEvent("tutorial:" + std::to_string(step), static_cast<double>(timeMinutes));
}

void AnalyticsController::OnWaveStart(int32_t waveNumber) {
  if (IsEliminated()) return;
  _analytics.ProgressionEvent(ProgressionStatus::Start, std::to_string(waveNumber));
}

void AnalyticsController::OnProgress(int32_t waveNumber, BattleEndType status, int32_t timeMinutes,
                                     float duration, float dps) {
  if (IsEliminated()) return;
  _attribution.SendEvent("progress", {{"level", std::to_string(waveNumber)},
                                      {"status", std::string(ToString(status))},
                                      {"time", std::to_string(timeMinutes)}});
  // The end type travels as its number, the attribution event above carries its name.
  const AnalyticsFields fields{{"wave", int64_t{waveNumber}},
                               {"status", int64_t{static_cast<int32_t>(status)}},
                               {"time", int64_t{timeMinutes}},
                               {"dps", dps},
                               {"duration", duration}};
  _analytics.DesignEvent("progress", fields);
  // A win reports Complete and a loss Fail; a cancelled battle counts as neither and goes out as
  // Undefined.
  _analytics.ProgressionEvent(StatusOf(status), std::to_string(waveNumber), fields);
  _engine.CustomEvent("progress", fields);
}

void AnalyticsController::AddCurrency(int32_t amount, const std::string& resourceName,
                                      const std::string& type, const std::string& id) {
  // Gains that arrive before Start are dropped, not cached for later. The cheat mark counts in
  // either the type or the id.
  if (IsEliminated() || !_initialized || type == CheatItem || id == CheatItem) return;
  if (type == IdleItemType || type == BattleItemType) {
    // Summed per type, id and resource: gains of 30 and 20 under the same three keys leave one
    // entry of 50, so the flush sends one event instead of two.
    _cachedResources.AddValue(type, id, resourceName, amount, SaturatingSum);
    return;
  }
  _analytics.ResourceEvent(ResourceFlowType::Source, resourceName, amount, type, id);
}

void AnalyticsController::RemoveCurrency(int32_t amount, const std::string& resourceName,
                                         const std::string& type, const std::string& id) {
  // Recovery is matched against the id alone, unlike the cheat mark. Spending is not cached,
  // whatever its type.
  if (IsEliminated() || !_initialized || type == CheatItem || id == CheatItem ||
      id == RecoveryItem) {
    return;
  }
  // The amount is passed on with the sign it came with; the Sink flow is what marks it as
  // spending.
  _analytics.ResourceEvent(ResourceFlowType::Sink, resourceName, amount, type, id);
}

void AnalyticsController::FlushResources() {
  // An empty cache sends nothing, so flushing again without new gains is harmless.
  for (const auto& [type, byId] : _cachedResources) {
    for (const auto& [id, byResource] : byId) {
      for (const auto& [resource, amount] : byResource)
        _analytics.ResourceEvent(ResourceFlowType::Source, resource, amount, type, id);
    }
  }
  // Cleared only after the loops, which read the entries by reference; without it the next flush
  // would report the same gains again.
  _cachedResources.clear();
}

}  // namespace bulwark
